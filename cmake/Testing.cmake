# Precompiled framework headers. Every test and benchmark source would otherwise parse GoogleTest,
# Google Benchmark or the embedded interpreter's headers again; instead one program per build tree
# precompiles them and the others reuse its header (same flags: executables, same definitions).
# The compiler cache keeps working with precompiled headers (sloppiness set in the launcher).
option(TESSARYN_PRECOMPILE_HEADERS "Precompile the test and benchmark framework headers" ON)

# _tessaryn_pch_program(NAME HEADERS ... [LIBRARIES ...] [INCLUDES ...] [DEFINITIONS ...]): the
# program that owns one precompiled header.
function(_tessaryn_pch_program name)
  cmake_parse_arguments(P "" "" "HEADERS;LIBRARIES;INCLUDES;DEFINITIONS" ${ARGN})
  if(NOT TESSARYN_PRECOMPILE_HEADERS)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/pch/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Owner of a precompiled header; its main comes from the framework.\n")
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${P_LIBRARIES})
  target_include_directories(${name} PRIVATE ${P_INCLUDES})
  target_compile_definitions(${name} PRIVATE ${P_DEFINITIONS})
  target_precompile_headers(${name} PRIVATE ${P_HEADERS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
endfunction()

# _tessaryn_reuse_pch(TARGET PCH_PROGRAM SOURCES ...): the target's C++ sources use the program's
# precompiled header (C sources are left as they are). g++ 12 loses the system-header mark of
# library code restored from a precompiled header, so its known false bounds reports inside
# std::string's operator+ (-Warray-bounds, -Wstringop-overflow, -Wrestrict) would surface in
# tests; those three are off for these sources (out-of-bounds accesses in tests are caught at run
# time by the sanitizer build).
function(_tessaryn_reuse_pch target program)
  if(NOT TESSARYN_PRECOMPILE_HEADERS)
    return()
  endif()
  foreach(source ${ARGN})
    if(source MATCHES "\\.c$")
      set_source_files_properties(${source} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  target_precompile_headers(${target} REUSE_FROM ${program})
  target_compile_options(${target} PRIVATE
    "$<$<COMPILE_LANGUAGE:CXX>:-Wno-array-bounds;-Wno-stringop-overflow;-Wno-restrict>")
endfunction()

set(_tessaryn_test_definitions
  TESSARYN_TEST_DELIVERABLE_DIR="${TESSARYN_DELIVERABLE_DIR}"
  TESSARYN_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  TESSARYN_TEST_BINARY_DIR="${CMAKE_BINARY_DIR}"
  TESSARYN_TEST_PYTHON="${TESSARYN_PYTHON}")

_tessaryn_pch_program(tessaryn_gtest_pch HEADERS <gtest/gtest.h>
  LIBRARIES GTest::gtest GTest::gmock GTest::gtest_main DEFINITIONS ${_tessaryn_test_definitions})

# add_gtest(NAME SOURCES ... [LIBRARIES ...]): a GoogleTest executable whose cases ctest lists one
# by one. Tests find deliverables through the build's deliverable folder.
function(add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBRARIES" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBRARIES} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE ${_tessaryn_test_definitions})
  _tessaryn_reuse_pch(${name} tessaryn_gtest_pch ${T_SOURCES})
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

# The embedded interpreter of Debian's python3 (include folder, library), as the benchmarks find it.
execute_process(
  COMMAND ${TESSARYN_PYTHON} -c
          "import sysconfig; print(sysconfig.get_paths()['include']); print(sysconfig.get_config_var('LIBDIR') + '/' + sysconfig.get_config_var('LDLIBRARY'))"
  OUTPUT_VARIABLE _python_embed RESULT_VARIABLE _python_embed_status OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT _python_embed_status)
  string(REPLACE "\n" ";" _python_embed "${_python_embed}")
  list(GET _python_embed 0 TESSARYN_PYTHON_EMBED_INCLUDES)
  list(GET _python_embed 1 TESSARYN_PYTHON_EMBED_LIBRARY)
endif()

_tessaryn_pch_program(tessaryn_benchmark_pch HEADERS <benchmark/benchmark.h>
  LIBRARIES benchmark::benchmark benchmark::benchmark_main)
if(TESSARYN_PYTHON_EMBED_INCLUDES)
  _tessaryn_pch_program(tessaryn_benchmark_python_pch
    HEADERS <benchmark/benchmark.h> <pybind11/embed.h> <pybind11/numpy.h>
    LIBRARIES benchmark::benchmark benchmark::benchmark_main ${TESSARYN_PYTHON_EMBED_LIBRARY}
    INCLUDES ${TESSARYN_PYTHON_EMBED_INCLUDES})
endif()

# add_benchmark(NAME SOURCES ... [LIBRARIES ...]): a Google Benchmark program, built with the
# project and run by hand or by scripts/bench.sh, never as a timed test.
# A benchmark whose sources include <pybind11/embed.h> measures a Python peer in an embedded
# interpreter: it gets the interpreter's headers and library (and is left out, with a message, where
# the interpreter has none), and shares a second precompiled header that also holds the binding
# headers.
function(add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBRARIES" ${ARGN})
  set(embeds_python FALSE)
  foreach(source ${B_SOURCES})
    get_filename_component(path ${source} ABSOLUTE)
    if(path MATCHES "\\.(cpp|cc)$" AND EXISTS ${path})
      file(STRINGS ${path} embed REGEX "^#include <pybind11/embed\\.h>")
      if(embed)
        set(embeds_python TRUE)
      endif()
    endif()
  endforeach()
  if(embeds_python AND NOT TESSARYN_PYTHON_EMBED_INCLUDES)
    message(STATUS "${name}: no embeddable interpreter for ${TESSARYN_PYTHON}; benchmark left out")
    return()
  endif()
  # Timings of a sanitizer build mean nothing: there the benchmarks are built only on request.
  if(TESSARYN_SANITIZE)
    add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  else()
    add_executable(${name} ${B_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${B_LIBRARIES} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  if(embeds_python)
    target_include_directories(${name} PRIVATE ${TESSARYN_PYTHON_EMBED_INCLUDES})
    target_link_libraries(${name} PRIVATE ${TESSARYN_PYTHON_EMBED_LIBRARY})
    _tessaryn_reuse_pch(${name} tessaryn_benchmark_python_pch ${B_SOURCES})
  else()
    _tessaryn_reuse_pch(${name} tessaryn_benchmark_pch ${B_SOURCES})
  endif()
endfunction()
