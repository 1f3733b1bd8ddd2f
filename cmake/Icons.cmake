# zkr_icon(<output .ico> <pixel grid .txt>): draws an icon from its text grid.
function(zkr_icon out grid)
    get_filename_component(dir ${out} DIRECTORY)
    add_custom_command(
        OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/make_icon.py ${grid} ${out}
        DEPENDS ${grid} ${PROJECT_SOURCE_DIR}/scripts/make_icon.py
        COMMENT "Drawing ${out}")
endfunction()
