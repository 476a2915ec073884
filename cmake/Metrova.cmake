# metrova_floor(NAME DIR [REGISTERS] [SEES DIR...] [LINKS TARGET...] [USES TARGET...])
# One floor of the application: a static library of every .cpp below DIR, except those in a
# resources/ folder (a tool's artwork and sounds, which the bundle generator builds). It compiles
# against an include folder of its own in the build tree that holds links only to DIR and to the
# folders named in SEES (the floors below it), so that an include that runs back up a floor fails
# with "No such file". LINKS are the floors below, linked privately; USES are outside libraries
# whose headers the floor's own headers include, passed on to whoever links the floor. REGISTERS
# marks a floor whose objects register themselves at start-up (tool descriptions, settings pages):
# nothing calls them by name, so every link to that floor takes it whole (metrova_link_items).
function(metrova_floor name dir)
  cmake_parse_arguments(arg "REGISTERS" "" "SEES;LINKS;USES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "(^|/)resources/")
  list(TRANSFORM sources PREPEND ${PROJECT_SOURCE_DIR}/${dir}/)
  if(NOT sources)
    set(stub ${CMAKE_BINARY_DIR}/stubs/${name}.cpp)
    file(WRITE ${stub} "// intentionally empty\n")
    set(sources ${stub})
  endif()
  add_library(${name} STATIC ${sources})
  metrova_unity(${name})
  set(root ${CMAKE_BINARY_DIR}/floors/${name})
  # Made anew at each configure, so that a folder a floor no longer sees is gone from it (the links
  # are removed, never what they point to).
  file(REMOVE_RECURSE ${root})
  foreach(seen IN LISTS arg_SEES ITEMS ${dir})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${seen})
      continue()
    endif()
    get_filename_component(parent ${root}/${seen} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${seen} ${root}/${seen} SYMBOLIC)
  endforeach()
  target_include_directories(${name} PRIVATE ${root})
  if(arg_REGISTERS)
    set_property(TARGET ${name} PROPERTY METROVA_REGISTERS ON)
  endif()
  metrova_link_items(links ${arg_LINKS})
  target_link_libraries(${name} PRIVATE ${links} PUBLIC ${arg_USES})
endfunction()

# metrova_link_items(VAR TARGET...)
# The targets as link items: a floor that registers itself comes whole, every time it is named, since
# one plain link anywhere would let the linker drop its registrations (and CMake refuses a library
# that is linked both ways).
function(metrova_link_items var)
  set(items)
  foreach(item IN LISTS ARGN)
    if(TARGET ${item})
      get_property(registers TARGET ${item} PROPERTY METROVA_REGISTERS)
      if(registers)
        set(item "$<LINK_LIBRARY:WHOLE_ARCHIVE,${item}>")
      endif()
    endif()
    list(APPEND items ${item})
  endforeach()
  set(${var} ${items} PARENT_SCOPE)
endfunction()

# metrova_component_id(VAR)
# The application's AppStream component identifier, read from the one place that holds Metrova's own
# addresses (common/ProductLinks.h), so that the installed desktop entry, metainfo file and
# icon carry the name the program opens its store page by.
function(metrova_component_id var)
  set(header ${PROJECT_SOURCE_DIR}/common/ProductLinks.h)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  file(STRINGS ${header} line REGEX "kApplicationComponentId = \"[^\"]+\"")
  string(REGEX REPLACE ".*kApplicationComponentId = \"([^\"]+)\".*" "\\1" id "${line}")
  if(NOT id MATCHES "^[a-z][a-z0-9]*(\\.[a-z][a-z0-9]*)+\\.[A-Za-z][A-Za-z0-9]*$")
    message(FATAL_ERROR "no component identifier in ${header}")
  endif()
  set(${var} ${id} PARENT_SCOPE)
endfunction()

# metrova_unity(TARGET)
# Builds TARGET's sources a folder at a time: the sources of one folder are compiled as one translation
# unit (CMake's unity build), so the standard library's and GoogleTest's headers, most of each
# source's compile time, are read once a folder instead of once a file. Which sources share a unit
# depends only on the folder they sit in, so every build compiles a source with the same neighbours:
# a file-local name (anonymous namespace, static) that repeats one in another source of the same
# folder fails the build where it is written, and sources in different folders never meet. A source
# that includes Xlib's headers, whose macros (None, Always, Status) would break the sources after it,
# is built on its own.
function(metrova_unity target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(source_dir ${target} SOURCE_DIR)
  foreach(source IN LISTS sources)
    get_filename_component(path ${source} ABSOLUTE BASE_DIR ${source_dir})
    if(NOT path MATCHES "\\.cpp$")
      continue()
    endif()
    file(STRINGS ${path} xlib REGEX "^#include <X11/")
    if(xlib)
      set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
      continue()
    endif()
    get_filename_component(folder ${path} DIRECTORY)
    file(RELATIVE_PATH group ${PROJECT_SOURCE_DIR} ${folder})
    string(MAKE_C_IDENTIFIER "${group}" group)
    set_source_files_properties(${path} TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP ${group})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC takes the sources that a unit includes for headers, and warns that a type there uses one
    # from an anonymous namespace, which in a header would differ between the units that include it.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()
