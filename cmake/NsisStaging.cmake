# Run by cpack on the files it has staged for a package (CPACK_PRE_BUILD_SCRIPTS),
# so that the installer is the same whoever makes it, where and when.
if(NOT CPACK_GENERATOR STREQUAL "NSIS")
    return()
endif()
# makensis stores each file's time in the installer, to set it on the
# installed file, and honours no SOURCE_DATE_EPOCH: it would store the
# times of the build, and of the page CPack writes for the installer while
# packaging. It stores none, and the installed files have the time they
# are installed at.
string(APPEND CPACK_NSIS_DEFINES "\nSetDateSave off")
# makensis adds a folder's files in the order the file system lists them,
# which differs from one file system to another, and CPack lists what the
# uninstaller deletes in that order too. Here the installer has one File
# command for each staged file, in sorted order, and the uninstaller
# deletes the files in that order, then the folders, each before the one
# holding it.
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_TEMPORARY_DIRECTORY}/*)
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${CPACK_TEMPORARY_DIRECTORY} ${CPACK_TEMPORARY_DIRECTORY}/*)
list(REMOVE_ITEM folders ${files})
list(SORT folders ORDER DESCENDING)
set(CPACK_NSIS_FULL_INSTALL "")
set(CPACK_NSIS_DELETE_FILES "")
set(out_path "")
foreach(file IN LISTS files)
    cmake_path(GET file PARENT_PATH folder)
    if(folder)
        string(REPLACE "/" "\\" folder "\\${folder}")
    endif()
    string(REPLACE "/" "\\" file "\\${file}")
    if(NOT folder STREQUAL out_path)
        set(out_path "${folder}")
        string(APPEND CPACK_NSIS_FULL_INSTALL "  SetOutPath \"$INSTDIR${folder}\"\n")
    endif()
    string(APPEND CPACK_NSIS_FULL_INSTALL "  File \"\${INST_DIR}${file}\"\n")
    string(APPEND CPACK_NSIS_DELETE_FILES "  Delete \"$INSTDIR${file}\"\n")
endforeach()
string(APPEND CPACK_NSIS_FULL_INSTALL "  SetOutPath \"$INSTDIR\"\n")
set(CPACK_NSIS_DELETE_DIRECTORIES "")
foreach(folder IN LISTS folders)
    string(REPLACE "/" "\\" folder "${folder}")
    string(APPEND CPACK_NSIS_DELETE_DIRECTORIES "  RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
