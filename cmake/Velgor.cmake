# Build helpers shared by every folder.
#
# velgor_add_library(<name> [DEPENDS <targets>...] [QT <components>...] [LIBS <other libs>...]
#                    SOURCES <files>...)
#   A static library whose level is taken from the folder it is declared in. A dependency on a
#   target of a higher level is refused, and so is Qt Widgets for the GUI-free folders.
#
# velgor_add_test(NAME <name> LABELS <label> [DEPENDS <targets>...] SOURCES <files>...)
#   A GoogleTest executable registered with CTest under the label given (unit, db, ui, server, net);
#   ui tests run with the offscreen platform. A program whose tests were all skipped counts as
#   skipped.

# The folders of the tests' runtime files; the runtime one must be private to the user.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/test-tmp/settings ${CMAKE_BINARY_DIR}/test-tmp/config
  ${CMAKE_BINARY_DIR}/test-tmp/runtime)
file(CHMOD ${CMAKE_BINARY_DIR}/test-tmp/runtime PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

set(VELGOR_LEVEL_platform 0)
set(VELGOR_LEVEL_db 0)
set(VELGOR_LEVEL_core 1)
set(VELGOR_LEVEL_refbooks 2)
set(VELGOR_LEVEL_exchange 3)
set(VELGOR_LEVEL_spreadsheet 3)
set(VELGOR_LEVEL_report4 4)
set(VELGOR_LEVEL_report4xml 4)
set(VELGOR_LEVEL_benefits 4)
set(VELGOR_LEVEL_sickleave 4)
set(VELGOR_LEVEL_report4_2016 4)
set(VELGOR_LEVEL_report4_2015 4)
set(VELGOR_LEVEL_report4_2011 4)
set(VELGOR_LEVEL_ratios_2013 4)
set(VELGOR_LEVEL_updater 4)
set(VELGOR_LEVEL_app 5)
set(VELGOR_LEVEL_tools 6)
set(VELGOR_LEVEL_tests 7)
set(VELGOR_LEVEL_bench 7)

# Folders whose code must not depend on windows.
set(VELGOR_NO_WIDGETS_FOLDERS
  platform/text platform/settings platform/dbf platform/db platform/crypto platform/net platform/xml
  report4xml/core spreadsheet/sheets)

macro(velgor_add_folder dir)
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
  endif()
endmacro()

function(_velgor_folder_of out)
  file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(${out} ${rel} PARENT_SCOPE)
endfunction()

function(_velgor_level_of_folder folder out)
  string(REGEX REPLACE "/.*" "" top "${folder}")
  if(NOT DEFINED VELGOR_LEVEL_${top})
    message(FATAL_ERROR "Folder ${folder} has no level in cmake/Velgor.cmake")
  endif()
  set(${out} ${VELGOR_LEVEL_${top}} PARENT_SCOPE)
endfunction()

function(velgor_add_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;QT;LIBS;SOURCES" ${ARGN})
  _velgor_folder_of(folder)
  _velgor_level_of_folder("${folder}" level)
  add_library(${name} STATIC ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES VELGOR_LEVEL ${level} VELGOR_FOLDER ${folder}
    AUTOMOC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  target_compile_definitions(${name} PUBLIC QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER)
  foreach(dep IN LISTS ARG_DEPENDS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${name}: dependency ${dep} is not defined yet (declare lower levels first)")
    endif()
    get_target_property(dep_level ${dep} VELGOR_LEVEL)
    if(dep_level GREATER level)
      message(FATAL_ERROR "${name} (level ${level}) may not depend on ${dep} (level ${dep_level})")
    endif()
  endforeach()
  set(no_widgets OFF)
  foreach(f IN LISTS VELGOR_NO_WIDGETS_FOLDERS)
    if(folder STREQUAL f OR folder MATCHES "^${f}/")
      set(no_widgets ON)
    endif()
  endforeach()
  set(qt_libs Qt6::Core)
  foreach(c IN LISTS ARG_QT)
    if(no_widgets AND (c STREQUAL "Widgets" OR c STREQUAL "PrintSupport"))
      message(FATAL_ERROR "${name} in ${folder} may not use Qt ${c}")
    endif()
    list(APPEND qt_libs Qt6::${c})
  endforeach()
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${qt_libs} ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE <QtCore/QString> <QtCore/QByteArray> <QtCore/QList>
    <vector> <string> <memory>)
endfunction()

function(velgor_add_test)
  cmake_parse_arguments(ARG "" "NAME;LABELS;TIMEOUT" "DEPENDS;SOURCES" ${ARGN})
  set(target test_${ARG_NAME})
  add_executable(${target} ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES AUTOMOC ON
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS} GTest::gtest GTest::gmock Threads::Threads)
  if(NOT ARG_DEPENDS MATCHES "velgor_test_main")
    target_link_libraries(${target} PRIVATE velgor_test_main)
  endif()
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE
    VELGOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}" VELGOR_BINARY_DIR="${CMAKE_BINARY_DIR}"
    VELGOR_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  add_test(NAME ${ARG_NAME} COMMAND ${target})
  # Tests and the programs they start keep their settings, configuration and runtime files in the
  # build's test folder, never in the user's own.
  set(tmp ${CMAKE_BINARY_DIR}/test-tmp)
  set(env "VELGOR_TEST_TMP=${tmp}" "VELGOR_SETTINGS_DIR=${tmp}/settings" "XDG_CONFIG_HOME=${tmp}/config"
    "XDG_RUNTIME_DIR=${tmp}/runtime")
  if(ARG_LABELS MATCHES "ui")
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # The test main prints the marker when every test of the program was skipped and none failed.
  set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${ARG_LABELS}" TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "${env}" SKIP_REGULAR_EXPRESSION "\\[velgor-test\\] every test skipped")
endfunction()

# Runs the test program of velgor_add_test NAME once more as NAME_foreign_gost_conf, under an
# OpenSSL configuration (tests/platform/crypto/foreign_gost.cnf) whose GOST engine names a
# parameter set the program never uses; the programs the tests start inherit it.
function(velgor_add_foreign_gost_conf_test name)
  add_test(NAME ${name}_foreign_gost_conf COMMAND test_${name})
  get_test_property(${name} ENVIRONMENT env)
  get_test_property(${name} LABELS labels)
  get_test_property(${name} TIMEOUT timeout)
  list(APPEND env "OPENSSL_CONF=${PROJECT_SOURCE_DIR}/tests/platform/crypto/foreign_gost.cnf")
  set_tests_properties(${name}_foreign_gost_conf PROPERTIES LABELS "${labels}" TIMEOUT ${timeout}
    ENVIRONMENT "${env}" SKIP_REGULAR_EXPRESSION "\\[velgor-test\\] every test skipped")
endfunction()

function(velgor_add_bench name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;SOURCES" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  set_target_properties(bench_${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPENDS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(bench_${name} PRIVATE VELGOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    VELGOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
endfunction()
