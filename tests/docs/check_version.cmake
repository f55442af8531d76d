# SPDX-FileCopyrightText: 2026 The person authors
# SPDX-License-Identifier: MIT

# Fails, naming the file, unless the newest NEWS entry gives the version the
# build was configured with, the manual page's footer gives that version and
# that entry's date, and README names no x.y.z version at all (a bump would
# have to edit it).
#   cmake -DVERSION=x.y.z -DPAGE=file -DNEWS=file -DREADME=file -P check_version.cmake
# NEWS: newest first, each release headed "person x.y.z (yyyy-mm-dd)".
file(STRINGS "${NEWS}" entries REGEX "^person [^ ]+ \\([^)]*\\)$")
list(LENGTH entries count)
if(count EQUAL 0)
    message(FATAL_ERROR "${NEWS}: no entry headed 'person <version> (<yyyy-mm-dd>)'")
endif()
list(GET entries 0 newest)
string(REGEX MATCH "^person ([^ ]+) \\(([^)]*)\\)$" _ "${newest}")
set(news_version "${CMAKE_MATCH_1}")
set(news_date "${CMAKE_MATCH_2}")
if(NOT news_version STREQUAL VERSION)
    message(SEND_ERROR "${NEWS}: the newest entry is ${news_version}, the build ${VERSION}")
endif()
file(STRINGS "${PAGE}" th REGEX "^\\.TH ")
if(NOT th MATCHES "^\\.TH [^ ]+ [^ ]+ ([^ ]+) \"person ([^\"]*)\"")
    message(SEND_ERROR "${PAGE}: no date and \"person <version>\" in its .TH line: '${th}'")
elseif(NOT CMAKE_MATCH_2 STREQUAL VERSION)
    message(SEND_ERROR "${PAGE}: the footer says person ${CMAKE_MATCH_2}, the build ${VERSION}")
elseif(NOT CMAKE_MATCH_1 STREQUAL news_date)
    message(SEND_ERROR "${PAGE}: the footer is dated ${CMAKE_MATCH_1}, "
        "the newest NEWS entry ${news_date}")
endif()
file(READ "${README}" readme)
string(REGEX MATCHALL "[0-9]+\\.[0-9]+\\.[0-9]+" named "${readme}")
if(named)
    list(REMOVE_DUPLICATES named)
    message(SEND_ERROR "${README}: names version ${named}, which every release would have "
        "to edit; write <version> or a file name pattern instead")
endif()
