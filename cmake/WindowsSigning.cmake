# Optional Authenticode signing of KeyCompare.exe, the installer and its
# uninstaller, for whoever has a code-signing certificate: set
# KEYCOMPARE_SIGN_CERTIFICATE (and KEYCOMPARE_SIGN_KEY, unless the
# certificate is a PKCS#12 file) here or in the environment of the package
# step; scripts/windows/sign-windows.sh says the rest. The password is read from
# the environment only (KEYCOMPARE_SIGN_PASSWORD), never kept in the cache.
# Without a certificate nothing is signed and the packages are as before.
set(KEYCOMPARE_SIGN_CERTIFICATE "" CACHE FILEPATH "Code-signing certificate (PEM or DER, or PKCS#12 with its key)")
set(KEYCOMPARE_SIGN_KEY "" CACHE FILEPATH "Private key of the code-signing certificate, unless that is PKCS#12")
set(KEYCOMPARE_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamp server for the signatures")

# The signing command, given a file's name as its last argument: what the
# cache sets, the environment of the step that runs it otherwise.
set(sign_command env)
foreach(variable KEYCOMPARE_SIGN_CERTIFICATE KEYCOMPARE_SIGN_KEY KEYCOMPARE_SIGN_TIMESTAMP_URL)
    if(${variable})
        list(APPEND sign_command "${variable}=${${variable}}")
    endif()
endforeach()
list(APPEND sign_command ${PROJECT_SOURCE_DIR}/scripts/windows/sign-windows.sh)

# KeyCompare.exe as it is installed or packaged, after CPack has stripped it,
# which would break a signature made earlier.
string(REPLACE ";" "\" \"" quoted "${sign_command}")
install(CODE "execute_process(COMMAND \"${quoted}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/$<TARGET_FILE_NAME:KeyCompare>\"
                              COMMAND_ERROR_IS_FATAL ANY)")
# The installer and its uninstaller, as makensis writes them (the template's
# !finalize and !uninstfinalize).
list(JOIN sign_command "\" \"" CPACK_KEYCOMPARE_SIGN_COMMAND)
set(CPACK_KEYCOMPARE_SIGN_COMMAND "\"${CPACK_KEYCOMPARE_SIGN_COMMAND}\"")
