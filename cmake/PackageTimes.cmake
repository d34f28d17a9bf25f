# Read by cpack before each of its generators runs (CPACK_PROJECT_CONFIG_FILE),
# so that two packagings of one commit give the same bytes whoever makes
# them, where and when. CPack's DEB and archive generators give every entry
# and member the time SOURCE_DATE_EPOCH when it is set; unless the packager
# set it, it is the committer date of the source tree's last commit, or,
# in sources without their git history (a source archive), the date of the
# changelog's latest entry. A zip holds its entries' times in local time,
# so they are written in UTC whatever the packager's time zone.
if("$ENV{SOURCE_DATE_EPOCH}" STREQUAL "")
    set(epoch ${CPACK_KEYCOMPARE_RELEASE_EPOCH})
    include(${CMAKE_CURRENT_LIST_DIR}/SourceCheckout.cmake)
    keycompare_source_checkout(${CPACK_KEYCOMPARE_SOURCE_DIR} checkout)
    if(checkout)
        execute_process(COMMAND git -c safe.directory=* -C ${checkout} log -1 --format=%ct
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    endif()
    set(ENV{SOURCE_DATE_EPOCH} ${epoch})
endif()
set(ENV{TZ} UTC)
