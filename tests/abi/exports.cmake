# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Fails unless the shared LIBRARY defines exactly the dynamic symbols the list
# EXPORTS gives, each in the version node it gives, and unless every member
# of Person that the record's OBJECTS define is among them: a
# source of the record that the shared library was not built from, or a
# new operation left out of the list, fails here.
#   cmake -DLIBRARY=file -DNM=nm -DEXPORTS=file -DOBJECTS=file;... -P exports.cmake
# EXPORTS lines: "name@node"; "#" starts a comment.
cmake_minimum_required(VERSION 3.25)
file(STRINGS "${EXPORTS}" entries REGEX "^[^#@ ]+@[^ ]+$")
set(expected "")
foreach(entry IN LISTS entries)
    string(REGEX MATCH "^([^@]+)@(.+)$" _ "${entry}")
    list(APPEND expected ${CMAKE_MATCH_1})
    set(node_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()
if(NOT expected)
    message(FATAL_ERROR "${EXPORTS} lists no symbol")
endif()
execute_process(COMMAND "${NM}" --dynamic --defined-only "${LIBRARY}"
    OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX REPLACE "\n$" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(found "")
foreach(line IN LISTS lines)
    # "address type name[@@version]"; a version node itself has no version.
    if(line MATCHES "^[0-9a-fA-F]* *[A-Za-z] ([^@ ]+)(@@?([^ ]+))?$")
        set(name "${CMAKE_MATCH_1}")
        set(node "${CMAKE_MATCH_3}")
        if(node STREQUAL "")
            set(node "${name}")
        endif()
        list(APPEND found ${name})
        if(DEFINED node_${name} AND NOT node STREQUAL node_${name})
            message(SEND_ERROR "${name} is exported in '${node}', not ${node_${name}}: '${line}'")
        endif()
    endif()
endforeach()
set(extra ${found})
list(REMOVE_ITEM extra ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${found})
if(extra)
    message(SEND_ERROR "${LIBRARY} exports more than ${EXPORTS} lists: ${extra}")
endif()
if(missing)
    message(SEND_ERROR "${LIBRARY} does not export what ${EXPORTS} lists: ${missing}")
endif()

execute_process(COMMAND "${NM}" --defined-only ${OBJECTS}
    OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
# Functions and static data members alike (T, W; B, D, R, V), with an
# address or, for llvm-nm on LTO bitcode, dashes.
string(REGEX MATCHALL "\n[-0-9a-fA-F]* *[BDRTVW] _ZN6Person[^\n]*" defined "\n${listing}")
if(NOT defined)
    message(SEND_ERROR "${OBJECTS}: no member of Person defined")
endif()
foreach(line IN LISTS defined)
    string(REGEX REPLACE "^\n[-0-9a-fA-F]* *[BDRTVW] " "" name "${line}")
    if(NOT name IN_LIST expected)
        message(SEND_ERROR "The record's objects define ${name}, which ${LIBRARY} does "
            "not export by ${EXPORTS}: build the shared library from every source of the "
            "record, and list a new operation (in a new version node)")
    endif()
endforeach()
