# Replays need the same float results on every build: no fast-math, no contraction.
add_compile_options(-Wall -Wextra -ffp-contract=off -fno-fast-math)
if(GAME_WERROR)
  add_compile_options(-Werror)
endif()
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # snprintf into the fixed key and name buffers the file formats have is meant to cut a long
  # value; GCC's guess that an int might not fit says nothing about a fault.
  add_compile_options(-Wno-format-truncation)
endif()

if(GAME_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(GAME_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(GAME_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The rasterizer's wider kernels are the test build's to check, against the general path's bytes
  # at every width; the fuzz targets draw with the baseline ones, the same on every processor, and
  # the build spares the wide kernels' compile, a quarter of the game's.
  add_compile_definitions(GFX_SOFT_BASELINE_ONLY)
endif()

# The sanitizer build runs the whole game under test, the software rasterizer above all: -Og
# makes that several times faster than -O0, and line tables alone (-g1) still let every sanitizer
# report name its file and line, at a fraction of the objects' size and of the links' time. The
# fuzz build keeps -O0, whose compile costs less than -Og's gain in a smoke run of fixed length.
# Only CMake's own default is replaced: a debugger session that wants -g sets
# CMAKE_CXX_FLAGS_DEBUG itself.
if(GAME_SANITIZE OR GAME_FUZZ)
  set(game_debug_flags "-Og -g1")
  if(GAME_FUZZ)
    set(game_debug_flags "-O0 -g1")
  endif()
  foreach(lang C CXX)
    if(CMAKE_${lang}_FLAGS_DEBUG STREQUAL "-g")
      set(CMAKE_${lang}_FLAGS_DEBUG "${game_debug_flags}" CACHE STRING "Debug flags of the sanitizer builds" FORCE)
    endif()
  endforeach()
endif()

# lld links the test programs and the game, each a hundred megabytes, several times faster than
# the default linker.
find_program(LLD_PROGRAM ld.lld)
if(LLD_PROGRAM)
  add_link_options(-fuse-ld=lld)
endif()

find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # The tests' precompiled header is cached only when ccache may ignore its time stamps.
  set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()
