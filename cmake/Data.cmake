# The binary assets of data/ (images, fonts, sounds, map.bin) are generated, never committed.
if(TARGET datagen)
  add_custom_target(gamedata ALL
    COMMAND datagen ${CMAKE_SOURCE_DIR}/data
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Generating the demo data"
    VERBATIM)
  if(TARGET game)
    add_dependencies(game gamedata)
  endif()
endif()
