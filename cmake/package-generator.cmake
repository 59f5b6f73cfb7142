# Read by CPack for each generator: what each package holds.
if(CPACK_GENERATOR STREQUAL "TGZ")
    # Only the program folder, at the top of the archive: unpacked, it runs where it lies.
    set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_KORVANEL_BUILD_DIR};Korvanel;folder;/")
    set(CPACK_PACKAGE_FILE_NAME "${CPACK_KORVANEL_ARCHIVE_NAME}")
    set(CPACK_PACKAGING_INSTALL_PREFIX "/")
elseif(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_INSTALL_CMAKE_PROJECTS "${CPACK_KORVANEL_BUILD_DIR};Korvanel;ALL;/")
    set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
endif()
