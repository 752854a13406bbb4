# Runs one GoogleTest program (or one shard of it) under Wine with all its
# tests in one process, and judges the run by the program's own result file:
#   cmake -DWINE_RUN=<wine-run.sh> -DPREFIX=<wineprefix> -DPROGRAM=<exe>
#         -DRESULT=<json> [-DSHARD=<i> -DSHARDS=<n>] [-DATTEMPTS=<n>]
#         -P gtest-run.cmake
# The run passes when the program ended with 0 and its JSON result, written
# in full before the program's exit, lists no failure and at least one test
# that ran (a skipped or disabled test did not); otherwise every failed test
# is named and the run fails.
#
# Wine 8.0's own loader process dies of SIGSEGV (status 139) when a program
# ends while Wine is still starting another thread of it: the signal that
# ends that thread comes before the thread can take signals. GoogleTest
# starts such a thread (the watcher of its thread-local values) early in a
# run, and on a busy machine its start can take longer than a short program;
# one process per program, not per test, makes that rare. A Windows program
# cannot end with 139 (a crash inside it ends with its exception code), so
# when the status is 139 and the result file is complete with every test
# passed, the program had finished with its own result: it is run again, up
# to ATTEMPTS runs in all, and said so on stderr. A 139 without a complete
# result file fails at once.
cmake_minimum_required(VERSION 3.25)

foreach(var WINE_RUN PREFIX PROGRAM RESULT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "gtest-run: ${var} is not set")
  endif()
endforeach()
if(NOT DEFINED ATTEMPTS)
  set(ATTEMPTS 3)
endif()
get_filename_component(name "${PROGRAM}" NAME_WE)
if(DEFINED SHARDS AND SHARDS GREATER 1)
  math(EXPR shard_number "${SHARD} + 1")
  string(APPEND name " (shard ${shard_number} of ${SHARDS})")
  set(ENV{GTEST_TOTAL_SHARDS} "${SHARDS}")
  set(ENV{GTEST_SHARD_INDEX} "${SHARD}")
else()
  unset(ENV{GTEST_TOTAL_SHARDS})
  unset(ENV{GTEST_SHARD_INDEX})
endif()

# Reads the result file into results_complete, results_total, results_failed
# (a list of Suite.Test names) and results_skipped (skipped or disabled).
function(read_results)
  set(results_complete FALSE PARENT_SCOPE)
  if(NOT EXISTS "${RESULT}")
    return()
  endif()
  file(READ "${RESULT}" json)
  string(JSON total ERROR_VARIABLE error GET "${json}" tests)
  if(error)
    return()
  endif()
  string(JSON suites ERROR_VARIABLE error LENGTH "${json}" testsuites)
  if(error)
    return()
  endif()
  set(failed "")
  set(skipped 0)
  if(suites GREATER 0)
    math(EXPR last_suite "${suites} - 1")
    foreach(s RANGE ${last_suite})
      string(JSON suite GET "${json}" testsuites ${s} name)
      string(JSON cases LENGTH "${json}" testsuites ${s} testsuite)
      if(cases EQUAL 0)
        continue()
      endif()
      math(EXPR last_case "${cases} - 1")
      foreach(c RANGE ${last_case})
        string(JSON test GET "${json}" testsuites ${s} testsuite ${c} name)
        string(JSON result ERROR_VARIABLE error GET "${json}" testsuites ${s} testsuite ${c} result)
        string(JSON failures ERROR_VARIABLE no_failures LENGTH "${json}" testsuites ${s} testsuite ${c} failures)
        if(NOT no_failures AND failures GREATER 0)
          list(APPEND failed "${suite}.${test}")
        elseif(result STREQUAL "SKIPPED" OR result STREQUAL "SUPPRESSED")
          math(EXPR skipped "${skipped} + 1")
        elseif(NOT result STREQUAL "COMPLETED")
          list(APPEND failed "${suite}.${test}")
        endif()
      endforeach()
    endforeach()
  endif()
  set(results_complete TRUE PARENT_SCOPE)
  set(results_total "${total}" PARENT_SCOPE)
  set(results_failed "${failed}" PARENT_SCOPE)
  set(results_skipped "${skipped}" PARENT_SCOPE)
endfunction()

get_filename_component(result_dir "${RESULT}" DIRECTORY)
file(MAKE_DIRECTORY "${result_dir}")
# gtest takes a Windows path; Wine's drive Z: is the Linux root.
set(output_flag "--gtest_output=json:Z:${RESULT}")

set(attempt 1)
while(TRUE)
  file(REMOVE "${RESULT}")
  execute_process(
    COMMAND "${WINE_RUN}" --prefix "${PREFIX}" --once "${PROGRAM}" "${output_flag}"
    RESULT_VARIABLE status)
  read_results()
  list(LENGTH results_failed failed_count)
  if(status STREQUAL "139" AND results_complete AND results_total GREATER 0
     AND failed_count EQUAL 0 AND attempt LESS ATTEMPTS)
    math(EXPR attempt "${attempt} + 1")
    message(NOTICE "gtest-run: ${name}: all tests passed, then the Wine loader crashed "
                   "(SIGSEGV) at exit; running again (run ${attempt} of ${ATTEMPTS})")
    continue()
  endif()
  break()
endwhile()

if(NOT results_complete)
  if(status STREQUAL "139")
    message(FATAL_ERROR "gtest-run: ${name}: Wine died of SIGSEGV (status 139) "
                        "before the program wrote its result file in full")
  endif()
  message(FATAL_ERROR "gtest-run: ${name}: the program ended with status ${status} "
                      "without a complete result file (a crash ends with the low byte of "
                      "its exception code)")
endif()
if(failed_count GREATER 0)
  list(JOIN results_failed "\n  " failed_lines)
  message(FATAL_ERROR "gtest-run: ${name}: ${failed_count} of ${results_total} tests failed:\n"
                      "  ${failed_lines}")
endif()
math(EXPR passed "${results_total} - ${results_skipped}")
if(passed EQUAL 0)
  message(FATAL_ERROR "gtest-run: ${name}: no tests ran (${results_total} listed, "
                      "${results_skipped} skipped or disabled)")
endif()
if(status STREQUAL "139")
  message(FATAL_ERROR "gtest-run: ${name}: all tests passed, but the Wine loader crashed "
                      "(SIGSEGV) at exit in each of ${ATTEMPTS} runs")
endif()
# GoogleTest ends with 1 also for a failure that no listed test holds: one in
# a suite's SetUpTestSuite (its tests are then skipped) or TearDownTestSuite.
if(status STREQUAL "1")
  message(FATAL_ERROR "gtest-run: ${name}: no listed test failed, but the program ended with "
                      "status 1, GoogleTest's failure status: a failure outside the tests "
                      "(a suite's set-up or tear-down), named in the output above")
endif()
if(NOT status STREQUAL "0")
  message(FATAL_ERROR "gtest-run: ${name}: all tests passed, but the program ended with "
                      "status ${status} (a crash ends with the low byte of its exception code)")
endif()
if(results_skipped GREATER 0)
  message(NOTICE "gtest-run: ${name}: ${passed} tests passed, ${results_skipped} skipped or disabled")
else()
  message(NOTICE "gtest-run: ${name}: ${results_total} tests passed")
endif()
