# What `cmake --install` puts in the prefix: the program and its manual page
# (component program), the record's header and library, a CMake package
# (find_package(person), target person::person) and a pkg-config file
# (person.pc) (component development), and a shared library's run-time part
# (component library). Embedded, only the record's components are installed.
include(CMakePackageConfigHelpers)

set(person_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/person)
# The GNUInstallDirs folders the rules below install into.
set(person_install_dirs BINDIR LIBDIR INCLUDEDIR MANDIR)
# The folders an install creates are 0755, as its files are 0644 and 0755,
# whatever the umask: under umask 000 they would be writable by everyone.
if(NOT DEFINED CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS)
    set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
        GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endif()

if(person_top_level)
    include(${CMAKE_CURRENT_LIST_DIR}/PersonUninstall.cmake)
    install(TARGETS person_program COMPONENT program)
endif()
install(TARGETS person_record EXPORT personTargets
    ARCHIVE COMPONENT development
    LIBRARY COMPONENT library NAMELINK_COMPONENT development
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/person COMPONENT development)
install(EXPORT personTargets NAMESPACE person:: DESTINATION ${person_package_dir}
    COMPONENT development)
configure_package_config_file(cmake/personConfig.cmake.in personConfig.cmake
    INSTALL_DESTINATION ${person_package_dir})
write_basic_package_version_file(personConfigVersion.cmake COMPATIBILITY SameMajorVersion)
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
set(person_pc ${PROJECT_BINARY_DIR}/person.pc)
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
    configure_file("@PROJECT_SOURCE_DIR@/cmake/person.pc.in" "@person_pc@" @ONLY)
]])
string(CONFIGURE "${person_pc_code}" person_pc_code @ONLY)
install(CODE "${person_pc_code}" COMPONENT development)
install(FILES ${person_pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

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
