# Run by cpack after each generator (CPACK_POST_BUILD_SCRIPTS), on the Debian
# package it has just made, which it makes again here from the same members
# so that neither the packager's umask nor their file system reaches it:
# - CPack counts the sizes of folders in the control file's Installed-Size,
#   and they differ from one file system to another (4 KiB each on ext4,
#   less on tmpfs, other sizes on btrfs): here only the files count, as
#   CPack's sum is otherwise made.
# - CPack gives the members (debian-binary, control.tar.gz, data.tar.gz)
#   the modes of the files it wrote them from, which the umask decides:
#   here each gets 0644, as dpkg-deb gives them.
# The rest is as CPack writes it: every time SOURCE_DATE_EPOCH (see
# PackageTimes.cmake), every entry root's, the members in this order.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
set(epoch $ENV{SOURCE_DATE_EPOCH})

# One member's header: its name, time, owner, group, mode and size, each
# padded with blanks to its width.
function(append_member_header archive name file)
    file(SIZE ${file} size)
    set(header "")
    foreach(pair "${name};16" "${epoch};12" "0;6" "0;6" "100644;8" "${size};10")
        list(GET pair 0 value)
        list(GET pair 1 width)
        string(LENGTH "${value}" length)
        math(EXPR blanks "${width} - ${length}")
        string(REPEAT " " ${blanks} padding)
        string(APPEND header "${value}${padding}")
    endforeach()
    file(APPEND ${archive} "${header}`\n")
endfunction()

foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    set(work ${CPACK_TOPLEVEL_DIRECTORY}/deb-repack)
    file(REMOVE_RECURSE ${work})
    file(MAKE_DIRECTORY ${work}/control ${work}/data)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ${deb} WORKING_DIRECTORY ${work} COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ../control.tar.gz WORKING_DIRECTORY ${work}/control
                    COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar xf ../data.tar.gz WORKING_DIRECTORY ${work}/data
                    COMMAND_ERROR_IS_FATAL ANY)

    file(GLOB_RECURSE files LIST_DIRECTORIES false ${work}/data/*)
    set(bytes 0)
    foreach(file IN LISTS files)
        file(SIZE ${file} size)
        math(EXPR bytes "${bytes} + ${size}")
    endforeach()
    math(EXPR kibibytes "(${bytes} + 1023) / 1024")
    file(READ ${work}/control/control control)
    string(REGEX REPLACE "\nInstalled-Size: [0-9]+\n" "\nInstalled-Size: ${kibibytes}\n" control "${control}")
    file(WRITE ${work}/control/control "${control}")
    execute_process(COMMAND tar -c --format=gnu --owner=root:0 --group=root:0 --mode=0644 --mtime=@${epoch}
                            ./md5sums ./control
                    COMMAND gzip -9n
                    WORKING_DIRECTORY ${work}/control OUTPUT_FILE ${work}/control.tar.gz COMMAND_ERROR_IS_FATAL ANY)

    # The members' data follow their headers, each padded to an even length.
    set(archive ${work}/package.deb)
    file(WRITE ${archive} "!<arch>\n")
    foreach(member debian-binary control.tar.gz data.tar.gz)
        append_member_header(${archive} ${member} ${work}/${member})
        execute_process(COMMAND cat ${archive} ${work}/${member} OUTPUT_FILE ${archive}.next COMMAND_ERROR_IS_FATAL ANY)
        file(RENAME ${archive}.next ${archive})
        file(SIZE ${archive} size)
        math(EXPR odd "${size} % 2")
        if(odd)
            file(APPEND ${archive} "\n")
        endif()
    endforeach()
    file(RENAME ${archive} ${deb})
    file(REMOVE_RECURSE ${work})
endforeach()
