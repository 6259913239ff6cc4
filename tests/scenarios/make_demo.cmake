# cmake -DADMIN=tavix-admin -DDIR=folder -DFIXTURE=fixture.sql -P make_demo.cmake
# The store every scenario starts from: the demo (its deadlines those of the day its rows are written
# for, which the scenarios' dates follow), and the rows the scenarios need beside it.
if(NOT ADMIN OR NOT DIR)
  message(FATAL_ERROR "make_demo.cmake: ADMIN and DIR must be set")
endif()
file(REMOVE_RECURSE "${DIR}")
execute_process(COMMAND "${ADMIN}" init-demo "${DIR}" --dates-from 2026-09-01 RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tavix-admin init-demo ${DIR} ended with ${status}")
endif()
# The scenarios know the administrator's code; it goes in on standard input, as an administrator's would.
file(WRITE "${DIR}.code" "2468\n")
execute_process(COMMAND "${ADMIN}" set-admin-code --config "${DIR}/tavix.ini" INPUT_FILE "${DIR}.code"
  RESULT_VARIABLE status OUTPUT_QUIET)
file(REMOVE "${DIR}.code")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tavix-admin set-admin-code ended with ${status}")
endif()
if(FIXTURE)
  execute_process(COMMAND "${ADMIN}" run-sql --config "${DIR}/tavix.ini" "${FIXTURE}" RESULT_VARIABLE status OUTPUT_QUIET)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "tavix-admin run-sql ${FIXTURE} ended with ${status}")
  endif()
endif()
