# Works on the Debian packages in DEBS:
#   MODE=unpack   extracts each into ROOT with dpkg-deb -x, as dpkg would lay it out
#   MODE=lintian  fails on any lintian error or warning
#   cmake -DMODE=mode -DDEBS=dir [-DROOT=dir] -P debs.cmake
file(GLOB debs "${DEBS}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 2)
    message(FATAL_ERROR "expected the two packages in ${DEBS}, found: ${debs}")
endif()
if(MODE STREQUAL "unpack")
    file(REMOVE_RECURSE "${ROOT}")
    file(MAKE_DIRECTORY "${ROOT}")
    foreach(deb IN LISTS debs)
        execute_process(COMMAND dpkg-deb -x "${deb}" "${ROOT}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
elseif(MODE STREQUAL "lintian")
    find_program(LINTIAN lintian)
    if(NOT LINTIAN)
        message("skipped: lintian is not installed")
        return()
    endif()
    execute_process(COMMAND "${LINTIAN}" --fail-on error,warning ${debs}
        RESULT_VARIABLE status)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "lintian found errors or warnings (status ${status})")
    endif()
endif()
