# What `cmake --install` puts in the prefix: the program, the record's header
# and library, a CMake package (find_package(person), target person::person)
# and a pkg-config file (person.pc).
include(CMakePackageConfigHelpers)

set(person_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/person)
# The GNUInstallDirs folders the rules below install into.
set(person_install_dirs BINDIR LIBDIR INCLUDEDIR)

install(TARGETS person)
install(TARGETS person_record EXPORT personTargets
    PUBLIC_HEADER DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/person)
install(EXPORT personTargets NAMESPACE person:: DESTINATION ${person_package_dir})
configure_package_config_file(cmake/personConfig.cmake.in personConfig.cmake
    INSTALL_DESTINATION ${person_package_dir})
write_basic_package_version_file(personConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/personConfig.cmake
    ${PROJECT_BINARY_DIR}/personConfigVersion.cmake
    DESTINATION ${person_package_dir})

# person.pc is written at install time, so that it names the prefix given
# then (cmake --install --prefix P), not only the one known at configure time.
set(person_pc ${PROJECT_BINARY_DIR}/person.pc)
set(person_pc_code [[
    set(PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    set(PC_LIBDIR "@CMAKE_INSTALL_LIBDIR@")
    set(PC_INCLUDEDIR "@CMAKE_INSTALL_INCLUDEDIR@")
    # pkg-config splits its flags on spaces unless they are escaped.
    foreach(dir PC_PREFIX PC_LIBDIR PC_INCLUDEDIR)
        string(REPLACE " " "\\ " ${dir} "${${dir}}")
        if(NOT IS_ABSOLUTE "${${dir}}")
            set(${dir} "\${prefix}/${${dir}}")
        endif()
    endforeach()
    set(PROJECT_DESCRIPTION "@PROJECT_DESCRIPTION@")
    set(PROJECT_VERSION "@PROJECT_VERSION@")
    configure_file("@PROJECT_SOURCE_DIR@/cmake/person.pc.in" "@person_pc@" @ONLY)
]])
string(CONFIGURE "${person_pc_code}" person_pc_code @ONLY)
install(CODE "${person_pc_code}")
install(FILES ${person_pc} DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
