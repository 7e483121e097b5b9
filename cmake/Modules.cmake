# One static library per top-level folder; every .cpp under it belongs to it.
function(game_library name)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${name}/*.cpp ${CMAKE_SOURCE_DIR}/${name}/*.c)
  # The program's entry point is no part of its folder's library.
  list(FILTER sources EXCLUDE REGEX "/app/main\\.cpp$")
  add_library(lib_${name} STATIC ${sources})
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
