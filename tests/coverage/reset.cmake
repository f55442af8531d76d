# Deletes the coverage counters (.gcda files) under DIR, so that the report
# counts this test run alone.
#   cmake -DDIR=dir -P reset.cmake
file(GLOB_RECURSE counters "${DIR}/*.gcda")
if(counters)
    file(REMOVE ${counters})
endif()
