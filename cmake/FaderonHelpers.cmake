# Shared build helpers.

# Adds every direct sub-folder of the current folder that has a CMakeLists.txt,
# so a new component needs no edit of its parent.
function(faderon_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt
       AND NOT child STREQUAL "tests")
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# faderon_add_test(<name> SOURCES <files...> LIBS <targets...> [DEPENDS <targets...>]
#                  [ENV <VAR=value...>] [GUI])
# DEPENDS names what the test loads at run time (libraries, aid modules, programs).
# A GoogleTest executable registered with CTest. Every test case runs with its own, fresh
# per-user folders under the build tree, and window tests run offscreen.
function(faderon_add_test name)
  if(NOT FADERON_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI" "" "SOURCES;LIBS;DEPENDS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  # Test cases of one executable run in parallel, so each case gets its own folders:
  # @HOME@ is replaced per case by the script below, which runs after test discovery
  # (a list-valued property does not survive gtest_discover_tests' PROPERTIES).
  set(root ${CMAKE_BINARY_DIR}/testhome/${name})
  set(env
      "HOME=@HOME@"
      "XDG_CONFIG_HOME=@HOME@/config"
      "XDG_DATA_HOME=@HOME@/data"
      "FADERON_TEST_TMP=@HOME@/tmp"
      "FADERON_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
      "FADERON_BIN_DIR=${CMAKE_BINARY_DIR}/bin"
      "QT_QPA_PLATFORM=offscreen"
      "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/.ci/lsan.supp:print_suppressions=0"
      ${T_ENV})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300)
  set(env_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${env_script}
       "foreach(t IN LISTS ${name}_TESTS)\n"
       "  string(MAKE_C_IDENTIFIER \"\${t}\" id)\n"
       "  set(home \"${root}/\${id}\")\n"
       "  file(REMOVE_RECURSE \"\${home}\")\n"
       "  file(MAKE_DIRECTORY \"\${home}/config\" \"\${home}/data\" \"\${home}/tmp\")\n"
       "  set(env [==[${env}]==])\n"
       "  string(REPLACE \"@HOME@\" \"\${home}\" env \"\${env}\")\n"
       "  set_tests_properties(\"\${t}\" PROPERTIES ENVIRONMENT \"\${env}\")\n"
       "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${env_script})
endfunction()

# faderon_add_bench(<name> SOURCES <files...> LIBS <targets...> [DEPENDS <targets...>])
function(faderon_add_bench name)
  if(NOT FADERON_BENCH OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  if(B_DEPENDS)
    add_dependencies(${name} ${B_DEPENDS})
  endif()
endfunction()

