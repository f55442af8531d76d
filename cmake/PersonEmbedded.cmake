# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# What a parent that embeds this project sees of it through find_package.
# FetchContent with OVERRIDE_FIND_PACKAGE or FIND_PACKAGE_ARGS sends a
# parent's later find_package(person) to this build, with a version file
# that accepts any version, and a configuration file that accepts any
# component, unless the project writes its own there: these hold the parent
# to the versions and components the installed package accepts (the one
# kind of library this build makes).
include(CMakePackageConfigHelpers)
if(NOT DEFINED CMAKE_FIND_PACKAGE_REDIRECTS_DIR)
    return()
endif()
write_basic_package_version_file(
    ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/person-config-version.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY ${person_version_compatibility})
set(person_kind static)
if(person_shared_library)
    set(person_kind shared)
endif()
# FetchContent's configuration file includes this one.
file(CONFIGURE OUTPUT ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/person-extra.cmake CONTENT [[
# The embedded person builds the @person_kind@ library: a component asked
# for is that kind, or refused.
foreach(_person_component IN LISTS person_FIND_COMPONENTS)
    if(_person_component STREQUAL "@person_kind@")
        set(person_@person_kind@_FOUND TRUE)
    elseif(NOT person_FIND_REQUIRED_${_person_component})
    elseif(_person_component STREQUAL "static" OR _person_component STREQUAL "shared")
        set(person_FOUND FALSE)
        set(person_NOT_FOUND_MESSAGE "the embedded person builds the @person_kind@ "
            "libperson, not the ${_person_component} one")
    else()
        set(person_FOUND FALSE)
        set(person_NOT_FOUND_MESSAGE "person has no component '${_person_component}': its "
            "components are static and shared, the kind of library to link")
    endif()
endforeach()
unset(_person_component)
]] @ONLY)
