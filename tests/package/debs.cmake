# Works on the Debian packages in DEBS:
#   MODE=unpack     extracts each into ROOT with dpkg-deb -x, as dpkg would lay it out
#   MODE=lintian    fails on any lintian error or warning
#   MODE=relations  fails unless the program needs libperson.so.1 and the
#                   packages depend on each other as a library's packages do
#   MODE=compare    fails unless the packages in OTHER are the same bytes
#   cmake -DMODE=mode -DDEBS=dir [-DROOT=dir] [-DOTHER=dir] [-DVERSION=v -DLIBRARY=name]
#         -P debs.cmake
file(GLOB debs "${DEBS}/*.deb")
list(LENGTH debs count)
if(NOT count EQUAL 3)
    message(FATAL_ERROR "expected the three packages in ${DEBS}, found: ${debs}")
endif()

function(field deb name out)
    execute_process(COMMAND dpkg-deb --field "${deb}" ${name}
        OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

if(MODE STREQUAL "unpack")
    file(REMOVE_RECURSE "${ROOT}")
    file(MAKE_DIRECTORY "${ROOT}")
    foreach(deb IN LISTS debs)
        execute_process(COMMAND dpkg-deb -x "${deb}" "${ROOT}" COMMAND_ERROR_IS_FATAL ANY)
    endforeach()
elseif(MODE STREQUAL "lintian")
    find_program(LINTIAN lintian)
    if(NOT LINTIAN)
        message("skipped: lintian is not installed (Debian's lintian)")
        return()
    endif()
    execute_process(COMMAND "${LINTIAN}" --fail-on error,warning ${debs}
        RESULT_VARIABLE status)
    if(NOT status STREQUAL "0")
        message(FATAL_ERROR "lintian found errors or warnings (status ${status})")
    endif()
elseif(MODE STREQUAL "relations")
    foreach(deb IN LISTS debs)
        field("${deb}" Package package)
        field("${deb}" Depends depends_${package})
        field("${deb}" Section section_${package})
    endforeach()
    set(want_dev "${LIBRARY} (= ${VERSION})")
    if(NOT depends_libperson-dev STREQUAL want_dev)
        message(SEND_ERROR "libperson-dev depends on '${depends_libperson-dev}', not '${want_dev}'")
    endif()
    if(NOT depends_person MATCHES "(^|, )${LIBRARY} \\(>= ${VERSION}\\)(,|$)"
            OR NOT depends_person MATCHES "libc6")
        message(SEND_ERROR "person depends on '${depends_person}': not on ${LIBRARY} "
            "and the C library it loads")
    endif()
    foreach(want IN ITEMS ${LIBRARY}=libs libperson-dev=libdevel person=utils)
        string(REPLACE "=" ";" want "${want}")
        list(GET want 0 package)
        list(GET want 1 section)
        if(NOT section_${package} STREQUAL section)
            message(SEND_ERROR "${package} is in section '${section_${package}}', not ${section}")
        endif()
    endforeach()
    # The program in the package loads the library package's SONAME.
    list(FILTER debs INCLUDE REGEX "/person_[^/]*\\.deb$")
    set(tree "${DEBS}/relations")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND dpkg-deb -x "${debs}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND readelf --dynamic "${tree}/usr/bin/person"
        OUTPUT_VARIABLE dynamic)
    if(NOT dynamic MATCHES "\\(NEEDED\\)[^\n]*\\[libperson\\.so\\.[0-9]+\\]")
        message(SEND_ERROR "usr/bin/person does not load libperson.so (readelf --dynamic):\n"
            "${dynamic}")
    endif()
    file(REMOVE_RECURSE "${tree}")
elseif(MODE STREQUAL "compare")
    foreach(deb IN LISTS debs)
        get_filename_component(name "${deb}" NAME)
        execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${deb}" "${OTHER}/${name}"
            RESULT_VARIABLE differ)
        if(NOT differ EQUAL 0)
            message(SEND_ERROR "${name} differs between ${DEBS} and ${OTHER}")
        endif()
    endforeach()
endif()
