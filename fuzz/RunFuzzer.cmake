# Runs one fuzz target for a fixed time from an empty folder of new inputs and the corpus of the
# repository, which it only reads:
#
#   cmake -DFUZZER=<program> -DFOUND=<folder> -DCORPUS=<folder> -DSECONDS=3 -P RunFuzzer.cmake
file(REMOVE_RECURSE ${FOUND})
file(MAKE_DIRECTORY ${FOUND})
execute_process(
    COMMAND ${FUZZER} -max_total_time=${SECONDS} -seed=1 -rss_limit_mb=2048 -timeout=10
            -artifact_prefix=${FOUND}/ ${FOUND} ${CORPUS}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${FUZZER} failed (${status}); the input is in ${FOUND}")
endif()
