# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# The Windows archive, made by CPack's ZIP generator from the install rules:
# person-<version>-win64.zip, holding the program, the header, the library
# (with its import library in a shared build), the CMake package and the
# license, under one folder of the same name. cmake --build <build> --target
# package, or cpack in the build folder, makes it.
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME person)
set(CPACK_PACKAGE_VENDOR "The person authors")
set(CPACK_PACKAGE_FILE_NAME person-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
include(CPack)
