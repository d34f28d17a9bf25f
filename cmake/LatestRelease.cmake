# The changelog's latest entry, the one record of releases: its version has
# to be the one being built; its date is the release date that the manual
# page and the metainfo carry (KEYCOMPARE_RELEASE_DATE), and the packages'
# time stamp when the sources have no git history (KEYCOMPARE_RELEASE_EPOCH,
# see PackageTimes.cmake).
set(changelog ${PROJECT_SOURCE_DIR}/data/changelog.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${changelog})
file(STRINGS ${changelog} latest_release REGEX "^keycompare \\(|^ -- " LIMIT_COUNT 2)
list(GET latest_release 0 latest_heading)
list(GET latest_release 1 latest_trailer)
string(REGEX REPLACE "^keycompare \\(([^)]*)\\).*" "\\1" latest_version "${latest_heading}")
if(NOT latest_version STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "The latest entry of data/changelog.in is ${latest_version}, the project is "
                        "${PROJECT_VERSION}: add an entry for this release")
endif()
string(REGEX REPLACE "^ -- .*  " "" latest_date "${latest_trailer}")
execute_process(COMMAND date -u -d "${latest_date}" "+%F;%s" OUTPUT_VARIABLE latest_release
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
list(GET latest_release 0 KEYCOMPARE_RELEASE_DATE)
list(GET latest_release 1 KEYCOMPARE_RELEASE_EPOCH)
