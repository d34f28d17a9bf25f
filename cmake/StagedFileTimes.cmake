# Run by cpack on the files it has staged for a package (CPACK_PRE_BUILD_SCRIPTS).
# makensis stores each file's time in the installer, to set it on the
# installed file, and honours no SOURCE_DATE_EPOCH: the staged files have
# the times of their build, which differ from build to build. Each gets
# SOURCE_DATE_EPOCH (see PackageTimes.cmake), the time that the zip's
# entries carry too.
file(GLOB_RECURSE staged LIST_DIRECTORIES true ${CPACK_TEMPORARY_DIRECTORY}/*)
if(staged)
    execute_process(COMMAND touch -h -d @$ENV{SOURCE_DATE_EPOCH} ${staged} COMMAND_ERROR_IS_FATAL ANY)
endif()
