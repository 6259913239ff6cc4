# cmake -DSCRIPT=tavix-script -DTEMPLATE=folder -DDIR=folder -DSCENARIO=file.tvs -P run_scenario.cmake
# Each scenario runs in a copy of its own of the scenario store, so that what one writes no other sees.
# A scenario X.tvs with a file X.after.tvs beside it goes on there: the program is started again on
# the same store after the first run ended (as after a crash or a closed program).
file(REMOVE_RECURSE "${DIR}")
file(COPY "${TEMPLATE}/" DESTINATION "${DIR}")
# -DPALETTE=contrast: the copy's tavix.ini asks for that palette.
if(DEFINED PALETTE)
  file(APPEND "${DIR}/tavix.ini" "\n[display]\npalette=${PALETTE}\n")
endif()
string(REGEX REPLACE "\\.tvs$" ".after.tvs" after "${SCENARIO}")
set(parts "${SCENARIO}")
if(EXISTS "${after}")
  list(APPEND parts "${after}")
endif()
foreach(part IN LISTS parts)
  execute_process(COMMAND "${SCRIPT}" "${part}" WORKING_DIRECTORY "${DIR}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${part} ended with ${status}")
  endif()
endforeach()
