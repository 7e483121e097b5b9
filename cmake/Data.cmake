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

  # Each level authored as map.ini is built into its map.bin by the map tool, which reads the
  # animation catalogue beside it.
  set(GAME_MAP_FILES)
  if(TARGET maptool)
    file(GLOB GAME_MAP_INIS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/maps/*/map.ini)
    foreach(ini IN LISTS GAME_MAP_INIS)
      get_filename_component(level_dir ${ini} DIRECTORY)
      file(RELATIVE_PATH level_rel ${CMAKE_SOURCE_DIR} ${level_dir})
      # A level under fog has its fog grid beside its map (fog.txt).
      set(fog_args)
      set(fog_file)
      if(EXISTS ${level_dir}/fog.txt)
        set(fog_args --fog ${level_rel}/fog.txt)
        set(fog_file ${level_dir}/fog.txt)
      endif()
      add_custom_command(OUTPUT ${level_dir}/map.bin
        COMMAND maptool build ${level_rel}/map.ini ${level_rel}/map.bin ${fog_args}
        DEPENDS maptool ${ini} ${fog_file} ${CMAKE_SOURCE_DIR}/data/animations.xml ${GAME_DATA_STAMP}
        WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
        COMMENT "Building ${level_rel}/map.bin"
        VERBATIM)
      list(APPEND GAME_MAP_FILES ${level_dir}/map.bin)
    endforeach()
  endif()

  add_custom_target(gamedata ALL DEPENDS ${GAME_DATA_STAMP} ${GAME_MAP_FILES})
  if(TARGET game)
    add_dependencies(game gamedata)
  endif()
endif()
