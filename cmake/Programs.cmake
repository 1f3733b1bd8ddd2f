# The shipped ZKR.exe and ZKRSet.exe, built from these sources in a tree of
# their own with the win32 threading variant, into this tree's bin directory.
# The end-to-end tests drive these, never a posix build of the programs.
include(ExternalProject)
ExternalProject_Add(programs
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/programs
    CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-i686-win32.cmake
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DCMAKE_RUNTIME_OUTPUT_DIRECTORY=${CMAKE_BINARY_DIR}/bin
        -DZKR_TESTS=OFF
    CMAKE_CACHE_ARGS
        -DZKR_MAKER_NAME:STRING=${ZKR_MAKER_NAME}
        -DZKR_MAKER_MAIL:STRING=${ZKR_MAKER_MAIL}
        -DZKR_MAKER_HOME_PAGE:STRING=${ZKR_MAKER_HOME_PAGE}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
set(ZKR_PROGRAMS ${CMAKE_BINARY_DIR}/bin/ZKR.exe ${CMAKE_BINARY_DIR}/bin/ZKRSet.exe
    ${CMAKE_BINARY_DIR}/bin/ZKRSum.exe)
