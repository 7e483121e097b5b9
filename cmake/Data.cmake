# The binary assets of data/ (images, fonts, sounds, map.bin) are generated, never committed.
# data/.generated is the stamp of the last good run: the tool runs again only when it was rebuilt
# or the stamp is gone, and it rewrites only files whose bytes changed.
if(TARGET datagen)
  # The tool draws every pixel of the demo set; unoptimised it would slow every build and test run.
  target_compile_options(datagen PRIVATE -O2)
  set(GAME_DATA_STAMP ${CMAKE_SOURCE_DIR}/data/.generated)
  add_custom_command(OUTPUT ${GAME_DATA_STAMP}
    COMMAND datagen ${CMAKE_SOURCE_DIR}/data
    DEPENDS datagen
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Generating the demo data"
    VERBATIM)
  add_custom_target(gamedata ALL DEPENDS ${GAME_DATA_STAMP})
  if(TARGET game)
    add_dependencies(game gamedata)
  endif()
endif()
