# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# What a shared libperson exports: Person's member functions, under the
# version node of cmake/person.map, on toolchains whose linker takes a version
# script; everything else stays local.
# Callers allocate Person themselves, so its size and fields are part of the
# ABI too; abi/ holds the baseline the abi test compares the library with.
set(person_version_script ${PROJECT_SOURCE_DIR}/cmake/person.map)
# The same symbols mangled, each with the version node that holds it: what
# the library must export and nothing more, which abi.exports holds it to.
set(person_exports_list
    ${PROJECT_SOURCE_DIR}/abi/libperson.so.${PROJECT_VERSION_MAJOR}.exports)
# The baseline of this architecture's shared library, renewed on purpose by
# building the target person_abi_baseline (see HACKING.md).
set(person_abi_baseline
    ${PROJECT_SOURCE_DIR}/abi/libperson.so.${PROJECT_VERSION_MAJOR}.${CMAKE_SYSTEM_PROCESSOR}.abi)

function(person_exports target)
    if(NOT person_shared_library OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang"
            OR APPLE OR WIN32)
        return()
    endif()
    target_link_options(${target} PRIVATE "LINKER:--version-script=${person_version_script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${person_version_script})
endfunction()
