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
#                  [ENV <VAR=value...>] [SHARDS <n>] [COST <n>] [GUI])
# DEPENDS names what the test loads at run time (libraries, aid modules, programs).
# A GoogleTest program registered with CTest as one test (or SHARDS tests, each with its share
# of the cases). Its main (test_main.cpp) runs every case in a process of its own with fresh
# per-user folders; window tests run offscreen, and pauses take no time (the virtual clock)
# unless ENV sets FADERON_CLOCK ("real" for tests that talk to a device over a serial line).
# COST (CTest's cost, per share): parallel runs start the costliest tests first, so that a long
# one does not run alone at the end.
function(faderon_add_test name)
  if(NOT FADERON_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "GUI" "SHARDS;COST" "SOURCES;LIBS;DEPENDS;ENV" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} faderon_test_main Threads::Threads)
  # Test code itself is compiled unoptimised (still with the sanitizers): its assertion
  # macros cost far more to optimise than they gain, and what it tests is built as configured.
  target_compile_options(${name} PRIVATE -O0)
  set_target_properties(${name} PROPERTIES FADERON_TEST ON)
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
        "HOME=${home};FADERON_TEST_HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;FADERON_TEST_TMP=${home}/tmp;FADERON_SOURCE_DIR=${CMAKE_SOURCE_DIR};FADERON_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/.ci/lsan.supp:print_suppressions=0;GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard};${T_ENV}")
    if(T_COST)
      set_tests_properties(${test} PROPERTIES COST ${T_COST})
    endif()
  endforeach()
endfunction()

# faderon_add_bench(<name> SOURCES <files...> LIBS <targets...> [DEPENDS <targets...>])
function(faderon_add_bench name)
  if(NOT FADERON_BENCH OR NOT benchmark_FOUND)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  set_target_properties(${name} PROPERTIES FADERON_BENCHMARK ON)
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main Threads::Threads)
  if(B_DEPENDS)
    add_dependencies(${name} ${B_DEPENDS})
  endif()
endfunction()

# The syntax-only check (FADERON_SYNTAX_ONLY) parses the Qt, GoogleTest and standard headers
# once per target, in a precompiled header, instead of once per file: for every target of two
# or more C++ files. Only outside headers go into it, so every header of the project is still
# checked in every file that includes it. The precompiled header itself is generated, so such a
# target's files take -fsyntax-only one by one. Clang only.
function(faderon_precompile_outside_headers dir)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    faderon_precompile_outside_headers(${sub})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(bench ${target} FADERON_BENCHMARK)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       OR bench)
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(cxx_sources ${sources})
    list(FILTER cxx_sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH cxx_sources count)
    if(count LESS 2)
      continue()
    endif()
    # Qt Widgets and GoogleTest users, known by what those packages add to their compiles.
    set(defs "$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>")
    set(opts "$<TARGET_PROPERTY:${target},COMPILE_OPTIONS>")
    target_precompile_headers(${target} PRIVATE
      <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional> <string>
      <vector>
      # Header names in a generator expression: $<ANGLE-R> stands for their closing '>'.
      "$<$<IN_LIST:QT_WIDGETS_LIB,${defs}>:<QApplication$<ANGLE-R>;<QWidget$<ANGLE-R>;<QString$<ANGLE-R>;<QPainter$<ANGLE-R>>"
      "$<$<IN_LIST:-DGTEST_HAS_PTHREAD=1,${opts}>:<gtest/gtest.h$<ANGLE-R>;<gmock/gmock.h$<ANGLE-R>>")
    set_target_properties(${target} PROPERTIES FADERON_PRECOMPILED ON)
    # No time stamp in the precompiled header: ccache can then cache the files that use it.
    target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
    get_target_property(source_dir ${target} SOURCE_DIR)
    list(TRANSFORM sources PREPEND ${source_dir}/ REGEX "^[^/]")
    set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
                 -fsyntax-only)
  endforeach()
endfunction()

# Sets <out> to the targets whose compile settings reach <target> through what it links: its
# own link libraries, and the interface link libraries of those, but not what a static
# library links only ($<LINK_ONLY:...>).
function(faderon_usage_closure target out)
  set(closure)
  get_target_property(queue ${target} LINK_LIBRARIES)
  while(queue)
    list(POP_FRONT queue lib)
    if(lib MATCHES "^\\$<LINK_ONLY:" OR NOT TARGET "${lib}" OR lib IN_LIST closure)
      continue()
    endif()
    list(APPEND closure ${lib})
    get_target_property(more ${lib} INTERFACE_LINK_LIBRARIES)
    if(more)
      list(APPEND queue ${more})
    endif()
  endwhile()
  set(${out} ${closure} PARENT_SCOPE)
endfunction()

# The g++ build parses the Qt and GoogleTest headers once per kind of target instead of once
# per file: the targets that use them with the same compile flags share one precompiled header
# (test programs with Qt, test programs without, Qt Widgets libraries and programs), made once
# by a target of its own (faderon_outside_headers_<kind>). Only those outside headers go into
# it, so every header of the project is still checked in every file that includes it; targets
# that use neither (most libraries) compile as they are, and g++ finds a standard include they
# lack. A file whose flags differ from its kind's (a -D a Qt or GoogleTest header reads, another
# -O or -fPIC) fails with -Winvalid-pch. The headers are named on the compiler's command line
# (-include), which ccache needs to cache the files that use them.
function(faderon_share_outside_headers dir)
  faderon_collect_compiled_targets(${dir} targets)
  set(kinds)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    faderon_usage_closure(${target} closure)
    set(qt OFF)
    set(gtest OFF)
    if(Qt6::Widgets IN_LIST closure)
      set(qt ON)
    endif()
    if(GTest::gtest IN_LIST closure OR GTest::gmock IN_LIST closure)
      set(gtest ON)
    endif()
    if(NOT qt AND NOT gtest)
      continue()
    endif()
    # Flags that change what the outside headers define: -O0 for test code, -fPIE for a
    # program without Qt (Qt's users all compile with -fPIC).
    get_target_property(test ${target} FADERON_TEST)
    set(kind)
    if(test)
      string(APPEND kind test_)
    endif()
    if(qt)
      string(APPEND kind qt_)
    endif()
    if(gtest)
      string(APPEND kind gtest_)
    endif()
    if(type STREQUAL "EXECUTABLE" AND NOT qt)
      string(APPEND kind program)
    else()
      string(APPEND kind pic)
    endif()
    if(NOT kind IN_LIST kinds)
      list(APPEND kinds ${kind})
      set(members_${kind})
      set(files_${kind} 0)
      set(qt_${kind} ${qt})
      set(gtest_${kind} ${gtest})
      set(test_${kind} ${test})
    endif()
    list(APPEND members_${kind} ${target})
    get_target_property(sources ${target} SOURCES)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    list(LENGTH sources count)
    math(EXPR files_${kind} "${files_${kind}} + ${count}")
  endforeach()
  foreach(kind ${kinds})
    # Making the header costs as much as compiling several files.
    if(files_${kind} LESS 8)
      continue()
    endif()
    set(holder faderon_outside_headers_${kind})
    if(kind MATCHES "program$")
      add_executable(${holder} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/outside_headers.cpp)
    else()
      add_library(${holder} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/outside_headers.cpp)
    endif()
    set(headers)
    if(qt_${kind})
      target_link_libraries(${holder} PRIVATE Qt6::Widgets)
      list(APPEND headers <QApplication> <QWidget> <QString> <QPainter>)
    endif()
    if(gtest_${kind})
      target_link_libraries(${holder} PRIVATE GTest::gtest GTest::gmock)
      list(APPEND headers <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    if(test_${kind})
      target_compile_options(${holder} PRIVATE -O0)
    endif()
    list(TRANSFORM headers REPLACE "^<(.*)>$" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
    target_precompile_headers(${holder} PRIVATE ${headers})
    foreach(target ${members_${kind}})
      target_precompile_headers(${target} REUSE_FROM ${holder})
    endforeach()
  endforeach()
endfunction()

# Sets <out> to every target below <dir> that compiles C or C++ files, benchmarks excepted.
function(faderon_collect_compiled_targets dir out)
  set(found)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    faderon_collect_compiled_targets(${sub} below)
    list(APPEND found ${below})
  endforeach()
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(bench ${target} FADERON_BENCHMARK)
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
       AND NOT bench)
      list(APPEND found ${target})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
