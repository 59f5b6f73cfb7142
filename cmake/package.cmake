# Packaging with CPack: a Debian package of the system install, and a .tar.gz of the program
# folder alone (see cmake/package-generator.cmake). scripts/package builds both.
set(CPACK_PACKAGE_NAME korvanel)
set(CPACK_PACKAGE_VENDOR "Korvanel Developers")
set(CPACK_PACKAGE_CONTACT "${KORVANEL_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${KORVANEL_HOMEPAGE}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of a personal record collection")
# Lines of at most 80 characters, as Debian's control files want them.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Korvanel keeps the catalogue of a personal record collection: one record per"
    "release, with its artist, its title, one of ten categories and the media you"
    "own it on (CD, LP, cassette). One window shows one record at a time; records"
    "are added, updated and deleted there, narrowed by artist, category and media,"
    "and printed as a report. Each user's catalogue is an SQLite database in their"
    "own folder.")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package-generator.cmake)
set(CPACK_GENERATOR DEB TGZ)
set(CPACK_SOURCE_GENERATOR "")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The window is laid out for the metrics of Liberation Sans (those of Arial); on a Wayland
# desktop Qt draws through its Wayland platform, without it through XWayland.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, qt6-wayland")

# Read back by cmake/package-generator.cmake, as CPack passes on only CPACK_ variables.
set(CPACK_KORVANEL_BUILD_DIR ${CMAKE_BINARY_DIR})
set(CPACK_KORVANEL_ARCHIVE_NAME korvanel-${PROJECT_VERSION}-linux-${CMAKE_SYSTEM_PROCESSOR})
include(CPack)
