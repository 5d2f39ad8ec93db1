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

# A GoogleTest program of the project (linked with TestSupport, which holds its main), each test
# listed separately in CTest.
function(vontra_add_test target)
    add_executable(${target} ${ARGN})
    vontra_target_options(${target})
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
