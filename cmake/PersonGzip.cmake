# person_gzip: compresses a file at build time the way Debian ships
# documentation, for the manual page.

find_program(PERSON_GZIP gzip)

# The highest level, and no name or time stamp in the header (gzip -9n), so
# the output is the same bytes on every build.
function(person_gzip source output)
    get_filename_component(name ${source} NAME)
    get_filename_component(dir ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}/gzip-${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${source} ${dir}/gzip-${name}/${name}
        COMMAND ${PERSON_GZIP} -9nf ${dir}/gzip-${name}/${name}
        COMMAND ${CMAKE_COMMAND} -E rename ${dir}/gzip-${name}/${name}.gz ${output}
        DEPENDS ${source}
        VERBATIM)
endfunction()
