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
#                   [DIRECTORY <dir>] [PROPERTIES ...])
# A GoogleTest program whose tests CTest finds and runs under Wine. With
# DIRECTORY the program is built into, and runs in, a folder of its own (for
# tests that must not see the DLLs of the common output folder).
function(velmora_add_gtest)
  cmake_parse_arguments(T "NO_ERROR_TEXTS" "NAME;DIRECTORY" "SOURCES;LIBS;PROPERTIES" ${ARGN})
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
  gtest_discover_tests(${T_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    WORKING_DIRECTORY "${T_WORKING_DIRECTORY}"
    PROPERTIES ${T_PROPERTIES})
endfunction()
