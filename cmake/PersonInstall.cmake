# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# What `cmake --install` puts in the prefix: the program and its manual page
# (component program), the record's header and library, a CMake package
# (find_package(person), target person::person), a pkg-config file
# (person.pc) and the leak checkers' suppression files (component
# development), and a shared library's run-time part (component library).
# Embedded, only the record's components are installed.
#
# A static and a shared build may install into one prefix: each kind has a
# targets file of its own, personTargets-static.cmake or -shared.cmake, and
# personConfig.cmake, the same for both, takes the one the caller asks for.
include(CMakePackageConfigHelpers)

set(person_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/person)
# The GNUInstallDirs folders the rules below install into.
set(person_install_dirs BINDIR LIBDIR INCLUDEDIR MANDIR DATADIR)
# The folders an install creates are 0755, as its files are 0644 and 0755,
# whatever the umask: under umask 000 they would be writable by everyone.
if(NOT DEFINED CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS)
    set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
        GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

set(person_kind static)
if(person_shared_library)
    set(person_kind shared)
endif()

# Builds of either kind and of any configuration may install into one
# prefix, and each install writes a targets file of its kind and
# configuration, personTargets-<kind>-<config>.cmake. What one uninstall
# leaves because another install there still needs it, as PATTERN=KEEP
# pairs, the first whose pattern a file matches: the file stays while a
# file that KEEP matches is there that its own install did not write. Its
# own configuration's targets file goes; the kind's targets file and its
# library stay while another configuration of the kind is installed; and
# the rest, which every install writes, while any other install is.
set(person_targets ${person_package_dir}/personTargets)
set(person_install_keeps
    "${person_targets}-${person_kind}-*.cmake="
    "${person_targets}-${person_kind}.cmake=${person_targets}-${person_kind}-*.cmake"
    "${CMAKE_INSTALL_LIBDIR}/libperson*=${person_targets}-${person_kind}-*.cmake"
    "*=${person_targets}-*.cmake")
if(person_top_level)
    include(${CMAKE_CURRENT_LIST_DIR}/PersonUninstall.cmake)
    install(TARGETS person_program COMPONENT program)
endif()
install(TARGETS person_record EXPORT personTargets
    ARCHIVE COMPONENT development
    LIBRARY COMPONENT library NAMELINK_COMPONENT development
    RUNTIME COMPONENT library
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/person COMPONENT development)
install(EXPORT personTargets NAMESPACE person:: DESTINATION ${person_package_dir}
    FILE personTargets-${person_kind}.cmake COMPONENT development)
configure_package_config_file(cmake/personConfig.cmake.in personConfig.cmake
    INSTALL_DESTINATION ${person_package_dir})
write_basic_package_version_file(personConfigVersion.cmake
    COMPATIBILITY ${person_version_compatibility})
install(FILES
    ${PROJECT_BINARY_DIR}/personConfig.cmake
    ${PROJECT_BINARY_DIR}/personConfigVersion.cmake
    DESTINATION ${person_package_dir} COMPONENT development)

# person.pc is relocatable: its prefix is worked out from where the file lies
# (${pcfiledir}), so a prefix that is moved, or unpacked under another root,
# still serves plain pkg-config. Installed into /usr, where a distribution's
# package puts it and nothing is ever moved, it names /usr plainly, as every
# other .pc file there does. An absolute library folder pins it to the prefix
# given at install time (cmake --install --prefix P) too.
set(person_pc_destination "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
if(NOT IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(person_pc_destination "\${CMAKE_INSTALL_PREFIX}/${person_pc_destination}")
endif()
# Each install writes its own copy, under a name of its own in the build
# folder, as installs into other prefixes may run at once.
file(RELATIVE_PATH person_pc_up /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
string(REGEX REPLACE "/$" "" person_pc_up "${person_pc_up}")
set(person_pc_code [[
    set(PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    # pkg-config splits its flags on spaces unless they are escaped.
    string(REPLACE " " "\ " PC_PREFIX "${PC_PREFIX}")
    if(NOT IS_ABSOLUTE "@CMAKE_INSTALL_LIBDIR@" AND NOT PC_PREFIX STREQUAL "/usr")
        set(PC_PREFIX "\${pcfiledir}/@person_pc_up@")
    endif()
    set(PC_LIBDIR "@CMAKE_INSTALL_LIBDIR@")
    set(PC_INCLUDEDIR "@CMAKE_INSTALL_INCLUDEDIR@")
    foreach(dir PC_LIBDIR PC_INCLUDEDIR)
        string(REPLACE " " "\ " ${dir} "${${dir}}")
        if(NOT IS_ABSOLUTE "${${dir}}")
            set(${dir} "\${prefix}/${${dir}}")
        endif()
    endforeach()
    set(PROJECT_DESCRIPTION "@PROJECT_DESCRIPTION@")
    set(PROJECT_VERSION "@PROJECT_VERSION@")
    string(RANDOM LENGTH 16 PC_NAME)
    set(PC_NAME "@PROJECT_BINARY_DIR@/person.pc.${PC_NAME}")
    configure_file("@PROJECT_SOURCE_DIR@/cmake/person.pc.in" "${PC_NAME}" @ONLY)
    file(INSTALL DESTINATION "@person_pc_destination@"
        TYPE FILE RENAME person.pc FILES "${PC_NAME}")
    file(REMOVE "${PC_NAME}")
]])
string(CONFIGURE "${person_pc_code}" person_pc_code @ONLY)
install(CODE "${person_pc_code}" COMPONENT development)

# The record's buffer is never released, by design: a caller's leak checker
# reads these to say nothing of it.
set(person_suppressions_dir ${CMAKE_INSTALL_DATADIR}/person)
install(FILES tests/lsan.supp tests/valgrind.supp DESTINATION ${person_suppressions_dir}
    COMPONENT development)

# The manual page, as written: a distribution's tools compress it
# (dh_compress, rpm's brp-compress, makepkg), and man reads it either way.
# Windows has no manual pages; the license goes with the program there, as
# no package system carries it.
if(NOT person_top_level)
    return()
endif()
if(WIN32)
    install(FILES LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT program)
else()
    install(FILES man/person.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
endif()
