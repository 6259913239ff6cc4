# cmake -DADMIN=tavix-admin -DDIR=folder -P make_demo.cmake
# A fresh demo store for the scenarios: the folder is emptied, then tavix-admin fills it.
if(NOT ADMIN OR NOT DIR)
  message(FATAL_ERROR "make_demo.cmake: ADMIN and DIR must be set")
endif()
file(REMOVE_RECURSE "${DIR}")
execute_process(COMMAND "${ADMIN}" init-demo "${DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tavix-admin init-demo ${DIR} ended with ${status}")
endif()
