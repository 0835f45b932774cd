# Runs the content builder twice into two scratch folders and requires game.ios and options.ini of both runs
# and the bundle's copies to be byte for byte the same.
file(REMOVE_RECURSE ${WORK})
foreach(run 1 2)
  file(MAKE_DIRECTORY ${WORK}/run${run})
  execute_process(COMMAND ${GEN} ${WORK}/run${run} ${FONT} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "meteorax-content run ${run} failed: ${rc}")
  endif()
endforeach()
foreach(name game.ios options.ini)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/run1/${name} ${WORK}/run2/${name}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "two runs gave different ${name}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/run1/${name} ${BUILT}/${name}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the bundle's ${name} differs from a fresh run")
  endif()
endforeach()
message(STATUS "Meteorax's content is deterministic")
