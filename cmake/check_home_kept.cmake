# A test program started by hand (not by CTest) leaves the home it was started with alone:
# cmake -DPROGRAM=<test program> -DFILTER=<case> -DHOME_DIR=<folder> -DLSAN=<options> -P check_home_kept.cmake
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}")
file(WRITE "${HOME_DIR}/kept" "the user's own")
execute_process(
  COMMAND "${CMAKE_COMMAND}" -E env --unset=FADERON_TEST_HOME --unset=FADERON_TEST_TMP
          --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME "HOME=${HOME_DIR}" "GTEST_FILTER=${FILTER}"
          "LSAN_OPTIONS=${LSAN}" "${PROGRAM}"
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${result}):\n${output}")
endif()
if(NOT EXISTS "${HOME_DIR}/kept")
  message(FATAL_ERROR "${PROGRAM} emptied the home it was started with (${HOME_DIR})")
endif()
file(GLOB left "${HOME_DIR}/*")
list(LENGTH left count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "${PROGRAM} wrote into the home it was started with: ${left}")
endif()
file(REMOVE_RECURSE "${HOME_DIR}")
