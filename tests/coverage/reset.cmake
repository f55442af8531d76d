# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Deletes the coverage counters (.gcda files) under DIR, so that the report
# counts this test run alone.
#   cmake -DDIR=dir -P reset.cmake
# Without following symbolic links: the Meson consumer's tree links back to
# the source tree, and the build folder with it.
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE counters "${DIR}/*.gcda")
if(counters)
    file(REMOVE ${counters})
endif()
