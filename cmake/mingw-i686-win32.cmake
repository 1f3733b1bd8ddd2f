# The shipped programs: the win32 threading variant.  The posix variant links
# winpthread, which imports kernel32 functions that Windows 95, 98 and NT 4.0
# do not export, so the loader would refuse the programs there.
include(${CMAKE_CURRENT_LIST_DIR}/mingw-i686.cmake)

set(CMAKE_C_COMPILER   i686-w64-mingw32-gcc-win32)
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-win32)
