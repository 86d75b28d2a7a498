# The tree builds and its tests pass from a folder whose name holds a space and a quote: the
# tree, reached through a link so named, is configured with the build's own settings in a
# folder so named (the window programs left out); there a shared library (linked with the
# version script, which then keeps its C++ symbols local) and the test support's tests are
# built, and CTest runs those (the runner, the per-case folders, the sanitizers' options).
# Run by CTest:
# cmake -DSOURCE=<tree> -DOUTER=<its build folder> -DWORK=<folder> -P check_any_folder.cmake
set(odd "${WORK}/a b'c")
# The link first, so that no removal follows it into the tree.
file(REMOVE "${odd}/checkout")
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${odd}")
file(CREATE_LINK "${SOURCE}" "${odd}/checkout" SYMBOLIC)
set(build "${odd}/build")

# The settings of the build this check belongs to, as its cache holds them.
file(STRINGS "${OUTER}/CMakeCache.txt" cache REGEX "^[A-Za-z_]+:[A-Z]+=")
set(settings)
foreach(line IN LISTS cache)
  if(line MATCHES "^CMAKE_GENERATOR:[A-Z]+=(.*)$")
    list(APPEND settings -G "${CMAKE_MATCH_1}")
  elseif(line MATCHES "^(CMAKE_MAKE_PROGRAM|CMAKE_BUILD_TYPE|CMAKE_C_COMPILER|CMAKE_CXX_COMPILER|CMAKE_(C|CXX)_FLAGS(_[A-Z]+)?|CMAKE_(EXE|SHARED|MODULE)_LINKER_FLAGS|FADERON_[A-Z_]+):[A-Z]+=(.*)$")
    set(name "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_5}")
    if(NOT name MATCHES "^FADERON_(GUI|BENCH|FUZZ|SYNTAX_ONLY|TESTS|CLANG|CLANGXX)$")
      list(APPEND settings "-D${name}=${value}")
    endif()
  endif()
endforeach()

function(run what)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} in \"${odd}\" failed (${rc}):\n${out}")
  endif()
endfunction()
run(configure "${CMAKE_COMMAND}" -S "${odd}/checkout" -B "${build}" ${settings} -DFADERON_GUI=OFF
    -DFADERON_BENCH=OFF)
run(build "${CMAKE_COMMAND}" --build "${build}" -j 2 --target KVO_TargetCalc
    faderon_test_support_tests)
run(tests "${CMAKE_CTEST_COMMAND}" --test-dir "${build}" -R "^faderon_test_support_tests$"
    --output-on-failure)
run("check of the library's exports" "${CMAKE_COMMAND}" "-DBIN=${build}/bin"
    -P "${SOURCE}/cmake/check_exports.cmake")
file(REMOVE "${odd}/checkout")
file(REMOVE_RECURSE "${WORK}")
