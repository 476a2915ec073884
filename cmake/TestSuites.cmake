# metrova_add_test_suites(TARGET [ENVIRONMENT VAR=VALUE...])
# One CTest test per GoogleTest suite (fixture) of TARGET, each running that suite's cases in one
# process (`--gtest_filter=Suite.*`). A process per case costs most of a second of start-up in the
# sanitizer build (loading and relocating the test program, the font and image libraries' set-up),
# several times what a typical case itself takes. A failing case is named in the suite's output
# (`ctest --output-on-failure`), and `ctest --timeout` bounds each suite.
#
# The suites are listed when CTest starts, from the built program (as gtest_discover_tests does with
# DISCOVERY_MODE PRE_TEST), so a build never runs the program. A suite whose cases were all skipped
# reports itself skipped through the exit status that tests/support/TestMain.cpp gives it.
function(metrova_add_test_suites target)
  cmake_parse_arguments(arg "" "" "ENVIRONMENT" ${ARGN})
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${target})
  set(program "$<TARGET_FILE:${target}>")
  file(GENERATE OUTPUT ${base}_include.cmake CONTENT
"if(NOT EXISTS [==[${program}]==])
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
  return()
endif()
if(NOT EXISTS [==[${base}_suites.cmake]==] OR
   NOT [==[${base}_suites.cmake]==] IS_NEWER_THAN [==[${program}]==] OR
   NOT [==[${base}_suites.cmake]==] IS_NEWER_THAN \"\${CMAKE_CURRENT_LIST_FILE}\" OR
   NOT [==[${base}_suites.cmake]==] IS_NEWER_THAN [==[${PROJECT_SOURCE_DIR}/cmake/TestSuitesList.cmake]==])
  set(METROVA_SUITES_PROGRAM [==[${program}]==])
  set(METROVA_SUITES_WORKING_DIR [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  set(METROVA_SUITES_ENVIRONMENT [==[${arg_ENVIRONMENT}]==])
  set(METROVA_SUITES_OUTPUT [==[${base}_suites.cmake]==])
  include([==[${PROJECT_SOURCE_DIR}/cmake/TestSuitesList.cmake]==])
endif()
include([==[${base}_suites.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()
