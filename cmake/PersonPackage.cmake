# Debian packages, made by CPack's DEB generator from the install components,
# the way a distribution splits a library and the tool built with it:
#   libperson1     the shared library (component library), named after its SONAME
#   libperson-dev  the header, the libperson.so link, the CMake package and
#                  person.pc (component development)
#   person         the program, linked against libperson1, and its manual page
#                  (component program)
# each with the copyright and changelog files Debian expects, and the same
# bytes wherever, whenever and under whatever umask they are made. The package
# preset builds them: cmake --workflow --preset package.
if(NOT person_shared_library OR person_static_program)
    message(FATAL_ERROR "PERSON_PACKAGE packages the record as the shared library "
        "libperson1 and the program linked against it: configure with "
        "-DBUILD_SHARED_LIBS=ON and PERSON_STATIC off (or use the package preset)")
endif()
find_program(PERSON_DPKG_DEB dpkg-deb REQUIRED)
if(NOT PERSON_GZIP)
    message(FATAL_ERROR "PERSON_PACKAGE needs gzip for the documentation")
endif()

set(PERSON_MAINTAINER "The person authors <person@example.org>" CACHE STRING
    "The Maintainer field of the Debian packages")
set(person_library_package libperson${PROJECT_VERSION_MAJOR})

# The time every file and archive member carries: SOURCE_DATE_EPOCH from the
# environment when it is set (at packaging time), else the date of the newest
# CHANGELOG entry, so that two builds of one commit give the same bytes.
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG person_signoff REGEX "^ -- " LIMIT_COUNT 1)
string(REGEX REPLACE "^ -- .*>  " "" person_changelog_date "${person_signoff}")
execute_process(COMMAND date -u -d "${person_changelog_date}" +%s
    OUTPUT_VARIABLE PERSON_CHANGELOG_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT PERSON_CHANGELOG_EPOCH MATCHES "^[0-9]+$")
    message(FATAL_ERROR "CHANGELOG: cannot read the date of the newest entry "
        "('${person_changelog_date}')")
endif()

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

foreach(package IN ITEMS person:program libperson-dev:development
        ${person_library_package}:library)
    string(REPLACE ":" ";" package "${package}")
    list(GET package 0 name)
    list(GET package 1 component)
    install(FILES ${PROJECT_BINARY_DIR}/debian/copyright ${PROJECT_BINARY_DIR}/debian/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${name} COMPONENT ${component})
endforeach()

# The library package's control files: how other packages depend on it
# (shlibs, and symbols in dpkg-gensymbols' format), and the trigger that runs
# ldconfig when it is installed or removed.
set(person_soname libperson.so.${PROJECT_VERSION_MAJOR})
set(person_symbols "")
# Every symbol of the first ABI appeared in 1.0.0.
foreach(symbol IN LISTS person_exported_symbols)
    string(APPEND person_symbols " ${symbol}@${person_version_node} 1.0.0\n")
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/debian/shlibs
    "libperson ${PROJECT_VERSION_MAJOR} ${person_library_package} (>= ${PROJECT_VERSION})\n")
file(WRITE ${PROJECT_BINARY_DIR}/debian/symbols
    "${person_soname} ${person_library_package} #MINVER#\n"
    " ${person_version_node}@${person_version_node} 1.0.0\n"
    "${person_symbols}")
file(WRITE ${PROJECT_BINARY_DIR}/debian/triggers "activate-noawait ldconfig\n")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME person)
set(CPACK_PACKAGE_VENDOR "The person authors")
set(CPACK_PACKAGE_CONTACT "${PERSON_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL library development program)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack takes the modes of what it stages from the packager's umask, writes
# the .deb files' ar members with them too, and stamps everything with the
# time of the build. The packages are made again from their contents by
# dpkg-deb, with fixed modes, owners and times (cmake/debian/repack.cmake).
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/debian/repack.cmake)
set(CPACK_PERSON_DPKG_DEB ${PERSON_DPKG_DEB})
set(CPACK_PERSON_CHANGELOG_EPOCH ${PERSON_CHANGELOG_EPOCH})

# Each package's description below starts with its own synopsis. CPack puts a
# project-wide summary in front of each unless that is left at CPack's default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")

set(CPACK_DEBIAN_LIBRARY_PACKAGE_NAME ${person_library_package})
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_LIBRARY_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/shlibs
    ${PROJECT_BINARY_DIR}/debian/symbols ${PROJECT_BINARY_DIR}/debian/triggers)
set(CPACK_COMPONENT_LIBRARY_DESCRIPTION
"person record library
The Person class holds a name in a fixed 10-byte heap buffer and an age,
reached through public member functions: init, set_name, get_name, set_age
and get_age.
.
This package contains the shared library.")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME libperson-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${person_library_package} (= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_DEVELOPMENT_DESCRIPTION
"person record library - development files
The Person class holds a name in a fixed 10-byte heap buffer and an age,
reached through public member functions: init, set_name, get_name, set_age
and get_age.
.
This package contains the header, the CMake package (find_package(person),
target person::person) and the pkg-config file.")

# The program's Depends are worked out by dpkg-shlibdeps from what it loads.
# libperson.so.1 is in no installed package yet, so dpkg-shlibdeps finds it in
# the build tree and knows no package for it: its entry is the one the shlibs
# file above gives.
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME person)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_PROGRAM_PACKAGE_DEPENDS "${person_library_package} (>= ${PROJECT_VERSION})")
set(CPACK_COMPONENT_PROGRAM_DESCRIPTION
"program that writes the name of a person record, Tev
person sets up one person record, names it Tev and writes that name to
standard output: the three bytes Tev, with no line break. It ignores its
arguments and reads no input, environment or files. It exits with status 0,
or 1 when the name buffer cannot be allocated or the name cannot be written.")
include(CPack)
