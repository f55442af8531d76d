# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Installs the build BUILD into the prefix FROM, then moves that prefix to TO,
# so that nothing is left where it was installed.
#   cmake -DBUILD=dir -DCONFIG=cfg -DFROM=dir -DTO=dir -P move_prefix.cmake
file(REMOVE_RECURSE "${FROM}" "${TO}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${FROM}"
    --config "${CONFIG}" COMMAND_ERROR_IS_FATAL ANY)
get_filename_component(parent "${TO}" DIRECTORY)
file(MAKE_DIRECTORY "${parent}")
file(RENAME "${FROM}" "${TO}")
