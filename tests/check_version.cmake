# Fails, naming the file, unless the manual page's footer, the newest
# debian/changelog entry and every x.y.z version README names give the
# version the build was configured with.
#   cmake -DVERSION=x.y.z -DPAGE=file -DCHANGELOG=file -DREADME=file -P check_version.cmake
file(STRINGS "${PAGE}" th REGEX "^\\.TH ")
if(NOT th MATCHES "\"person ([^\"]*)\"")
    message(SEND_ERROR "${PAGE}: no \"person <version>\" in its .TH line: '${th}'")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(SEND_ERROR "${PAGE}: the footer says person ${CMAKE_MATCH_1}, the build ${VERSION}")
endif()
# Debian's changelog format: the newest entry comes first, "person (x.y.z) ...".
file(STRINGS "${CHANGELOG}" entries REGEX "^person \\(")
list(GET entries 0 newest)
if(NOT newest MATCHES "^person \\(([^)]*)\\)")
    message(SEND_ERROR "${CHANGELOG}: no entry of the form 'person (<version>)'")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    message(SEND_ERROR "${CHANGELOG}: the newest entry is ${CMAKE_MATCH_1}, the build ${VERSION}")
endif()
# README names the version in file names (person_1.0.0_amd64.deb, say).
file(READ "${README}" readme)
string(REGEX MATCHALL "[0-9]+\\.[0-9]+\\.[0-9]+" named "${readme}")
list(REMOVE_DUPLICATES named)
list(REMOVE_ITEM named "${VERSION}")
if(named)
    message(SEND_ERROR "${README}: names version ${named}, the build ${VERSION}")
endif()
