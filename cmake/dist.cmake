# Writes the release tarball OUTPUT from the commit checked out in SOURCE,
# with every path under NAME/, and SHA256SUMS beside it, in the format that
# sha256sum -c reads.
#   cmake -DGIT=git -DSOURCE=dir -DNAME=person-x.y.z -DOUTPUT=file -P dist.cmake
# The same commit gives the same bytes: git archive dates every file by the
# commit, and the settings that would change its output are fixed here
# rather than read from the caller's git configuration.
execute_process(COMMAND "${GIT}" -C "${SOURCE}" status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changed COMMAND_ERROR_IS_FATAL ANY)
if(changed)
    message(WARNING "The tarball holds the commit checked out (HEAD), not the changes "
        "left uncommitted:\n${changed}")
endif()
get_filename_component(folder "${OUTPUT}" DIRECTORY)
get_filename_component(file "${OUTPUT}" NAME)
set(ENV{GIT_CONFIG_NOSYSTEM} 1)
set(ENV{GIT_CONFIG_GLOBAL} /dev/null)
execute_process(COMMAND "${GIT}" -C "${SOURCE}" -c tar.umask=0022 -c core.autocrlf=false
        -c core.eol=lf archive --format=tar.gz --prefix=${NAME}/ --output=${OUTPUT} HEAD
    COMMAND_ERROR_IS_FATAL ANY)
file(SHA256 "${OUTPUT}" sum)
file(WRITE "${folder}/SHA256SUMS" "${sum}  ${file}\n")
message(STATUS "${OUTPUT}\n   sha256 ${sum} (${folder}/SHA256SUMS)")
