# Compiler settings. A Windows build makes the product; a native one builds only the portable code, under the
# sanitizers, with its tests and fuzz targets.
option(KVDS_TESTS "Build the tests" ON)
option(KVDS_GUARDED "Trap memory errors and undefined behaviour in a Windows build" OFF)

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)

set(KVDS_WARNINGS -Wall -Wextra -Wshadow -Werror)

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} ${CCACHE})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_C_COMPILER_LAUNCHER})
endif()

if(NOT WIN32)
    add_compile_options(-O1 -g -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=address,undefined)
    return()
endif()

# Windows XP is the oldest system served. Linking statically leaves only system DLLs to import.
add_compile_definitions(UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0501 _WIN32_IE=0x0600)
add_link_options(-static)
# Where Wine itself may have failed to start a program of the tests, it is run once more; see tests/support/under_wine.py.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/python3 -B ${PROJECT_SOURCE_DIR}/tests/support/under_wine.py
    ${PROJECT_SOURCE_DIR}/scripts/wine ${PROJECT_BINARY_DIR})

if(KVDS_GUARDED)
    add_compile_options(-O1 -fstack-protector-strong -fsanitize=undefined -fno-sanitize=vptr
        -fsanitize-undefined-trap-on-error)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fstack-protector-strong)
else()
    add_compile_options(-O2)
endif()
