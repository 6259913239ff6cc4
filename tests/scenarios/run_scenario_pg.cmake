# cmake -DSCRIPT=tavix-script -DPSQL=psql -DTEMPLATE=folder -DDIR=folder -DNAME=name -DSCENARIO=file.tvs
#       -P run_scenario_pg.cmake
# A scenario on the test server: its own copy of the scenario database (tavix_scenarios), dropped
# again afterwards, and its own copy of the folder with a tavix.ini that names the copy.
if("$ENV{TAVIX_TEST_PG}" STREQUAL "")
  message("no test server: TAVIX_TEST_PG is not set")
  return()
endif()
set(server "$ENV{TAVIX_TEST_PG}")
set(db "tavix_s_${NAME}")
execute_process(COMMAND "${PSQL}" -X -q -v ON_ERROR_STOP=1 "${server}"
  -c "SET client_min_messages = warning" -c "DROP DATABASE IF EXISTS ${db}" -c "CREATE DATABASE ${db} TEMPLATE tavix_scenarios STRATEGY FILE_COPY"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the copy ${db} of the scenario database was not made (${status})")
endif()
file(REMOVE_RECURSE "${DIR}")
file(COPY "${TEMPLATE}/" DESTINATION "${DIR}")
file(READ "${DIR}/tavix.ini" ini)
string(REPLACE "dbname=tavix_scenarios" "dbname=${db}" ini "${ini}")
# Every scenario runs as the seat's role (the demo's tavix.ini is a seat's): the statistics
# windows too, with the server's check of the administrator code.
file(WRITE "${DIR}/tavix.ini" "${ini}")
execute_process(COMMAND "${SCRIPT}" "${SCENARIO}" WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status)
execute_process(COMMAND "${PSQL}" -X -q "${server}" -c "SET client_min_messages = warning" -c "DROP DATABASE IF EXISTS ${db}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCENARIO} ended with ${status}")
endif()
