# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Fails unless the manual page passes mandoc's lint at warning level and man
# renders it with every section the page itself declares (.SH), NAME,
# SYNOPSIS and DESCRIPTION among them (the version in its footer is the
# version test's).
#   cmake -DPAGE=file -DMANDOC=path -DMAN=path -P check_manpage.cmake
cmake_policy(VERSION 3.25)
execute_process(COMMAND "${MANDOC}" -Tlint -Wwarning "${PAGE}"
    OUTPUT_VARIABLE lint ERROR_VARIABLE lint RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(SEND_ERROR "mandoc -Tlint -Wwarning: status ${status}\n${lint}")
endif()
file(STRINGS "${PAGE}" headings REGEX "^\\.SH ")
set(sections "")
foreach(heading IN LISTS headings)
    string(REGEX REPLACE "^\\.SH +\"?([^\"]*)\"?$" "\\1" section "${heading}")
    list(APPEND sections "${section}")
endforeach()
foreach(required NAME SYNOPSIS DESCRIPTION)
    if(NOT required IN_LIST sections)
        message(SEND_ERROR "${PAGE}: no .SH ${required}")
    endif()
endforeach()
set(ENV{MANWIDTH} 80)
execute_process(COMMAND "${MAN}" -l "${PAGE}"
    OUTPUT_VARIABLE page ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT err STREQUAL "")
    message(SEND_ERROR "man -l: status ${status}\n${err}")
endif()
foreach(section IN LISTS sections)
    if(NOT page MATCHES "(^|\n)${section}\n")
        message(SEND_ERROR "man -l: the page has no '${section}' heading:\n${page}")
    endif()
endforeach()
