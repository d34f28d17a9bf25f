# Run by cpack after each generator (CPACK_POST_BUILD_SCRIPTS), on the zip it
# has just made. CPack adds the staged files in the order the file system
# lists them, which differs from one file system to another: the zip is
# made again here with its files in sorted order, as CPack makes it
# otherwise (with SOURCE_DATE_EPOCH and in UTC, see PackageTimes.cmake),
# without entries of their own for the folders, which unzipping makes.
if(NOT CPACK_GENERATOR STREQUAL "ZIP")
    return()
endif()
cmake_path(GET CPACK_TEMPORARY_DIRECTORY PARENT_PATH top)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${top} ${CPACK_TEMPORARY_DIRECTORY}/*)
list(JOIN files "\n" listing)
file(WRITE ${top}/zip-files.txt "${listing}\n")
foreach(zip IN LISTS CPACK_PACKAGE_FILES)
    execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --files-from=${top}/zip-files.txt
                    WORKING_DIRECTORY ${top} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
