# Debian packages, made by CPack's DEB generator from the install components:
#   person         the program (static, stripped) and its manual page
#   libperson-dev  the header, the static library, the CMake package, person.pc
# each with the copyright and changelog files Debian expects. The package
# preset builds them: cmake --workflow --preset package.
if(person_shared_library)
    message(FATAL_ERROR "PERSON_PACKAGE: libperson-dev ships the static library; "
        "configure the packages without BUILD_SHARED_LIBS")
endif()

set(PERSON_MAINTAINER "The person authors <person@example.org>" CACHE STRING
    "The Maintainer field of the Debian packages")
find_program(PERSON_GZIP gzip REQUIRED)

# copyright, in Debian's machine-readable format, with the license text from
# LICENSE: indented one space, blank lines written as " .".
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
string(REGEX REPLACE "^.*\n(Permission is hereby granted)" "\\1" license "${license}")
string(STRIP "${license}" license)
string(REPLACE "\n" "\n " license " ${license}")
string(REPLACE "\n \n" "\n .\n" PERSON_LICENSE_TEXT "${license}")
configure_file(cmake/debian/copyright.in debian/copyright @ONLY)
person_gzip(${PROJECT_SOURCE_DIR}/CHANGELOG ${PROJECT_BINARY_DIR}/debian/changelog.gz)
add_custom_target(person_debian_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/debian/changelog.gz)

foreach(package IN ITEMS person:program libperson-dev:development)
    string(REPLACE ":" ";" package "${package}")
    list(GET package 0 name)
    list(GET package 1 component)
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${name} COMPONENT ${component})
endforeach()
if(person_static_program)
    install(FILES cmake/debian/person.lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME person COMPONENT program)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME person)
set(CPACK_PACKAGE_VENDOR "The person authors")
set(CPACK_PACKAGE_CONTACT "${PERSON_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# A dynamically linked program depends on the libraries it loads.
if(NOT person_static_program)
    set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
endif()
# Each package's description below starts with its own synopsis. CPack puts a
# project-wide summary in front of both unless that is left at CPack's default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME person)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
"program that writes the name of a person record, Tev
person sets up one person record, names it Tev and writes that name to
standard output: the three bytes Tev, with no line break. It ignores its
arguments and reads no input, environment or files. It exits with status 0,
or 1 when the name buffer cannot be allocated or the name cannot be written.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libperson-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
"person record library - development files
The Person class holds a name in a fixed 10-byte heap buffer and an age,
reached through public member functions: init, set_name, get_name, set_age
and get_age.
.
This package contains the header, the static library, the CMake package
(find_package(person), target person::person) and the pkg-config file.")
include(CPack)
