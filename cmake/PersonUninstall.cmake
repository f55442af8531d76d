# `cmake --build <build> --target uninstall`, as CMake's FAQ describes it:
# removes what that build's last install wrote (install_manifest.txt), under
# the same DESTDIR, then the folders that its installs created and left
# empty. Which folders those are is known only at install time: the first
# install rule records, in install_folders.txt, each folder of the install
# that does not exist yet (install_folders.cmake). Included before any other
# install rule.
set(person_install_folders_file ${PROJECT_BINARY_DIR}/install_folders.txt)
# Every folder an install may create, relative to the prefix (or absolute),
# each with its parents.
set(person_install_folders .)
set(dirs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_LIBDIR}/cmake/person
    ${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_INCLUDEDIR}/person)
if(WIN32)
    list(APPEND dirs ${CMAKE_INSTALL_DOCDIR})
else()
    list(APPEND dirs ${CMAKE_INSTALL_MANDIR}/man1)
endif()
foreach(dir IN LISTS dirs)
    while(NOT dir STREQUAL "" AND NOT dir STREQUAL "/" AND NOT dir IN_LIST person_install_folders)
        list(APPEND person_install_folders ${dir})
        get_filename_component(dir ${dir} DIRECTORY)
    endwhile()
endforeach()
install(CODE "set(FOLDERS [[${person_install_folders}]])
    set(RECORD [[${person_install_folders_file}]])
    include([[${CMAKE_CURRENT_LIST_DIR}/install_folders.cmake]])")

add_custom_target(uninstall
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${PROJECT_BINARY_DIR}/install_manifest.txt
        -DFOLDERS=${person_install_folders_file} -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
    VERBATIM)
