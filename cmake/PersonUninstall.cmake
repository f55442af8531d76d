# `cmake --build <build> --target uninstall` removes what this build's last
# install wrote, where it wrote it, and the folders it created, once empty
# (uninstall.cmake). The install records that itself (install_record.cmake),
# in person_install_record.cmake in the build folder: its first rule, before
# anything is written, notes which of its folders do not exist yet, and
# refuses a prefix that the record could not hold; its last rule, after
# every file is in place, records each one. Both run in every component's
# install. Included before any other install rule.
#
# The uninstall's rmdir(1) and ls(1) are POSIX; a Windows build is
# installed from its ZIP archive instead, whose staging install must not
# replace the record.
include(${CMAKE_CURRENT_LIST_DIR}/install_record.cmake)

# The uninstall leaves FILE while WHILE, another install's file, is there:
# both relative to the prefix, or absolute.
function(person_uninstall_keeps file while)
    person_quote(file "${file}")
    person_quote(while "${while}")
    set_property(GLOBAL APPEND_STRING PROPERTY person_uninstall_keeps " ${file} ${while}")
endfunction()

if(WIN32 OR NOT CMAKE_HOST_UNIX)
    return()
endif()

set(person_install_record ${PROJECT_BINARY_DIR}/person_install_record.cmake)
person_quote(person_record_script ${CMAKE_CURRENT_LIST_DIR}/install_record.cmake)
person_quote(person_record_file ${person_install_record})
# Every folder the install writes into: the install folder (relative to
# the prefix, or absolute) and the folder in it, each as its own argument.
set(person_record_begin "include(${person_record_script})\nperson_install_begin(")
foreach(pair BINDIR=. LIBDIR=. LIBDIR=cmake/person LIBDIR=pkgconfig INCLUDEDIR=person
        MANDIR=man1 DATADIR=person)
    string(REPLACE "=" ";" pair ${pair})
    list(GET pair 0 dir)
    list(GET pair 1 sub)
    person_quote(dir "${CMAKE_INSTALL_${dir}}")
    person_quote(sub "${sub}")
    string(APPEND person_record_begin " ${dir} ${sub}")
endforeach()
install(CODE "${person_record_begin})" ALL_COMPONENTS)
# The last rule of this folder, after the rules of every folder below it.
function(person_install_record_last)
    get_property(keeps GLOBAL PROPERTY person_uninstall_keeps)
    install(CODE "person_install_end(${person_record_file}${keeps})" ALL_COMPONENTS)
endfunction()
cmake_language(DEFER CALL person_install_record_last)

add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DRECORD=${person_install_record}
        -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
    VERBATIM)
