# Shared settings of every kite target, and kite_add_library() for engine libraries.
include_guard(GLOBAL)
include(${CMAKE_CURRENT_LIST_DIR}/KiteLayers.cmake)

set(KITE_ENGINE_DIR ${CMAKE_CURRENT_LIST_DIR}/../engine)
cmake_path(NORMAL_PATH KITE_ENGINE_DIR)

add_library(kite_options INTERFACE)
add_library(kite::options ALIAS kite_options)
target_compile_features(kite_options INTERFACE cxx_std_20)
target_compile_options(kite_options INTERFACE
  $<BUILD_INTERFACE:-Wall -Wextra $<$<BOOL:${KITE_WERROR}>:-Werror>>)
if(KITE_SANITIZE)
  target_compile_options(kite_options INTERFACE
    $<BUILD_INTERFACE:-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer>)
  # clang's pointer-overflow check stops every JSON read: RapidJSON 1.1 adds to its stack's null
  # start pointer before the first allocation (internal/stack.h). GCC does not check this.
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    target_compile_options(kite_options INTERFACE $<BUILD_INTERFACE:-fno-sanitize=pointer-overflow>)
  endif()
  target_link_options(kite_options INTERFACE
    $<BUILD_INTERFACE:-fsanitize=address,undefined>)
endif()
set_property(GLOBAL PROPERTY KITE_ENGINE_LIBRARIES "")

# Unity builds: a library or test executable compiles its sources in batches, so that the headers
# they share are parsed once a batch. Names local to a source file must be unique in their target
# (a build with KITE_UNITY_BATCH_SIZE=0 puts every source of a target in one batch and shows clashes).
# Batches of 24 parse the shared headers a third as often as batches of 8: a cold build of the
# sanitizer tests takes 15 % less CPU time.
option(KITE_UNITY_BUILD "Compile the sources of each engine library and test executable in batches" ON)
set(KITE_UNITY_BATCH_SIZE 24 CACHE STRING "Sources in one batch of a unity build (0: all of a target)")
function(kite_unity_build target)
  if(KITE_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${KITE_UNITY_BATCH_SIZE})
  endif()
endfunction()

# kite_add_library(<module> SOURCES ... [DEPENDS ...] [PRIVATE_DEPENDS ...])
# Builds the static library kite_<module> (alias kite::<module>) from engine/<module>/,
# and adds it to the umbrella target kite::engine.
function(kite_add_library module)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  set(target kite_${module})
  add_library(${target} STATIC ${ARG_SOURCES})
  add_library(kite::${module} ALIAS ${target})
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${module} POSITION_INDEPENDENT_CODE ON)
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${KITE_ENGINE_DIR}>
    $<INSTALL_INTERFACE:include/kite>)
  target_link_libraries(${target} PUBLIC kite_options ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
  kite_unity_build(${target})
  set_property(GLOBAL APPEND PROPERTY KITE_ENGINE_LIBRARIES ${target})
  # The layer graph, by folder: the engine libraries this one links are the folders below it.
  cmake_path(GET CMAKE_CURRENT_SOURCE_DIR FILENAME folder)
  set_property(GLOBAL PROPERTY KITE_FOLDER_OF_${module} ${folder})
  set(below "")
  foreach(dependency IN LISTS ARG_DEPENDS)
    if(dependency MATCHES "^kite::(.+)$")
      get_property(dependency_folder GLOBAL PROPERTY KITE_FOLDER_OF_${CMAKE_MATCH_1})
      if(NOT dependency_folder)
        message(FATAL_ERROR "${module}: ${dependency} is not an engine library declared before it")
      endif()
      list(APPEND below ${dependency_folder})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY KITE_LAYER_EDGES_${folder} "${below}")
  set_property(GLOBAL APPEND PROPERTY KITE_LAYER_FOLDERS ${folder})
endfunction()

# kite_write_layer_graph(<file>): the layer graph as lines "folder: folder folder…", for the
# layers check.
function(kite_write_layer_graph file)
  get_property(folders GLOBAL PROPERTY KITE_LAYER_FOLDERS)
  set(text "")
  foreach(folder IN LISTS folders)
    get_property(edges GLOBAL PROPERTY KITE_LAYER_EDGES_${folder})
    list(JOIN edges " " edges)
    string(APPEND text "${folder}: ${edges}\n")
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
