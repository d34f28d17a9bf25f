# A Debian package of the installed program: `cpack` in a build tree. The
# package's dependencies are read off the executable by dpkg-shlibdeps.

# Whoever distributes the package names themselves here. The default is a
# placeholder for a package built for one's own machine: an address in the
# reserved .invalid domain, which names nobody and reaches nobody.
set(KEYCOMPARE_PACKAGE_MAINTAINER "Local build <local-build@example.invalid>" CACHE STRING
    "Maintainer of the Debian package and signer of its changelog, as \"Name <address>\"")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME keycompare)
set(CPACK_PACKAGE_VENDOR "The Key Compare developers")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KEYCOMPARE_PACKAGE_MAINTAINER}")
# The synopsis is the project's description. The extended one is wrapped
# under 80 columns, as Debian's tools show it line for line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Key Compare compares two keys, each a table of 256 byte values read from a
text file with one integer per line. It re-indexes both keys by every affine
map of their positions, compares every re-indexing of the first key with
every re-indexing of the second, and reports each new best agreement as it
finds it.
.
At the end it lists the best re-indexed first key with the number of
positions in which it agrees, and saves that list to keyf.txt, which can be
loaded back as a key.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Fonts of the metrics the window is laid out for; without them a wider
# sans-serif stands in and the longest button caption is clipped.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
set(CPACK_STRIP_FILES ON)
include(CPack)
