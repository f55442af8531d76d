# What a parent that embeds this project sees of it through find_package.
# FetchContent with OVERRIDE_FIND_PACKAGE or FIND_PACKAGE_ARGS sends a
# parent's later find_package(person) to this build, with a version file
# that accepts any version unless the project writes its own there: this one
# holds the parent to the versions the installed package accepts.
include(CMakePackageConfigHelpers)
if(DEFINED CMAKE_FIND_PACKAGE_REDIRECTS_DIR)
    write_basic_package_version_file(
        ${CMAKE_FIND_PACKAGE_REDIRECTS_DIR}/person-config-version.cmake
        VERSION ${PROJECT_VERSION} COMPATIBILITY ${person_version_compatibility})
endif()
