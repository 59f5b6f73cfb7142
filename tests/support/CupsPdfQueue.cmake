# The printing test prints on a private CUPS service with a cups-pdf queue as the default
# printer. ctest starts it before the test and stops it afterwards; the folder and the queue
# are named after the build folder, so that two builds on one machine do not meet.
string(MD5 korvanel_cups_hash "${CMAKE_BINARY_DIR}")
string(SUBSTRING "${korvanel_cups_hash}" 0 10 korvanel_cups_hash)
set(KORVANEL_CUPS_DIR /tmp/korvanel-cups-${korvanel_cups_hash})
set(KORVANEL_CUPS_QUEUE korvanel-pdf-${korvanel_cups_hash})
set(korvanel_cups_script ${CMAKE_CURRENT_LIST_DIR}/cups-pdf-queue.sh)

add_test(NAME cups_pdf_queue_start
         COMMAND bash ${korvanel_cups_script} start ${KORVANEL_CUPS_DIR} ${KORVANEL_CUPS_QUEUE})
add_test(NAME cups_pdf_queue_stop
         COMMAND bash ${korvanel_cups_script} stop ${KORVANEL_CUPS_DIR} ${KORVANEL_CUPS_QUEUE})
set_tests_properties(cups_pdf_queue_start PROPERTIES FIXTURES_SETUP cups_pdf_queue)

# korvanel_without_user_printers(test): the user's own printer choices (~/.cups/lpoptions,
# LPDEST, PRINTER) would name another default printer; the test sees a home of its own instead.
function(korvanel_without_user_printers test)
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "HOME=${KORVANEL_CUPS_DIR}/home")
    set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT_MODIFICATION
                 "LPDEST=unset:" "PRINTER=unset:")
endfunction()
korvanel_without_user_printers(cups_pdf_queue_start)
korvanel_without_user_printers(test_reportprint)
set_tests_properties(cups_pdf_queue_stop PROPERTIES FIXTURES_CLEANUP cups_pdf_queue)
set_tests_properties(test_reportprint PROPERTIES FIXTURES_REQUIRED cups_pdf_queue)
set_property(TEST test_reportprint APPEND PROPERTY ENVIRONMENT
             "CUPS_SERVER=${KORVANEL_CUPS_DIR}/cups.sock"
             "KORVANEL_CUPS_DIR=${KORVANEL_CUPS_DIR}"
             "KORVANEL_CUPS_QUEUE=${KORVANEL_CUPS_QUEUE}")
target_link_libraries(test_reportprint PRIVATE Cups::Cups)
