# cmake -DUNITY_DIR=<target's Unity folder> -DCOMPILE_COMMANDS=<compile_commands.json> -P UnityCheck.cmake
# Compiles every source of a unity-built target as one translation unit, front end only. The build
# joins a target's sources a few at a time, and which ones share a batch shifts as files come and go;
# compiling them all together shows now any clash that a later batch would meet: two file-local names
# alike, a `using namespace` that makes a name ambiguous in a file further on, a macro that leaks.
file(GLOB batches ${UNITY_DIR}/unity_*_cxx.cxx)
if(NOT batches)
  message(FATAL_ERROR "no unity batches in ${UNITY_DIR}")
endif()
# In batch order, each batch's sources in theirs: the order the build itself uses.
list(SORT batches COMPARE NATURAL)
set(whole "")
foreach(batch IN LISTS batches)
  file(STRINGS ${batch} includes REGEX "^#include ")
  foreach(line IN LISTS includes)
    string(APPEND whole "${line}\n")
  endforeach()
endforeach()
set(source ${UNITY_DIR}/all_sources.cxx)
file(WRITE ${source} "${whole}")

# The command the build compiles the first batch with, pointed at the whole and stopped after the
# front end.
file(READ ${COMPILE_COMMANDS} json)
string(JSON count LENGTH ${json})
math(EXPR last "${count} - 1")
list(GET batches 0 first)
set(command)
foreach(i RANGE ${last})
  string(JSON file GET ${json} ${i} file)
  if(file STREQUAL first)
    string(JSON command GET ${json} ${i} command)
    string(JSON directory GET ${json} ${i} directory)
    break()
  endif()
endforeach()
if(NOT command)
  message(FATAL_ERROR "no compile command for ${first} in ${COMPILE_COMMANDS}")
endif()
separate_arguments(args UNIX_COMMAND "${command}")
set(kept)
set(skip FALSE)
foreach(arg IN LISTS args)
  if(skip)
    set(skip FALSE)
  elseif(arg STREQUAL "-o" OR arg STREQUAL "-c")
    set(skip TRUE)
  elseif(NOT arg MATCHES "^-O[0-9sgz]?$" AND NOT arg MATCHES "^-g")
    list(APPEND kept "${arg}")
  endif()
endforeach()
execute_process(COMMAND ${kept} -fsyntax-only ${source}
                WORKING_DIRECTORY ${directory}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The sources of ${UNITY_DIR} clash when compiled together (see above). Give "
                      "file-local names (anonymous namespace, static) a name no other source of the "
                      "target uses, keep `using namespace` out of file scope where it makes a name "
                      "ambiguous, and include headers whose macros leak (Xlib) only in sources the "
                      "unity build leaves out.")
endif()
