# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Fails unless the Windows PROGRAM imports only DLLs that come with Windows,
# and SHIPPED, the one DLL shipped beside it, if it names one.
#   cmake -DOBJDUMP=objdump -DPROGRAM=file [-DSHIPPED=name.dll] -P check_imports.cmake
execute_process(COMMAND "${OBJDUMP}" -p "${PROGRAM}" OUTPUT_VARIABLE headers
    COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "DLL Name: [^\n]+" names "${headers}")
if(NOT names)
    message(FATAL_ERROR "${PROGRAM}: no imported DLL found in:\n${headers}")
endif()
foreach(name IN LISTS names)
    string(REPLACE "DLL Name: " "" dll "${name}")
    string(TOLOWER "${dll}" dll)
    string(TOLOWER "${SHIPPED}" shipped)
    if(NOT dll MATCHES "^(kernel32|msvcrt|ucrtbase|ntdll|user32|advapi32|api-ms-win-.*)\\.dll$"
            AND NOT dll STREQUAL shipped)
        message(SEND_ERROR "${PROGRAM} imports ${dll}, which Windows does not provide")
    endif()
endforeach()
