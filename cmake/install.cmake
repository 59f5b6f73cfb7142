# Installing Korvanel. Included at the end of the top-level list, once every target exists.
#
# Installed, the program keeps its files in the user's data folder, which it makes and seeds
# itself from the defaults in share/korvanel (src/app/FolderSetUp).

set(KORVANEL_DEFAULTS_DESTINATION share/korvanel)
set(KORVANEL_INSTALL_FILES ${CMAKE_BINARY_DIR}/install-files)

# The version the programs report.
target_compile_definitions(korvanel PRIVATE KORVANEL_VERSION="${PROJECT_VERSION}"
    KORVANEL_APP_ID="${KORVANEL_APP_ID}")

# An empty catalogue of its own for installing: the staged one in build/app may already hold a
# developer's records.
add_custom_command(
    OUTPUT ${KORVANEL_INSTALL_FILES}/korvanel.mdb
    COMMAND ${CMAKE_COMMAND} -E rm -f ${KORVANEL_INSTALL_FILES}/korvanel.mdb
    COMMAND make_catalogue ${KORVANEL_DIST_DIR}/schema.sql ${KORVANEL_INSTALL_FILES}/korvanel.mdb
    DEPENDS make_catalogue ${KORVANEL_DIST_DIR}/schema.sql
    COMMENT "Making the empty catalogue to install")

# The desktop's icons are made from the disc picture the window shows.
add_executable(make_icons ${CMAKE_SOURCE_DIR}/tools/make_icons.cpp)
target_link_libraries(make_icons PRIVATE korvanel_platform_widgets)
set(icon_outputs ${KORVANEL_INSTALL_FILES}/icons/${KORVANEL_APP_ID}.svg)
foreach(size IN LISTS KORVANEL_ICON_SIZES)
    list(APPEND icon_outputs ${KORVANEL_INSTALL_FILES}/icons/${KORVANEL_APP_ID}-${size}.png)
endforeach()
add_custom_command(
    OUTPUT ${icon_outputs}
    COMMAND make_icons ${KORVANEL_INSTALL_FILES}/icons ${KORVANEL_APP_ID} ${KORVANEL_ICON_SIZES}
    DEPENDS make_icons
    COMMENT "Making the icons")

# Texts that name the version, the date or the home page.
set(KORVANEL_TOOL_PROVIDED "")
if(TARGET korvanel-tool)
    set(KORVANEL_TOOL_PROVIDED "\n    <binary>korvanel-tool</binary>")
endif()
set(KORVANEL_HOMEPAGE_URL "")
set(KORVANEL_SCREENSHOTS "")
if(KORVANEL_HOMEPAGE)
    set(KORVANEL_HOMEPAGE_URL "  <url type=\"homepage\">${KORVANEL_HOMEPAGE}</url>\n")
    string(CONCAT KORVANEL_SCREENSHOTS "  <screenshots>\n"
        "    <screenshot type=\"default\">\n"
        "      <caption>The main window showing a record</caption>\n"
        "      <image type=\"source\">${KORVANEL_HOMEPAGE}screenshots/main-window.png</image>\n"
        "    </screenshot>\n"
        "  </screenshots>\n")
endif()
configure_file(${KORVANEL_DIST_DIR}/desktop/korvanel.metainfo.xml.in
    ${KORVANEL_INSTALL_FILES}/${KORVANEL_APP_ID}.metainfo.xml @ONLY)
configure_file(${KORVANEL_DIST_DIR}/desktop/korvanel.desktop.in
    ${KORVANEL_INSTALL_FILES}/${KORVANEL_APP_ID}.desktop @ONLY)
set(KORVANEL_MAN_PAGES korvanel)
if(TARGET korvanel-tool)
    list(APPEND KORVANEL_MAN_PAGES korvanel-tool)
endif()
execute_process(COMMAND date -u -R -d "${KORVANEL_RELEASE_DATE} 12:00"
    OUTPUT_VARIABLE KORVANEL_RELEASE_DATE_RFC OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
# Debian wants man pages and changelogs compressed, without a time stamp in them.
set(compressed_outputs ${KORVANEL_INSTALL_FILES}/changelog.gz)
configure_file(${KORVANEL_DIST_DIR}/doc/changelog.in ${KORVANEL_INSTALL_FILES}/changelog @ONLY)
foreach(page IN LISTS KORVANEL_MAN_PAGES)
    configure_file(${KORVANEL_DIST_DIR}/man/${page}.1.in ${KORVANEL_INSTALL_FILES}/${page}.1 @ONLY)
    list(APPEND compressed_outputs ${KORVANEL_INSTALL_FILES}/${page}.1.gz)
endforeach()
foreach(output IN LISTS compressed_outputs)
    string(REGEX REPLACE "\\.gz$" "" input ${output})
    add_custom_command(
        OUTPUT ${output}
        COMMAND gzip -9nkf ${input}
        DEPENDS ${input})
endforeach()

add_custom_target(install_files ALL
    DEPENDS ${KORVANEL_INSTALL_FILES}/korvanel.mdb ${icon_outputs} ${compressed_outputs})

# install_delivered_files(destination component...): the INI file, the template and the
# empty catalogue.
function(install_delivered_files destination)
    install(FILES ${KORVANEL_DIST_DIR}/KORVANEL.INI ${KORVANEL_DIST_DIR}/korvanel.rpt
        ${KORVANEL_INSTALL_FILES}/korvanel.mdb DESTINATION ${destination} ${ARGN})
endfunction()

# The system install: the programs, the defaults each user's folder is seeded from, and what
# the desktop reads.
install(TARGETS korvanel DESTINATION bin)
install_delivered_files(${KORVANEL_DEFAULTS_DESTINATION})
if(TARGET korvanel-tool)
    install(TARGETS korvanel-tool DESTINATION bin)
endif()
install(FILES ${KORVANEL_INSTALL_FILES}/${KORVANEL_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${KORVANEL_INSTALL_FILES}/${KORVANEL_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${KORVANEL_INSTALL_FILES}/icons/${KORVANEL_APP_ID}.svg
    DESTINATION share/icons/hicolor/scalable/apps)
foreach(size IN LISTS KORVANEL_ICON_SIZES)
    install(FILES ${KORVANEL_INSTALL_FILES}/icons/${KORVANEL_APP_ID}-${size}.png
        DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${KORVANEL_APP_ID}.png)
endforeach()
foreach(page IN LISTS KORVANEL_MAN_PAGES)
    install(FILES ${KORVANEL_INSTALL_FILES}/${page}.1.gz DESTINATION share/man/man1)
endforeach()
install(FILES ${KORVANEL_DIST_DIR}/doc/copyright ${KORVANEL_INSTALL_FILES}/changelog.gz
    DESTINATION share/doc/korvanel)

# The .tar.gz holds the program folder alone, with the tool beside the program, to unpack and
# run where it lies; a plain `cmake --install` leaves this component out.
install(TARGETS korvanel DESTINATION . COMPONENT folder EXCLUDE_FROM_ALL)
install_delivered_files(. COMPONENT folder EXCLUDE_FROM_ALL)
if(TARGET korvanel-tool)
    install(TARGETS korvanel-tool DESTINATION . COMPONENT folder EXCLUDE_FROM_ALL)
endif()
