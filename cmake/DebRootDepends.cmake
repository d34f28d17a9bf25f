# Run by cpack before the Debian generator (CPACK_PRE_BUILD_SCRIPTS) when the
# build is for another Debian architecture: CPack reads the package's
# dependencies off the executable with dpkg-shlibdeps, which must find the
# libraries, and the packages they come from, in the root the build linked
# against, not on this machine. scripts/roots/root-shlibdeps.sh runs it so, and
# CPack runs it in dpkg-shlibdeps' place (its find_program keeps a value
# already set).
set(SHLIBDEPS_EXECUTABLE ${CPACK_KEYCOMPARE_SOURCE_DIR}/scripts/roots/root-shlibdeps.sh
    ${CPACK_KEYCOMPARE_DEBIAN_ROOT} ${CPACK_DEBIAN_PACKAGE_ARCHITECTURE})
