# Cross build for 32-bit Windows, the program players download; the tests run under the
# emulated 32-bit Wine (scripts/emulated-wine) through the emulator.
# The compilers' thread model: the programs that ship need no threads and are built with win32,
# so no thread library (and none of its imports of newer systems) comes with them; GoogleTest
# needs std::mutex, which only posix provides, so a build with the tests takes posix.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(NESTWATCH_THREAD_MODEL posix CACHE STRING "MinGW-w64 thread model: win32 (what ships) or posix (the tests)")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES NESTWATCH_THREAD_MODEL)
set(CMAKE_C_COMPILER i686-w64-mingw32-gcc-${NESTWATCH_THREAD_MODEL})
set(CMAKE_CXX_COMPILER i686-w64-mingw32-g++-${NESTWATCH_THREAD_MODEL})
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run)
