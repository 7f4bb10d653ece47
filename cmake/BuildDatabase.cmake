# Creates a database from schema scripts: cmake -DISQL= -DDB= -DDIALECT= -DSCRIPTS= -DWORK= -P
# The database is built beside its final name and moved into place only when every script ran,
# so a failed build never leaves a half-made database behind.
string(REPLACE "|" ";" SCRIPTS "${SCRIPTS}")
get_filename_component(db_dir ${DB} DIRECTORY)
file(MAKE_DIRECTORY ${db_dir})
set(tmp_db ${DB}.building)
file(REMOVE ${tmp_db})
set(sql "SET SQL DIALECT ${DIALECT};\nSET NAMES UTF8;\n")
string(APPEND sql "CREATE DATABASE '${tmp_db}' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET WIN1251;\n")
foreach(s IN LISTS SCRIPTS)
  file(READ ${s} body)
  string(APPEND sql "-- ${s}\n${body}\nCOMMIT;\n")
endforeach()
file(WRITE ${WORK} "${sql}")
execute_process(COMMAND ${ISQL} -q -b -ch UTF8 -i ${WORK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR err MATCHES "Statement failed|SQLSTATE")
  file(REMOVE ${tmp_db})
  message(FATAL_ERROR "Schema build failed (${rc}):\n${out}\n${err}")
endif()
file(RENAME ${tmp_db} ${DB})
