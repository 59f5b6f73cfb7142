# Installs the build into a fresh DESTDIR under /usr, as a package would.
file(REMOVE_RECURSE ${DESTDIR})
set(ENV{DESTDIR} ${DESTDIR})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
    OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
