# Run by cpack after its source package (CPACK_POST_BUILD_SCRIPTS), on the
# archive it has just made. CPack stages every file of the source folder
# but the builds and the git history: in a checkout that takes in whatever
# else lies there (another build folder, logs, an editor's files), so the
# staged files are replaced here by the commit's tracked files as git
# archive gives them; sources without their git history are packed as they
# are. CPack's archive lists the staged files in the order the file system
# gives them, with the packager's user and the modes of their checkout,
# which follow its umask: the archive is made again here with GNU tar, in
# sorted order, owned by root, with the modes git gives (rw-r--r--, and
# rwxr-xr-x for scripts), the time SOURCE_DATE_EPOCH (see PackageTimes.cmake)
# and xz on one thread, so that it has the same bytes whoever makes it.
if(NOT CPACK_GENERATOR STREQUAL "TXZ")
    return()
endif()
cmake_path(GET CPACK_TEMPORARY_DIRECTORY PARENT_PATH top)
cmake_path(GET CPACK_TEMPORARY_DIRECTORY FILENAME name)
include(${CMAKE_CURRENT_LIST_DIR}/SourceCheckout.cmake)
keycompare_source_checkout(${CPACK_KEYCOMPARE_SOURCE_DIR} checkout)
if(checkout)
    file(REMOVE_RECURSE ${CPACK_TEMPORARY_DIRECTORY})
    execute_process(COMMAND git -c safe.directory=* -C ${checkout} archive --format=tar --prefix=${name}/ HEAD
                    COMMAND tar -xf -
                    WORKING_DIRECTORY ${top} COMMAND_ERROR_IS_FATAL ANY)
endif()
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner --mode=u+w,go-w,a+rX
                            --mtime=@$ENV{SOURCE_DATE_EPOCH} -cf - ${name}
                    COMMAND xz -T1 -6 -c
                    OUTPUT_FILE ${archive} WORKING_DIRECTORY ${top} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
