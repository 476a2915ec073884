# Writes METROVA_SUITES_OUTPUT: an add_test() for every suite that METROVA_SUITES_PROGRAM lists
# (see TestSuites.cmake). Included by CTest when the program is newer than the list.
execute_process(COMMAND ${METROVA_SUITES_PROGRAM} --gtest_list_tests
                WORKING_DIRECTORY ${METROVA_SUITES_WORKING_DIR}
                TIMEOUT 120
                OUTPUT_VARIABLE listing
                ERROR_VARIABLE errors
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${METROVA_SUITES_PROGRAM} --gtest_list_tests failed (${result}):\n${errors}")
endif()

# A suite's line is its name and a dot, with "# TypeParam = ..." after typed suites; its cases
# follow, indented. Names are C++ identifiers joined by '/', so no list or bracket characters.
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites)
set(suite)
foreach(line IN LISTS lines)
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.( +#.*)?$")
    set(suite ${CMAKE_MATCH_1})
    list(APPEND suites ${suite})
    set(cases_${suite} 0)
  elseif(suite AND line MATCHES "^  [A-Za-z_]")
    math(EXPR cases_${suite} "${cases_${suite}} + 1")
  endif()
endforeach()
if(NOT suites)
  message(FATAL_ERROR "${METROVA_SUITES_PROGRAM} lists no tests")
endif()

# A suite of many cases runs as a few shards (GoogleTest's own sharding), each a test named
# "Suite#NofM", so that no one process comes near CTest's timeout in the sanitizer build and the two
# cores of CI share the long suites. Small suites that follow one another share a process, a test
# named "A+B+C", up to a few more cases than a shard: each process costs most of a second of start-up
# in the sanitizer build, more than most small suites take to run.
set(most_cases 8)
set(most_shared 12)
set(script "")
# CTest starts the costliest tests first when it has no timings of its own yet; the number of cases
# stands for the cost until then.
function(add_suites_test name filter environment cost)
  string(APPEND script
    "add_test([==[${name}]==] [==[${METROVA_SUITES_PROGRAM}]==] [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${METROVA_SUITES_WORKING_DIR}]==]"
    " ENVIRONMENT [==[${environment}]==] SKIP_RETURN_CODE 77 COST ${cost})\n")
  set(script "${script}" PARENT_SCOPE)
endfunction()
set(batch_names "")
set(batch_filter "")
set(batch_cases 0)
macro(flush_batch)
  if(batch_cases GREATER 0)
    add_suites_test("${batch_names}" "${batch_filter}" "${METROVA_SUITES_ENVIRONMENT}" ${batch_cases})
  endif()
  set(batch_names "")
  set(batch_filter "")
  set(batch_cases 0)
endmacro()
foreach(suite IN LISTS suites)
  set(cases ${cases_${suite}})
  if(cases GREATER most_cases)
    flush_batch()
    math(EXPR shards "(${cases} + ${most_cases} - 1) / ${most_cases}")
    math(EXPR cost "${cases} / ${shards}")
    foreach(shard RANGE 1 ${shards})
      math(EXPR index "${shard} - 1")
      add_suites_test("${suite}#${shard}of${shards}" "${suite}.*"
        "${METROVA_SUITES_ENVIRONMENT};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}" ${cost})
    endforeach()
    continue()
  endif()
  math(EXPR together "${batch_cases} + ${cases}")
  if(together GREATER most_shared)
    flush_batch()
  endif()
  if(batch_cases GREATER 0)
    string(APPEND batch_names "+")
    string(APPEND batch_filter ":")
  endif()
  string(APPEND batch_names "${suite}")
  string(APPEND batch_filter "${suite}.*")
  math(EXPR batch_cases "${batch_cases} + ${cases}")
endforeach()
flush_batch()
file(WRITE ${METROVA_SUITES_OUTPUT} "${script}")
