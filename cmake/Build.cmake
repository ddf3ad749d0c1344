# Flags shared by every target of the project.
if(WIN32)
    # The program is one small file a player copies: optimise the Windows builds for size.
    set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
    set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
    # The same sources give the same bytes in any folder and at any time: no link time
    # stamp in the PE header, no build path in what the compiler writes.
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.;-ffile-prefix-map=${PROJECT_BINARY_DIR}=build>")
    add_link_options(-Wl,--no-insert-timestamp)
endif()
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    # The i686 build's code for the Pentium (no cmov, which a Pentium, Pentium MMX, K6 or 6x86
    # lacks), scheduled as for any other CPU; every target of it, tests included. A target's
    # own options come after these, so a library that asks for less (-march=i486) has its way.
    add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-march=i586;-mtune=generic>")
endif()
set(NESTWATCH_WARNINGS -Wall -Wextra -Wnon-virtual-dtor -Woverloaded-virtual)
if(NESTWATCH_WERROR)
    list(APPEND NESTWATCH_WARNINGS -Werror)
endif()

function(nestwatch_target target)
    target_compile_options(${target} PRIVATE ${NESTWATCH_WARNINGS})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
    if(WIN32)
        # Only system DLLs at run time: the C and C++ runtimes are linked in.
        target_link_options(${target} PRIVATE -static -static-libgcc -static-libstdc++)
    endif()
    if(NESTWATCH_SANITIZE AND NOT WIN32)
        target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
        target_link_options(${target} PRIVATE -fsanitize=address,undefined)
    endif()
endfunction()

# The parts of the C++ runtime that the i686 exe takes into itself, compiled for the Pentium:
# the runtime's own are built for the Pentium Pro (scripts/cpu-sites.txt names what remains).
# Only there: the other builds run on CPUs that have all the runtime needs, and test programs
# that count or fail allocations replace operator new themselves.
set(NESTWATCH_PENTIUM_RUNTIME
    ${PROJECT_SOURCE_DIR}/platform/win32/RuntimeStrings.cpp
    ${PROJECT_SOURCE_DIR}/platform/win32/RuntimeCowStrings.cpp
    ${PROJECT_SOURCE_DIR}/platform/win32/GlobalNew.cpp)

# A small release program: optimised for size, unused sections dropped, stripped; the linker
# writes a map beside it (TARGET.map), which scripts/check-cpu reads; the exe's bytes are the
# same without it.
function(nestwatch_release_exe target)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-Os -ffunction-sections -fdata-sections>)
    target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s -Wl,--gc-sections>
                        -Wl,-Map=$<TARGET_FILE_DIR:${target}>/$<TARGET_FILE_BASE_NAME:${target}>.map)
    if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
        target_sources(${target} PRIVATE ${NESTWATCH_PENTIUM_RUNTIME})
    endif()
endfunction()

function(nestwatch_library target)
    add_library(${target} STATIC ${ARGN})
    nestwatch_target(${target})
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-ffunction-sections -fdata-sections>)
endfunction()

macro(nestwatch_setup_gtest)
    if(WIN32)
        set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
        set(NESTWATCH_GTEST gtest gmock)
    else()
        find_package(GTest REQUIRED)
        set(NESTWATCH_GTEST GTest::gtest GTest::gmock)
    endif()
endmacro()

# One unit-test program per folder of tests; on Windows builds ctest runs it under Wine.
function(nestwatch_unit_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    nestwatch_target(${name})
    target_link_libraries(${name} PRIVATE ${T_LIBS} ${NESTWATCH_GTEST})
    target_compile_definitions(${name} PRIVATE NESTWATCH_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    if(WIN32)
        target_link_libraries(${name} PRIVATE gtest_main)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main)
    endif()
    add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
    set_tests_properties(${name} PROPERTIES LABELS units)
endfunction()
