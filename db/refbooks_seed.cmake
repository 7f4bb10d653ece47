# The OKVED2 edition of the classifier is seeded from the published file in main/data: a small
# host tool turns it into SQL at build time, and that script runs after the reference-book schema.
add_executable(velgor_okved2_seed ${CMAKE_CURRENT_SOURCE_DIR}/main/data/okved2_seed.cpp)
# A build tool only: it stays in the build tree, out of the program folder.
set_target_properties(velgor_okved2_seed PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
set(okved2_seed_sql ${CMAKE_CURRENT_BINARY_DIR}/okved2_seed.sql)
add_custom_command(
  OUTPUT ${okved2_seed_sql}
  COMMAND velgor_okved2_seed ${CMAKE_CURRENT_SOURCE_DIR}/main/data/okved2.csv ${okved2_seed_sql}
  DEPENDS velgor_okved2_seed ${CMAKE_CURRENT_SOURCE_DIR}/main/data/okved2.csv
  COMMENT "Making the OKVED2 seed script"
  VERBATIM)
list(APPEND main_script_paths ${okved2_seed_sql})
