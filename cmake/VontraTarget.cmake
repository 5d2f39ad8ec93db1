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

# A GoogleTest program of the project, each test listed separately in CTest.
function(vontra_add_test target)
    add_executable(${target} ${ARGN})
    vontra_target_options(${target})
    target_link_libraries(${target} PRIVATE GTest::gtest GTest::gmock)
    include(GoogleTest)
    gtest_discover_tests(${target}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        PROPERTIES ENVIRONMENT "VONTRA_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
        DISCOVERY_TIMEOUT 60)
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
