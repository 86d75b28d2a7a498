# A test program started by hand (not by CTest) leaves the home it was started with alone, and
# the home the password file names, even with a relative TMPDIR; the home it makes for itself
# in TMPDIR is gone when it ends. FILTER names one case, which writes into the home.
# cmake -DPROGRAM=<test program> -DFILTER=<case> -DHOME_DIR=<folder> -DLSAN=<options> -P check_home_kept.cmake
file(REMOVE_RECURSE "${HOME_DIR}")
file(MAKE_DIRECTORY "${HOME_DIR}/work/tmp")
file(WRITE "${HOME_DIR}/kept" "the user's own")

# What the case would write into the password file's home, were its own home ignored.
execute_process(COMMAND id -u OUTPUT_VARIABLE uid OUTPUT_STRIP_TRAILING_WHITESPACE)
execute_process(COMMAND getent passwd "${uid}" OUTPUT_VARIABLE entry OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE ":" ";" fields "${entry}")
list(LENGTH fields nfields)
# The settings files a case of the program leaves there, each with its time of change.
function(settings_files_in home out)
  file(GLOB files "${home}/.config/SettingsTest_*.ini")
  set(stamped "")
  foreach(f IN LISTS files)
    file(TIMESTAMP "${f}" t "%s")
    list(APPEND stamped "${f}=${t}")
  endforeach()
  set(${out} "${stamped}" PARENT_SCOPE)
endfunction()
if(nfields GREATER 5)
  list(GET fields 5 pwhome)
  settings_files_in("${pwhome}" before)
endif()

# Runs the program as by hand in ${HOME_DIR}/work with the TMPDIR given: result and output.
function(run_by_hand tmpdir)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -E env --unset=FADERON_TEST_HOME --unset=FADERON_TEST_TMP
            --unset=XDG_CONFIG_HOME --unset=XDG_DATA_HOME "HOME=${HOME_DIR}" "TMPDIR=${tmpdir}"
            "GTEST_FILTER=${FILTER}" "LSAN_OPTIONS=${LSAN}" "${PROGRAM}"
    WORKING_DIRECTORY "${HOME_DIR}/work"
    RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE o)
  set(result "${r}" PARENT_SCOPE)
  set(output "${o}" PARENT_SCOPE)
endfunction()

run_by_hand(tmp)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} failed (${result}):\n${output}")
endif()
if(NOT output MATCHES "\\[==========\\] 1 tests ran\\.")
  message(FATAL_ERROR "${FILTER} did not run as the one case:\n${output}")
endif()
# Its home is made in TMPDIR, relative to the folder it starts in: a TMPDIR that names a file
# is refused before any case runs.
run_by_hand(../kept)
if(result EQUAL 0 OR NOT output MATCHES "mkdtemp: " OR output MATCHES "tests ran")
  message(FATAL_ERROR "${PROGRAM} did not make its home in TMPDIR (../kept, a file):\n${output}")
endif()
if(NOT EXISTS "${HOME_DIR}/kept")
  message(FATAL_ERROR "${PROGRAM} emptied the home it was started with (${HOME_DIR})")
endif()
file(GLOB left "${HOME_DIR}/*")
if(NOT left STREQUAL "${HOME_DIR}/kept;${HOME_DIR}/work")
  message(FATAL_ERROR "${PROGRAM} wrote into the home it was started with: ${left}")
endif()
file(GLOB_RECURSE stayed LIST_DIRECTORIES true "${HOME_DIR}/work/*")
if(NOT stayed STREQUAL "${HOME_DIR}/work/tmp")
  message(FATAL_ERROR "${PROGRAM} left its own home behind: ${stayed}")
endif()
if(DEFINED pwhome)
  settings_files_in("${pwhome}" after)
  if(NOT after STREQUAL before)
    message(FATAL_ERROR "${PROGRAM} wrote into ${pwhome}/.config: ${after}")
  endif()
endif()
file(REMOVE_RECURSE "${HOME_DIR}")
