# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# A static and a shared libperson installed into one prefix: this build, and
# one of the other kind made from SOURCE. A consumer gets the kind it asks
# for (a component, person_SHARED_LIBS, BUILD_SHARED_LIBS, or static where
# it says nothing), an unknown component is refused, naming the known ones,
# and so is a second find_package for the other kind,
# and once the other kind is uninstalled, this kind's package still serves
# while the other kind is refused as not installed. Each uninstall leaves
# what the other install still needs, and this one's also the program that
# the other wrote over it: the other's uninstall, run again, removes that,
# and this one's, again, the folders it made.
#   cmake -DBUILD=dir -DCONFIG=cfg -DSOURCE=dir -DSCRATCH=dir -DCTEST=ctest
#         -DKIND=static|shared -DGENERATOR=name -DMAKE_PROGRAM=file
#         -DCONSUMER=dir "-DARGS=consumer options" "-DFIND=find options"
#         "-DFOLDERS=this build's install folders, as -D options"
#         -DPYTHON=python3 [-DMESON=meson -DCXX=compiler -DLIBDIR=dir "-DFLAGS=flags"
#         -DMESON_CMAKE=ON|OFF]
#         -P both_kinds.cmake
# With MESON, README's Meson ways (dependency('person'), static: true, and,
# with MESON_CMAKE, method: 'cmake' with each component) each link the kind
# README says.
# This build's install log is the one PERSON_INSTALL_LOG names, and it is
# uninstalled by the target's script, run as the target runs it, not by a
# second build in its tree.
file(REMOVE_RECURSE "${SCRATCH}")
set(prefix "${SCRATCH}/prefix")
set(other_build "${SCRATCH}/other")
if(KIND STREQUAL "shared")
    set(other static)
    set(other_shared OFF)
else()
    set(other shared)
    set(other_shared ON)
endif()
string(TOUPPER "${KIND}_LIBRARY" type)

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE failed OUTPUT_VARIABLE out ERROR_VARIABLE out)
    if(failed)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command}\n${out}")
    endif()
endfunction()

run("${CMAKE_COMMAND}" -S "${SOURCE}" -B "${other_build}" ${ARGS} ${FOLDERS}
    -DBUILD_SHARED_LIBS=${other_shared} -DBUILD_TESTING=OFF)
run("${CMAKE_COMMAND}" --build "${other_build}" --config "${CONFIG}")
run("${CMAKE_COMMAND}" -E env --unset=DESTDIR
    "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}" --config "${CONFIG}")
run("${CMAKE_COMMAND}" -E env --unset=DESTDIR --unset=PERSON_INSTALL_LOG
    "${CMAKE_COMMAND}" --install "${other_build}" --prefix "${prefix}" --config "${CONFIG}")

# A consumer, configured with the options given, must build and run.
set(n 0)
function(consumer)
    math(EXPR n "${n} + 1")
    set(n ${n} PARENT_SCOPE)
    run("${CTEST}" --build-config "${CONFIG}" --build-and-test "${CONSUMER}" "${SCRATCH}/c${n}"
        --build-generator "${GENERATOR}" --build-makeprogram "${MAKE_PROGRAM}"
        --build-options ${ARGS} ${FIND} ${ARGN}
        --test-command "${CTEST}" -C "${CONFIG}" --output-on-failure)
endfunction()

consumer(-DPERSON_COMPONENTS=static -DPERSON_EXPECTED_TYPE=STATIC_LIBRARY
    -DPERSON_SECOND_COMPONENT=shared)
consumer(-DPERSON_COMPONENTS=shared -DPERSON_EXPECTED_TYPE=SHARED_LIBRARY)
consumer(-DPERSON_EXPECTED_TYPE=STATIC_LIBRARY)
consumer(-Dperson_SHARED_LIBS=ON -DPERSON_EXPECTED_TYPE=SHARED_LIBRARY)
consumer(-DBUILD_SHARED_LIBS=ON -DPERSON_EXPECTED_TYPE=SHARED_LIBRARY)
consumer(-DBUILD_SHARED_LIBS=ON -Dperson_SHARED_LIBS=OFF -DPERSON_EXPECTED_TYPE=STATIC_LIBRARY)
consumer(-DPERSON_REFUSED_COMPONENT=static-ish "-DPERSON_REFUSED_SAYING=static and shared")

if(MESON)
    set(ways default=shared static=static)
    if(MESON_CMAKE)
        list(APPEND ways cmake-static=static cmake-shared=shared)
    endif()
    foreach(way IN LISTS ways)
        string(REPLACE "=" ";" way "${way}")
        list(GET way 0 route)
        list(GET way 1 linked)
        run("${CMAKE_COMMAND}" -E env PERSON_EXPECTED_KIND=${linked} "CMAKE_PREFIX_PATH=${prefix}"
            "${CONSUMER}/meson.sh" ${route} "${CXX}" "${SCRATCH}/meson-${route}" "${SOURCE}"
            "${prefix}/${LIBDIR}/pkgconfig" "${FLAGS}")
    endforeach()
endif()

set(uninstall_other "${CMAKE_COMMAND}" -E env --unset=PERSON_INSTALL_LOG
    "${CMAKE_COMMAND}" --build "${other_build}" --config "${CONFIG}" --target uninstall)
set(uninstall_this "${PYTHON}" -I -S "${SOURCE}/cmake/install_log.py" uninstall
    "${BUILD}/person_install_log" "${BUILD}")
run(${uninstall_other})
consumer(-DPERSON_COMPONENTS=${KIND} -DPERSON_EXPECTED_TYPE=${type})
consumer(-DPERSON_EXPECTED_TYPE=${type} -Dperson_SHARED_LIBS=${other_shared})
consumer(-DPERSON_REFUSED_COMPONENT=${other} "-DPERSON_REFUSED_SAYING=${other} libperson is not installed")

run(${uninstall_this})
run(${uninstall_other})
run(${uninstall_this})
if(EXISTS "${prefix}")
    file(GLOB_RECURSE left "${prefix}/*")
    message(FATAL_ERROR "left in the prefix after both uninstalls: ${left}")
endif()
