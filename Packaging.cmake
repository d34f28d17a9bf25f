# A Debian package of the installed program: `cpack` in a build tree. The
# package's dependencies are read off the executable by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keycompare)
set(CPACK_PACKAGE_VENDOR "Key Compare developers")
set(CPACK_PACKAGE_CONTACT "Key Compare developers <keycompare@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Compare two keys under every affine re-indexing")
set(CPACK_PACKAGE_DESCRIPTION
    "Key Compare re-indexes two keys of 256 byte values by every affine map of their positions, compares every re-indexing of the first with every re-indexing of the second, and lists the best re-indexed first key with its count of common positions.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts of the metrics the window is laid out for; without them a wider
# sans-serif stands in and the longest button caption is clipped.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(CPACK_STRIP_FILES ON)
include(CPack)
