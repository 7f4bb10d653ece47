# The empty address database of schema version 2 (SQL dialect 1), built beside the main database
# at the path the address component uses by default.
set(VELGOR_ADDRESS_DB ${VELGOR_PROGRAM_DIR}/DataBase/QVADDRESS/ADDRESS.FDB)
file(STRINGS ${CMAKE_CURRENT_SOURCE_DIR}/address/scripts.txt address_scripts REGEX "^[^#]")
set(address_script_paths)
foreach(s IN LISTS address_scripts)
  list(APPEND address_script_paths ${CMAKE_CURRENT_SOURCE_DIR}/address/scripts/${s})
endforeach()
string(REPLACE ";" "|" address_scripts_arg "${address_script_paths}")
add_custom_command(
  OUTPUT ${VELGOR_ADDRESS_DB}
  COMMAND ${CMAKE_COMMAND} -DISQL=${VELGOR_ISQL} -DDB=${VELGOR_ADDRESS_DB} -DDIALECT=1
          -DSCRIPTS=${address_scripts_arg} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/address_build.sql
          -P ${PROJECT_SOURCE_DIR}/cmake/BuildDatabase.cmake
  DEPENDS ${address_script_paths} ${CMAKE_CURRENT_SOURCE_DIR}/address/scripts.txt
          ${PROJECT_SOURCE_DIR}/cmake/BuildDatabase.cmake
  COMMENT "Building the empty address database"
  VERBATIM)
add_custom_target(velgor_address_db ALL DEPENDS ${VELGOR_ADDRESS_DB})
set(VELGOR_ADDRESS_DB ${VELGOR_ADDRESS_DB} PARENT_SCOPE)
