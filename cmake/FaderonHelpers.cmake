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
#                  [ENV <VAR=value...>] [SHARDS <n>] [GUI])
# DEPENDS names what the test loads at run time (libraries, aid modules, programs).
# A GoogleTest program registered with CTest as one test (or SHARDS tests, each with its share
# of the cases). Its main (test_main.cpp) runs every case in a process of its own with fresh
# per-user folders; window tests run offscreen, and pauses take no time (the virtual clock)
# unless ENV sets FADERON_CLOCK ("real" for tests that talk to a device over a serial line).
function(faderon_add_test name)
  if(NOT FADERON_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI" "SHARDS" "SOURCES;LIBS;DEPENDS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} faderon_test_main Threads::Threads)
  # Test code itself is compiled unoptimised (still with the sanitizers): its assertion
  # macros cost far more to optimise than they gain, and what it tests is built as configured.
  target_compile_options(${name} PRIVATE -O0)
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  if(NOT "${T_ENV}" MATCHES "FADERON_CLOCK=")
    list(PREPEND T_ENV FADERON_CLOCK=virtual)
  endif()
  math(EXPR last "${T_SHARDS} - 1")
  foreach(shard RANGE ${last})
    set(test ${name})
    if(T_SHARDS GREATER 1)
      set(test ${name}.${shard})
    endif()
    set(home ${CMAKE_BINARY_DIR}/testhome/${test})
    add_test(NAME ${test} COMMAND ${name})
    set_tests_properties(${test} PROPERTIES TIMEOUT 3600 ENVIRONMENT
        "HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;FADERON_TEST_TMP=${home}/tmp;FADERON_SOURCE_DIR=${CMAKE_SOURCE_DIR};FADERON_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/.ci/lsan.supp:print_suppressions=0;GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard};${T_ENV}")
  endforeach()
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

