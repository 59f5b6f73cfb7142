# Installing and packaging. The install tests work on an install into a DESTDIR of the build
# folder, made once by the fixture below; the package test builds the Debian package itself.
set(KORVANEL_TEST_DESTDIR ${CMAKE_BINARY_DIR}/install-test)

add_test(NAME install_into_destdir
    COMMAND ${CMAKE_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DDESTDIR=${KORVANEL_TEST_DESTDIR}
        -P ${CMAKE_CURRENT_LIST_DIR}/install_into_destdir.cmake)
set_tests_properties(install_into_destdir PROPERTIES FIXTURES_SETUP korvanel_installed)

add_test(NAME install_validators
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/validate.sh ${KORVANEL_TEST_DESTDIR}/usr)
set_tests_properties(install_validators PROPERTIES FIXTURES_REQUIRED korvanel_installed)

korvanel_gui_test(test_install_icons)
korvanel_x11_test(test_install_x11)
foreach(test IN ITEMS test_install_icons test_install_x11)
    target_compile_definitions(${test} PRIVATE KORVANEL_INSTALLED="${KORVANEL_TEST_DESTDIR}"
        KORVANEL_APP_ID="${KORVANEL_APP_ID}")
    set_tests_properties(${test} PROPERTIES FIXTURES_REQUIRED korvanel_installed)
endforeach()

add_test(NAME package_contents
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/package_contents.sh ${CMAKE_BINARY_DIR}
        ${CMAKE_BINARY_DIR}/package-test ${PROJECT_VERSION} ${KORVANEL_APP_ID})

add_test(NAME install_wayland_app_id
    COMMAND ${CMAKE_CURRENT_LIST_DIR}/wayland_app_id.sh ${KORVANEL_TEST_DESTDIR}/usr
        ${KORVANEL_APP_ID})
set_tests_properties(install_wayland_app_id PROPERTIES FIXTURES_REQUIRED korvanel_installed
    SKIP_RETURN_CODE 77)
