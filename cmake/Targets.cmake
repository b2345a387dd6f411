# The kinds of target that the project is made of. Each takes its NAME, then SOURCES file... and LINKS target...

macro(kvds_define_target name)
    target_sources(${name} PRIVATE ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${KVDS_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_LINKS})
endmacro()

# The static library of one folder. Headers are included by their path below src/.
function(kvds_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} STATIC)
    kvds_define_target(${name})
endfunction()

# NAME.dll, whose exports are listed in a .def file among its sources.
function(kvds_dll name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} SHARED)
    kvds_define_target(${name})
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_link_options(${name} PRIVATE -Wl,--enable-stdcall-fixup)
    target_link_libraries(${name} PRIVATE kvds_runtime)
endfunction()

# A console program. Under Windows it starts at wmain, unless it has the option PORTABLE.
function(kvds_program name)
    cmake_parse_arguments(ARG "PORTABLE" "" "SOURCES;LINKS" ${ARGN})
    add_executable(${name})
    kvds_define_target(${name})
    if(WIN32)
        target_link_libraries(${name} PRIVATE kvds_runtime)
        if(NOT ARG_PORTABLE)
            target_link_options(${name} PRIVATE -municode)
        endif()
    endif()
endfunction()

# A program of the tests' own. Their headers are included by their path below tests/.
function(kvds_test_program name)
    kvds_program(${name} ${ARGN})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    if(WIN32)
        target_compile_options(${name} PRIVATE -O0 -Wa,-mbig-obj)
    endif()
endfunction()

# A GoogleTest program that includes no Windows header, and so runs in every build.
function(kvds_portable_test name)
    kvds_test_program(${name} PORTABLE ${ARGN} LINKS GTest::gmock_main)
    add_test(NAME ${name} COMMAND ${name})
endfunction()

# A GoogleTest program that runs in the multithreaded apartment, with the DLLs registered.
# SERIAL: it changes what all tests share, such as the registry, and must run alone.
function(kvds_test name)
    cmake_parse_arguments(ARG "SERIAL" "" "" ${ARGN})
    kvds_test_program(${name} ${ARG_UNPARSED_ARGUMENTS} LINKS kvds_test_main kvds_test_support)
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED registered RUN_SERIAL ${ARG_SERIAL})
endfunction()

# kvds_script_test(NAME script.py [SERIAL])
# A Python unittest script that sets our programs beside other makers'; see tests/support/harness.py.
function(kvds_script_test name script)
    cmake_parse_arguments(ARG "SERIAL" "" "" ${ARGN})
    add_test(NAME ${name} COMMAND /usr/bin/python3 -B ${CMAKE_CURRENT_SOURCE_DIR}/${script})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED registered RUN_SERIAL ${ARG_SERIAL}
        ENVIRONMENT "PYTHONPATH=${PROJECT_SOURCE_DIR}/tests/support;KVDS_BUILD=${PROJECT_BINARY_DIR}")
endfunction()

# kvds_fixtures(NAME script)
# Runs the script at build time in the empty folder fixtures/NAME of the build, which it fills with test files.
function(kvds_fixtures name script)
    set(folder ${PROJECT_BINARY_DIR}/fixtures/${name})
    add_custom_command(OUTPUT ${folder}.made DEPENDS ${script} COMMENT "Making the test files of ${name}"
        COMMAND rm -rf ${folder}
        COMMAND mkdir -p ${folder}
        COMMAND env -C ${folder} LC_ALL=C.UTF-8 ${CMAKE_CURRENT_SOURCE_DIR}/${script}
        COMMAND touch ${folder}.made)
    add_custom_target(${name}_fixtures ALL DEPENDS ${folder}.made)
endfunction()

# kvds_register_for_tests(DLL...)
# Registers the DLLs, in this order, in the tests' Wine prefix before any test runs.
function(kvds_register_for_tests)
    foreach(dll ${ARGN})
        add_test(NAME register_${dll} COMMAND ${CMAKE_CROSSCOMPILING_EMULATOR} regsvr32 /s ${dll}.dll
            WORKING_DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY})
        set_tests_properties(register_${dll} PROPERTIES FIXTURES_SETUP registered DEPENDS "${previous}")
        set(previous register_${dll})
    endforeach()
endfunction()

# A libFuzzer program of the native build. Its test replays the files in the folders that follow INPUTS.
function(kvds_fuzz_target name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS;INPUTS" ${ARGN})
    kvds_test_program(${name} SOURCES ${ARG_SOURCES} LINKS ${ARG_LINKS} -fsanitize=fuzzer)
    add_test(NAME ${name} COMMAND ${name} -runs=0 -timeout=20 -malloc_limit_mb=256 ${ARG_INPUTS})
endfunction()
