# cmake -DADMIN=tavix-admin -DPSQL=psql -DDIR=folder -DFIXTURE=fixture.sql -P make_demo_pg.cmake
# The scenario store on the test server (TAVIX_TEST_PG): the database tavix_scenarios with the demo
# and the scenarios' rows, from which every scenario's database is copied; DIR holds the demo's
# working folder and a tavix.ini that names the server.
if(NOT ADMIN OR NOT DIR OR NOT PSQL)
  message(FATAL_ERROR "make_demo_pg.cmake: ADMIN, PSQL and DIR must be set")
endif()
if("$ENV{TAVIX_TEST_PG}" STREQUAL "")
  message("no test server: TAVIX_TEST_PG is not set")
  return()
endif()
set(server "$ENV{TAVIX_TEST_PG}")
execute_process(COMMAND "${PSQL}" -X -q -v ON_ERROR_STOP=1 "${server}" -c "SET client_min_messages = warning"
  -c "DROP DATABASE IF EXISTS tavix_scenarios" -c "CREATE DATABASE tavix_scenarios" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the scenario database tavix_scenarios was not made (${status})")
endif()
file(REMOVE_RECURSE "${DIR}")
file(MAKE_DIRECTORY "${DIR}")
# The server's settings as a tavix.ini names them.
string(REGEX REPLACE "dbname=[^ ]*" "dbname=tavix_scenarios" server "${server}")
string(REPLACE " " "\n" keys "${server}")
file(WRITE "${DIR}/../server.ini" "[store]\nengine=postgresql\n${keys}\n")
execute_process(COMMAND "${ADMIN}" init-demo "${DIR}" --config "${DIR}/../server.ini" --dates-from 2026-09-01 RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tavix-admin init-demo ${DIR} --config ended with ${status}")
endif()
# The code's hash goes onto the server (the owner's settings); the scenarios' gate waits by the
# window's clock, not the server's, so the server's own slowing down is off in this store.
file(WRITE "${DIR}.code" "2468\n")
execute_process(COMMAND "${ADMIN}" set-admin-code --config "${DIR}/../server.ini" INPUT_FILE "${DIR}.code"
  RESULT_VARIABLE status OUTPUT_QUIET)
if(status EQUAL 0)
  execute_process(COMMAND "${PSQL}" -X -q -v ON_ERROR_STOP=1 "${server}" -c "UPDATE tavix_secret SET wait_scale = 0"
    RESULT_VARIABLE status OUTPUT_QUIET)
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tavix-admin set-admin-code ended with ${status}")
endif()
if(FIXTURE)
  # The demo's tavix.ini is a seat's, whose role changes no table: the rows go in as the owner.
  execute_process(COMMAND "${ADMIN}" run-sql --config "${DIR}/../server.ini" "${FIXTURE}" RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tavix-admin run-sql ${FIXTURE} ended with ${status}")
  endif()
endif()
