# Run by the first install rule: adds to the file RECORD each of FOLDERS
# (relative to the install prefix, or absolute) that the install is about to
# create, as an absolute path without the DESTDIR, for the uninstall target
# (uninstall.cmake) to remove once it is empty again.
set(created "")
if(EXISTS "${RECORD}")
    file(STRINGS "${RECORD}" created)
endif()
foreach(folder IN LISTS FOLDERS)
    if(NOT IS_ABSOLUTE "${folder}")
        set(folder "${CMAKE_INSTALL_PREFIX}/${folder}")
    endif()
    cmake_path(NORMAL_PATH folder)
    string(REGEX REPLACE "(.)/$" "\\1" folder "${folder}")
    list(FIND created "${folder}" known)
    if(NOT IS_DIRECTORY "$ENV{DESTDIR}${folder}" AND known EQUAL -1)
        list(APPEND created "${folder}")
    endif()
endforeach()
list(JOIN created "\n" created)
file(WRITE "${RECORD}" "${created}\n")
