# Compiler settings for the project's own targets: C++20 and warnings as errors.
function(vontra_target_options target)
    target_compile_features(${target} PUBLIC cxx_std_20)
    target_compile_options(${target} PRIVATE
        -Wall -Wextra -Wpedantic -Werror
        -Wno-missing-field-initializers
        # GCC 12 reports std::string concatenation at -O2 and above as overlapping copies (a
        # known false positive of its -Wrestrict); clang (the fuzz build) has no such warning.
        $<$<CXX_COMPILER_ID:GNU>:-Wno-restrict>)
endfunction()

# Sources whose inner loops the tests spend most of their time in, optimised in the unoptimised
# sanitizer builds (asan, tsan): the sanitizers instrument optimised code just as well, and the
# tracker's tests then take minutes there instead of many. The developer build keeps them
# unoptimised for the debugger; the optimised builds use their own level. Call it in the folder
# that adds the sources, before the library's headers are precompiled.
function(vontra_optimise_when_sanitized)
    if((VONTRA_SANITIZE OR VONTRA_FUZZ) AND CMAKE_BUILD_TYPE STREQUAL "Debug")
        set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS -O2)
    endif()
endfunction()

# Headers that most units of a program include, parsed once per program into a precompiled
# header instead of once per unit: the standard library's common ones and nlohmann/json. Units
# still include what they use; the precompiled header only saves the parsing.
set(VONTRA_PRECOMPILED_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <cstddef> <cstdint> <cstring> <functional>
    <map> <memory> <mutex> <optional> <set> <sstream> <string> <string_view> <unordered_map>
    <utility> <variant> <vector>
    <nlohmann/json.hpp>)

# Gives a target the precompiled header above and ARGN's extra headers. A source with its own
# optimisation level can't use a header precompiled at another one: it is compiled without it.
function(vontra_precompile_headers target)
    # GCC 12 at -O3 reports false bounds errors inside std::string once its headers come
    # precompiled (-Warray-bounds): the optimised build parses them in each unit, as before.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Release")
        return()
    endif()
    target_precompile_headers(${target} PRIVATE ${VONTRA_PRECOMPILED_HEADERS} ${ARGN})
    get_target_property(_dir ${target} SOURCE_DIR)
    get_target_property(_sources ${target} SOURCES)
    foreach(_source ${_sources})
        cmake_path(ABSOLUTE_PATH _source BASE_DIRECTORY ${_dir})
        get_source_file_property(_options ${_source} DIRECTORY ${_dir} COMPILE_OPTIONS)
        if(_options MATCHES "(^|;)-O")
            set_source_files_properties(${_source} DIRECTORY ${_dir} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()

# A GoogleTest program of the project (linked with TestSupport, which holds its main), each test
# listed separately in CTest.
function(vontra_add_test target)
    add_executable(${target} ${ARGN})
    vontra_target_options(${target})
    vontra_precompile_headers(${target} <gtest/gtest.h> <gmock/gmock.h>)
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
    include(GoogleTest)
    gtest_discover_tests(${target}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        PROPERTIES ENVIRONMENT "VONTRA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        DISCOVERY_TIMEOUT 60)
    # The whole program once in one process as well: a test that leans on what an earlier one
    # left behind fails here, where each test run alone would hide it.
    add_test(NAME ${target}.InOneProcess COMMAND ${target} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${target}.InOneProcess PROPERTIES ENVIRONMENT "VONTRA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        TIMEOUT 1800)
endfunction()

# A GoogleTest program that CTest runs as one test: for programs whose cases share a costly
# fixture set up once for the whole program (a server installed at the start, say).
function(vontra_add_program_test target)
    add_executable(${target} ${ARGN})
    vontra_target_options(${target})
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
    add_test(NAME ${target} COMMAND ${target} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(${target} PROPERTIES ENVIRONMENT "VONTRA_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
