# The sanitizer and fuzz builds (GAME_UNITY) compile a game library's files eight to a unit: the
# headers they share are then compiled once for the eight, which more than halves the game's
# compile in both. The release build keeps a unit a file, so a missing include still shows there.
# The rasterizer's files stay alone, each long to compile, so that they go side by side. So do the
# files below: each gives a file-local name (a constant, a helper) that a file of its unit gives
# too; a new clash is a redefinition error that names the file to add.
set(GAME_FILES_ALONE map/objects/ResourceBuilding.cpp)
function(game_unity target)
  if(NOT GAME_UNITY)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  get_target_property(sources ${target} SOURCES)
  foreach(src IN LISTS sources)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    if(rel IN_LIST GAME_FILES_ALONE OR rel MATCHES "^platform/gfx/Soft")
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
endfunction()

# One static library per top-level folder; every .cpp under it belongs to it.
function(game_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.c)
  # The program's entry point is no part of its folder's library.
  list(FILTER sources EXCLUDE REGEX "/app/main\\.cpp$")
  add_library(lib_${name} STATIC ${sources})
  game_unity(lib_${name})
  target_include_directories(lib_${name} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(dep IN LISTS ARGN)
    target_link_libraries(lib_${name} PUBLIC lib_${dep})
  endforeach()
  # The link graph, for the layer check (tests/layers.sh): a line a library, then what it links.
  string(JOIN " " links ${name} ${ARGN})
  set_property(GLOBAL APPEND_STRING PROPERTY GAME_LINK_GRAPH "${links}\n")
  if(name STREQUAL "platform")
    target_link_libraries(lib_platform PUBLIC PkgConfig::SDL2 Threads::Threads ${CMAKE_DL_LIBS})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC 12's own AVX-512 headers start vectors from _mm256_undefined_*(), which an optimised
      # build then reports as used uninitialised wherever the rasterizer inlines them.
      file(GLOB raster_sources ${CMAKE_SOURCE_DIR}/platform/gfx/Soft*.cpp)
      set_source_files_properties(${raster_sources} PROPERTIES COMPILE_OPTIONS -Wno-uninitialized)
    endif()
  elseif(name STREQUAL "engine")
    target_link_libraries(lib_engine PUBLIC PNG::PNG JPEG::JPEG ZLIB::ZLIB PkgConfig::VORBIS tinyxml_lib)
  endif()
endfunction()
