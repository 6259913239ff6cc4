# cmake -DSCRIPT=tavix-script -DTEMPLATE=folder -DDIR=folder -DSCENARIO=file.tvs -P run_scenario.cmake
# Each scenario runs in a copy of its own of the scenario store, so that what one writes no other sees.
file(REMOVE_RECURSE "${DIR}")
file(COPY "${TEMPLATE}/" DESTINATION "${DIR}")
execute_process(COMMAND "${SCRIPT}" "${SCENARIO}" WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${SCENARIO} ended with ${status}")
endif()
