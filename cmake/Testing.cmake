# add_gtest(NAME SOURCES ... [LIBRARIES ...]): a GoogleTest executable whose cases ctest lists one
# by one. Tests find deliverables through the build's deliverable folder.
function(add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    TESSARYN_TEST_DELIVERABLE_DIR="${TESSARYN_DELIVERABLE_DIR}"
    TESSARYN_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    TESSARYN_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
    TESSARYN_TEST_PYTHON="${TESSARYN_PYTHON}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS cpp)
endfunction()

# add_python_test(NAME SCRIPT): a pytest file run with Debian's python3, with the host-language
# module and the deliverables of this build on its paths.
function(add_python_test name script)
  add_test(NAME ${name}
    COMMAND ${TESSARYN_PYTHON} -m pytest -q -p no:cacheprovider ${script}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES LABELS python
    ENVIRONMENT "PYTHONPATH=${CMAKE_BINARY_DIR}/python;TESSARYN_BUILD_DIR=${CMAKE_BINARY_DIR};TESSARYN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
  # The interpreter is not instrumented: in a sanitizer build the runtimes must be loaded first
  # for the instrumented host module and deliverables (the interpreter's own leaks are not ours).
  if(TESSARYN_SANITIZE)
    foreach(runtime asan ubsan)
      execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=lib${runtime}.so
        OUTPUT_VARIABLE ${runtime}_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    endforeach()
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
      "LD_PRELOAD=${asan_path} ${ubsan_path}" "ASAN_OPTIONS=detect_leaks=0")
  endif()
endfunction()

# add_benchmark(NAME SOURCES ... [LIBRARIES ...]): a Google Benchmark program, built with the
# project and run by hand or by scripts/bench.sh, never as a timed test.
function(add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBRARIES} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
