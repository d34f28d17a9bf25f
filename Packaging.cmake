# The installed program as packages: `cpack` in a build tree. On Linux a
# Debian package, whose dependencies are read off the executable by
# dpkg-shlibdeps; on Windows a zip and an installer (NSIS, built with
# Debian's makensis).

set(CPACK_PACKAGE_NAME keycompare)
set(CPACK_PACKAGE_VENDOR "The Key Compare developers")
set(CPACK_STRIP_FILES ON)
# The packages' time stamps: see cmake/PackageTimes.cmake.
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/cmake/PackageTimes.cmake)
set(CPACK_KEYCOMPARE_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_KEYCOMPARE_RELEASE_EPOCH ${KEYCOMPARE_RELEASE_EPOCH})

if(WIN32)
    set(CPACK_GENERATOR "ZIP;NSIS")
    # Values with quotes or $ of their own reach CPack as they are written.
    set(CPACK_VERBATIM_VARIABLES ON)
    # The file names of the zip and the installer, without their endings;
    # the installer's test reads the name here (CPack changes its own
    # variable for the source package).
    set(KEYCOMPARE_WINDOWS_PACKAGE KeyCompare-${PROJECT_VERSION}-win64)
    set(CPACK_PACKAGE_FILE_NAME ${KEYCOMPARE_WINDOWS_PACKAGE})
    set(CPACK_PACKAGE_INSTALL_DIRECTORY "Key Compare")
    set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Key Compare")
    set(CPACK_NSIS_DISPLAY_NAME "Key Compare")
    set(CPACK_NSIS_PACKAGE_NAME "Key Compare")
    set(CPACK_NSIS_INSTALLED_ICON_NAME "KeyCompare.exe")
    set(CPACK_NSIS_MUI_ICON "${PROJECT_BINARY_DIR}/data/windows/KeyCompare.ico")
    set(CPACK_NSIS_MUI_UNIICON "${PROJECT_BINARY_DIR}/data/windows/KeyCompare.ico")
    set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
    set(CPACK_NSIS_UNINSTALL_NAME "Uninstall")
    set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")
    # The installer's manifest says it draws at the system's DPI (NSIS's
    # ManifestDPIAware), so that Windows does not stretch its pages into a
    # blur at 150 %. NSIS 3.08 marks its per-monitor setting
    # (ManifestDPIAwareness) experimental; an installer's pages are open
    # for a minute, on the monitor it starts on.
    set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)
    # The same zip, installer and source archive whoever makes them: see
    # these scripts.
    set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/NsisStaging.cmake)
    set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/ZipOrder.cmake ${PROJECT_SOURCE_DIR}/cmake/SourceArchive.cmake)
    # A 64-bit installer for a 64-bit program: NSIS's default is a 32-bit
    # one, which 64-bit Wine cannot run. The template takes this variable's
    # lines near its top, before anything is compiled; CPack's arguments to
    # makensis cannot carry the blank that Target needs.
    set(CPACK_NSIS_DEFINES "Target amd64-unicode")
    # The installer's own template, data/windows/NSIS.template.in: installs
    # for all users or for one, its Start-menu entry, its Apps & features
    # entry and upgrades.
    set(CPACK_MODULE_PATH "${PROJECT_SOURCE_DIR}/data/windows")
    # The exact source tree, beside the zip and the installer, for whoever
    # relinks the executable with a Qt of their own (its THIRD-PARTY.txt says
    # how): cpack's source package (the package preset windows-source), the
    # commit's tracked files, or in sources without their git history the
    # source folder without the builds (see cmake/SourceArchive.cmake).
    set(KEYCOMPARE_SOURCE_PACKAGE KeyCompare-${PROJECT_VERSION}-source)
    set(CPACK_SOURCE_PACKAGE_FILE_NAME ${KEYCOMPARE_SOURCE_PACKAGE})
    set(CPACK_SOURCE_GENERATOR TXZ)
    string(REGEX REPLACE "([][+.*?()^$|{}])" "\\\\\\1" source_pattern "${PROJECT_SOURCE_DIR}")
    set(CPACK_SOURCE_IGNORE_FILES "^${source_pattern}/build/" "^${source_pattern}/\\.git(/|$)")
    include(cmake/WindowsSigning.cmake)
    include(CPack)
    return()
endif()

# Whoever distributes the package names themselves here. The default is a
# placeholder for a package built for one's own machine: an address in the
# reserved .invalid domain, which names nobody and reaches nobody.
set(KEYCOMPARE_PACKAGE_MAINTAINER "Local build <local-build@example.invalid>" CACHE STRING
    "Maintainer of the Debian package and signer of its changelog, as \"Name <address>\"")

set(CPACK_GENERATOR DEB)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebRepack.cmake)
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
loaded back as a key.
.
The command keycmp gives the same answer for many pairs of key files at
once, in milliseconds a pair, as text, TSV or JSON Lines.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(CMAKE_CROSSCOMPILING)
    # A package for another Debian architecture (cmake/aarch64-debian.cmake),
    # named after it; its dependencies are read off the executable against
    # the libraries of the root it was built with: see DebRootDepends.cmake.
    set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${KEYCOMPARE_DEBIAN_ARCHITECTURE})
    set(CPACK_KEYCOMPARE_DEBIAN_ROOT ${KEYCOMPARE_DEBIAN_ROOT})
    set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/DebRootDepends.cmake)
endif()
# Fonts of the metrics the window is laid out for; without them a wider
# sans-serif stands in and the longest button caption is clipped.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS fonts-liberation)
include(CPack)
