# metrova_floor(NAME DIR [SEES DIR...] [LINKS TARGET...] [USES TARGET...])
# One floor of the application: a static library of every .cpp below DIR. It compiles against an
# include folder of its own in the build tree that holds links only to DIR and to the folders named
# in SEES (the floors below it), so that an include that runs back up a floor fails with "No such
# file". LINKS are the floors below, linked privately; USES are outside libraries whose headers the
# floor's own headers include, passed on to whoever links the floor.
function(metrova_floor name dir)
  cmake_parse_arguments(arg "" "" "SEES;LINKS;USES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  if(NOT sources)
    set(stub ${CMAKE_BINARY_DIR}/stubs/${name}.cpp)
    file(WRITE ${stub} "// intentionally empty\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  set(root ${CMAKE_BINARY_DIR}/floors/${name})
  foreach(seen IN LISTS arg_SEES ITEMS ${dir})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${seen})
      continue()
    endif()
    get_filename_component(parent ${root}/${seen} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(REMOVE ${root}/${seen})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${seen} ${root}/${seen} SYMBOLIC)
  endforeach()
  target_include_directories(${name} PRIVATE ${root})
  target_link_libraries(${name} PRIVATE ${arg_LINKS} PUBLIC ${arg_USES})
endfunction()
