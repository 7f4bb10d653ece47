# The OKVED editions of the classifier are seeded from the published files in main/data: small
# host tools turn them into SQL at build time, and those scripts run after the reference-book schema.
add_executable(velgor_okved2_seed ${CMAKE_CURRENT_SOURCE_DIR}/main/data/okved2_seed.cpp)
add_executable(velgor_okved1_seed ${CMAKE_CURRENT_SOURCE_DIR}/main/data/okved1_seed.cpp)
# Build tools only: they stay in the build tree, out of the program folder.
target_include_directories(velgor_okved2_seed PRIVATE ${PROJECT_SOURCE_DIR})
target_include_directories(velgor_okved1_seed PRIVATE ${PROJECT_SOURCE_DIR})
set_target_properties(velgor_okved2_seed velgor_okved1_seed PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set(okved2_seed_sql ${CMAKE_CURRENT_BINARY_DIR}/okved2_seed.sql)
add_custom_command(
  OUTPUT ${okved2_seed_sql}
  COMMAND velgor_okved2_seed ${CMAKE_CURRENT_SOURCE_DIR}/main/data/okved2.csv ${okved2_seed_sql}
  DEPENDS velgor_okved2_seed ${CMAKE_CURRENT_SOURCE_DIR}/main/data/okved2.csv
  COMMENT "Making the OKVED2 seed script"
  VERBATIM)
set(okved1_seed_sql ${CMAKE_CURRENT_BINARY_DIR}/okved1_seed.sql)
add_custom_command(
  OUTPUT ${okved1_seed_sql}
  COMMAND velgor_okved1_seed ${CMAKE_CURRENT_SOURCE_DIR}/main/data/okved1.csv ${okved1_seed_sql}
  DEPENDS velgor_okved1_seed ${CMAKE_CURRENT_SOURCE_DIR}/main/data/okved1.csv
  COMMENT "Making the OKVED seed script (first edition)"
  VERBATIM)
list(APPEND main_script_paths ${okved2_seed_sql} ${okved1_seed_sql})
