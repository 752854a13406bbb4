# Helpers shared by every module's CMakeLists.

# Compiler warnings of the project (errors with VELMORA_WERROR).
function(velmora_warnings target)
  target_compile_options(${target} PRIVATE ${VELMORA_WARNINGS})
endfunction()

# The string table of error texts is a resource; every program that can raise
# the system's errors links it, so that their texts load from its own module.
function(velmora_link_error_texts target)
  if(NOT TARGET KvoErrorTexts)
    message(FATAL_ERROR "KvoErrorTexts is not defined yet")
  endif()
  target_link_libraries(${target} PRIVATE KvoErrorTexts)
endfunction()

# velmora_add_gtest(NAME <exe> SOURCES ... [LIBS ...] [NO_ERROR_TEXTS]
#                   [DIRECTORY <dir>] [SHARDS <n>] [PROPERTIES ...])
# A GoogleTest program run under Wine by cmake/gtest-run.cmake: one CTest
# test runs the program once with all its tests, or with SHARDS one CTest test
# per GoogleTest shard (NAME.1/n ...), for long programs; each failed test is
# named in the test's output. With DIRECTORY the program is built into, and
# runs in, a folder of its own (for tests that must not see the DLLs of the
# common output folder).
set(VELMORA_GTEST_RUN "${CMAKE_CURRENT_LIST_DIR}/gtest-run.cmake")
set(VELMORA_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/wine-run.sh")
function(velmora_add_gtest)
  cmake_parse_arguments(T "NO_ERROR_TEXTS" "NAME;DIRECTORY;SHARDS" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  set(T_WORKING_DIRECTORY "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  if(T_DIRECTORY)
    set(T_WORKING_DIRECTORY "${T_DIRECTORY}")
    set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${T_DIRECTORY}")
  endif()
  velmora_warnings(${T_NAME})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  if(NOT T_NO_ERROR_TEXTS)
    velmora_link_error_texts(${T_NAME})
  endif()
  if(NOT T_SHARDS)
    set(T_SHARDS 1)
  endif()
  math(EXPR last_shard "${T_SHARDS} - 1")
  foreach(shard RANGE ${last_shard})
    set(test_name ${T_NAME})
    if(T_SHARDS GREATER 1)
      math(EXPR shard_number "${shard} + 1")
      set(test_name "${T_NAME}.${shard_number}/${T_SHARDS}")
    endif()
    add_test(NAME "${test_name}"
      COMMAND ${CMAKE_COMMAND}
        "-DWINE_RUN=${VELMORA_WINE_RUN}"
        "-DPREFIX=${VELMORA_WINEPREFIX}"
        "-DPROGRAM=$<TARGET_FILE:${T_NAME}>"
        "-DRESULT=${CMAKE_BINARY_DIR}/gtest-results/${T_NAME}.${shard}.json"
        "-DSHARD=${shard}" "-DSHARDS=${T_SHARDS}"
        -P "${VELMORA_GTEST_RUN}"
      WORKING_DIRECTORY "${T_WORKING_DIRECTORY}")
    if(T_PROPERTIES)
      set_tests_properties("${test_name}" PROPERTIES ${T_PROPERTIES})
    endif()
  endforeach()
endfunction()
