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
# The cases that skip are listed with their reasons in <build>/skipped/<test> (scripts/test
# shows them).
# COST (CTest's cost, per share): parallel runs start the costliest tests first, so that a long
# one does not run alone at the end. A test on the virtual clock keeps a processor busy and
# takes two of CTest's slots, one on the real clock mostly waits and takes one: scripts/test
# gives CTest two slots per job and one more, so real-clock tests run beside as many busy ones
# as there are jobs.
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
        "HOME=${home};FADERON_TEST_HOME=${home};XDG_CONFIG_HOME=${home}/config;XDG_DATA_HOME=${home}/data;FADERON_TEST_TMP=${home}/tmp;FADERON_TEST_SKIPS=${CMAKE_BINARY_DIR}/skipped/${test};FADERON_SOURCE_DIR=${CMAKE_SOURCE_DIR};FADERON_BIN_DIR=${CMAKE_BINARY_DIR}/bin;QT_QPA_PLATFORM=offscreen;LSAN_OPTIONS=${FADERON_LSAN_OPTIONS};GTEST_TOTAL_SHARDS=${T_SHARDS};GTEST_SHARD_INDEX=${shard};${T_ENV}")
    if(T_COST)
      set_tests_properties(${test} PROPERTIES COST ${T_COST})
    endif()
    if(NOT "${T_ENV}" MATCHES "FADERON_CLOCK=real")
      set_tests_properties(${test} PROPERTIES PROCESSORS 2)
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

# The Qt and GoogleTest headers are parsed once per kind of target instead of once per file:
# the targets that use them with the same flags that matter to a precompiled header (test code
# is -O0, a program without Qt -fPIE, the rest -fPIC) share one (test programs with Qt, test
# programs without, Qt Widgets libraries and programs), made once by a target of its own
# (faderon_outside_headers_<kind>). Only outside headers go into it, so every header of the
# project is still checked in every file that includes it.
# - g++ (faderon_share_outside_headers): a kind's files name the header as `-include
#   cmake_pch.hxx` and find it, and g++ its precompiled form, through `-iquote <its folder>`.
#   The compile database then serves clang tools: clang finds no precompiled header beside a
#   name that is not a path and parses the header itself (a path, as target_precompile_headers
#   writes, makes clang try the g++ file: "input is not a PCH file"). Targets that use neither
#   (most libraries) compile as they are, and g++ finds a standard include they lack. A file
#   whose flags differ from its kind's (a -D a Qt or GoogleTest header reads, another -O or
#   -fPIC) fails with -Winvalid-pch. ccache, which does not see a header found that way, hashes
#   the precompiled header's checksum (cmake_pch.hxx.gch.sum) into each file that uses it.
# - The syntax-only check (FADERON_SYNTAX_ONLY, clang; faderon_precompile_outside_headers): the
#   shared header holds the standard headers too, and the targets that use neither Qt nor
#   GoogleTest share one of the standard headers by kind as well. A target that makes a
#   precompiled header generates it, so its files take -fsyntax-only one by one.
function(faderon_share_outside_headers dir)
  faderon_outside_header_kinds(${dir} GNU)
endfunction()

function(faderon_precompile_outside_headers dir)
  faderon_outside_header_kinds(${dir} SYNTAX_ONLY)
endfunction()

# Precompiled outside headers per kind of target (see above); <mode> is GNU or SYNTAX_ONLY.
# The C++ source files of a target, as the target names them.
function(faderon_cpp_sources target out)
  get_target_property(sources ${target} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(faderon_outside_header_kinds dir mode)
  faderon_collect_compiled_targets(${dir} targets)
  set(std_headers <algorithm> <array> <cstdint> <cstring> <functional> <map> <memory> <optional>
      <string> <vector>)
  set(kinds)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(bench ${target} FADERON_BENCHMARK)
    if(bench AND mode STREQUAL "GNU")
      continue()
    endif()
    faderon_usage_closure(${target} closure)
    set(qt OFF)
    set(gtest OFF)
    if(Qt6::Widgets IN_LIST closure)
      set(qt ON)
    endif()
    if(GTest::gtest IN_LIST closure OR GTest::gmock IN_LIST closure)
      set(gtest ON)
    endif()
    if(NOT qt AND NOT gtest AND mode STREQUAL "GNU")
      continue()
    endif()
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
    if(NOT qt AND NOT gtest)
      string(APPEND kind plain_)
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
    faderon_cpp_sources(${target} sources)
    list(LENGTH sources count)
    if(count EQUAL 0)
      continue()
    endif()
    list(APPEND members_${kind} ${target})
    math(EXPR files_${kind} "${files_${kind}} + ${count}")
  endforeach()
  # Making the header costs as much as compiling several files (g++), or as parsing its
  # headers for a few (clang -fsyntax-only).
  set(least 8)
  set(headers)
  if(mode STREQUAL "SYNTAX_ONLY")
    set(least 2)
    set(headers ${std_headers})
  endif()
  set(shared)
  foreach(kind ${kinds})
    if(files_${kind} LESS least)
      continue()
    endif()
    set(holder faderon_outside_headers_${kind})
    if(kind MATCHES "program$")
      add_executable(${holder} EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/outside_headers.cpp)
    else()
      add_library(${holder} OBJECT EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/cmake/outside_headers.cpp)
    endif()
    set(kind_headers ${headers})
    if(qt_${kind})
      target_link_libraries(${holder} PRIVATE Qt6::Widgets)
      list(APPEND kind_headers <QApplication> <QWidget> <QString> <QPainter>)
    endif()
    if(gtest_${kind})
      target_link_libraries(${holder} PRIVATE GTest::gtest GTest::gmock)
      list(APPEND kind_headers <gtest/gtest.h> <gmock/gmock.h>)
    endif()
    if(test_${kind})
      target_compile_options(${holder} PRIVATE -O0)
    endif()
    list(TRANSFORM kind_headers REPLACE "^<(.*)>$" "$<$<COMPILE_LANGUAGE:CXX>:<\\1$<ANGLE-R>>")
    target_precompile_headers(${holder} PRIVATE ${kind_headers})
    if(mode STREQUAL "SYNTAX_ONLY")
      faderon_generate_precompiled_header(${holder})
      foreach(target ${members_${kind}})
        target_precompile_headers(${target} REUSE_FROM ${holder})
      endforeach()
    else()
      # Where target_precompile_headers puts the header of a target of this folder.
      set(folder ${CMAKE_CURRENT_BINARY_DIR}/CMakeFiles/${holder}.dir)
      # ccache does not see a header found through -iquote: it hashes the precompiled header's
      # checksum instead, so a changed Qt or GoogleTest header is not taken from the cache.
      set(sum ${folder}/cmake_pch.hxx.gch.sum)
      add_custom_command(OUTPUT ${sum}
        COMMAND ${CMAKE_COMMAND} -DIN=${folder}/cmake_pch.hxx.gch -DOUT=${sum}
                -P ${CMAKE_SOURCE_DIR}/cmake/checksum_file.cmake
        DEPENDS ${folder}/cmake_pch.hxx.gch VERBATIM)
      add_custom_target(${holder}_sum DEPENDS ${sum})
      add_dependencies(${holder}_sum ${holder})
      set(launcher ${CMAKE_CXX_COMPILER_LAUNCHER})
      if(launcher MATCHES "ccache")
        list(TRANSFORM launcher REPLACE "^CCACHE_BASEDIR=" "CCACHE_EXTRAFILES=${sum};CCACHE_BASEDIR=")
      endif()
      foreach(target ${members_${kind}})
        add_dependencies(${target} ${holder}_sum)
        set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER "${launcher}")
        target_compile_options(${target} PRIVATE
          "$<$<COMPILE_LANGUAGE:CXX>:-Winvalid-pch;-iquote${folder};SHELL:-include cmake_pch.hxx>")
        # Each file is made again when the header is (a file two targets compile waits for
        # both headers).
        faderon_cpp_sources(${target} sources)
        get_target_property(source_dir ${target} SOURCE_DIR)
        list(TRANSFORM sources PREPEND ${source_dir}/ REGEX "^[^/]")
        set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY OBJECT_DEPENDS
                     ${sum})
      endforeach()
    endif()
    list(APPEND shared ${members_${kind}})
  endforeach()
  if(NOT mode STREQUAL "SYNTAX_ONLY")
    return()
  endif()
  foreach(target ${targets})
    if(target IN_LIST shared)
      continue()
    endif()
    faderon_cpp_sources(${target} sources)
    list(LENGTH sources count)
    if(count LESS 2)
      continue()
    endif()
    target_precompile_headers(${target} PRIVATE ${std_headers})
    faderon_generate_precompiled_header(${target})
  endforeach()
endfunction()

# A target that makes a precompiled header in the syntax-only check: the header is generated
# (no -fsyntax-only for the target), each of its files is checked only.
function(faderon_generate_precompiled_header target)
  set_target_properties(${target} PROPERTIES FADERON_PRECOMPILED ON)
  # No time stamp in the precompiled header: ccache can then cache the files that use it.
  target_compile_options(${target} PRIVATE "SHELL:-Xclang -fno-pch-timestamp")
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  list(TRANSFORM sources PREPEND ${source_dir}/ REGEX "^[^/]")
  set_property(SOURCE ${sources} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS
               -fsyntax-only)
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

# Sets <out> to every target below <dir> that compiles C or C++ files.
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
    if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
