# Fails unless the shared LIBRARY defines exactly the dynamic symbols in
# EXPECTED (mangled names and the version node), each in that version node.
#   cmake -DLIBRARY=file -DNM=nm -DEXPECTED=list -P exports.cmake
execute_process(COMMAND "${NM}" --dynamic --defined-only "${LIBRARY}"
    OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(found "")
foreach(line IN LISTS lines)
    # "address type name[@@version]"
    if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^@ ]+)(@@?([^ ]+))?$")
        list(APPEND found ${CMAKE_MATCH_1})
        list(GET EXPECTED -1 node)
        if(NOT CMAKE_MATCH_1 STREQUAL node AND NOT CMAKE_MATCH_3 STREQUAL node)
            message(SEND_ERROR "${CMAKE_MATCH_1} is exported outside ${node}: '${line}'")
        endif()
    endif()
endforeach()
set(extra ${found})
list(REMOVE_ITEM extra ${EXPECTED})
set(missing ${EXPECTED})
list(REMOVE_ITEM missing ${found})
if(extra)
    message(SEND_ERROR "${LIBRARY} exports more than it should: ${extra}")
endif()
if(missing)
    message(SEND_ERROR "${LIBRARY} does not export: ${missing}")
endif()
