# Fails unless the manual page passes mandoc's lint at warning level and man
# renders it with its sections (the version in its footer is the version
# test's).
#   cmake -DPAGE=file -DMANDOC=path -DMAN=path -P check_manpage.cmake
execute_process(COMMAND "${MANDOC}" -Tlint -Wwarning "${PAGE}"
    OUTPUT_VARIABLE lint ERROR_VARIABLE lint RESULT_VARIABLE status)
if(NOT status STREQUAL "0")
    message(SEND_ERROR "mandoc -Tlint -Wwarning: status ${status}\n${lint}")
endif()
set(ENV{MANWIDTH} 80)
execute_process(COMMAND "${MAN}" -l "${PAGE}"
    OUTPUT_VARIABLE page ERROR_VARIABLE err RESULT_VARIABLE status)
if(NOT status STREQUAL "0" OR NOT err STREQUAL "")
    message(SEND_ERROR "man -l: status ${status}\n${err}")
endif()
foreach(want "NAME" "SYNOPSIS" "DESCRIPTION" "EXIT STATUS" "EXAMPLES")
    string(FIND "${page}" "${want}" at)
    if(at EQUAL -1)
        message(SEND_ERROR "man -l: the page has no '${want}':\n${page}")
    endif()
endforeach()
