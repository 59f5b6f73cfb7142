# Stages the program folder. The INI file is the user's configuration and the catalogue holds
# the user's records: both are copied or created only when missing. The report template is a
# program file and follows the delivered one.
file(MAKE_DIRECTORY ${APP_DIR})
if(NOT EXISTS ${APP_DIR}/KORVANEL.INI)
    file(COPY ${DIST_DIR}/KORVANEL.INI DESTINATION ${APP_DIR})
endif()
file(COPY_FILE ${DIST_DIR}/korvanel.rpt ${APP_DIR}/korvanel.rpt ONLY_IF_DIFFERENT)
if(NOT EXISTS ${APP_DIR}/korvanel.mdb)
    execute_process(
        COMMAND ${MAKE_CATALOGUE} ${DIST_DIR}/schema.sql ${APP_DIR}/korvanel.mdb
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "Could not create ${APP_DIR}/korvanel.mdb")
    endif()
endif()
