# Run by cpack after each generator (CPACK_POST_BUILD_SCRIPTS), on the Debian
# package it has just made. CPack gives the package's members
# (debian-binary, control.tar.gz, data.tar.gz) the modes of the files it
# wrote them from, which the packager's umask decides; here each gets 0644,
# what dpkg-deb gives them and CPack under umask 022, so that the umask does
# not reach the package.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
    return()
endif()
foreach(deb IN LISTS CPACK_PACKAGE_FILES)
    file(READ ${deb} magic LIMIT 8)
    if(NOT magic STREQUAL "!<arch>\n")
        message(FATAL_ERROR "${deb} is no ar archive")
    endif()
    file(SIZE ${deb} size)
    # Each member has a header of 60 characters, its mode in octal at 40 to
    # 47 and its size at 48 to 57, and its data padded to an even length.
    set(header_at 8)
    while(header_at LESS size)
        file(READ ${deb} header OFFSET ${header_at} LIMIT 60)
        string(SUBSTRING "${header}" 48 10 member_size)
        string(STRIP "${member_size}" member_size)
        math(EXPR mode_at "${header_at} + 40")
        execute_process(COMMAND printf "100644  "
                        COMMAND dd of=${deb} bs=1 seek=${mode_at} conv=notrunc status=none
                        COMMAND_ERROR_IS_FATAL ANY)
        math(EXPR header_at "${header_at} + 60 + ${member_size} + ${member_size} % 2")
    endwhile()
endforeach()
