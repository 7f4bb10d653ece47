# The independent XML signature verifier (libxml2 and OpenSSL only) and the double of the fund's
# sick-leave service that uses it.
find_package(OpenSSL 3.0 REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LIBXML2 REQUIRED IMPORTED_TARGET libxml-2.0)
add_library(velgor_xml_signature_check STATIC ${CMAKE_CURRENT_LIST_DIR}/xml_signature_check.cpp)
target_include_directories(velgor_xml_signature_check PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(velgor_xml_signature_check PUBLIC Qt6::Core PkgConfig::LIBXML2 OpenSSL::Crypto)
# The engine interface is what carries OpenSSL's GOST algorithms.
target_compile_definitions(velgor_xml_signature_check PRIVATE OPENSSL_SUPPRESS_DEPRECATED)

add_executable(velgor-sick-leave-service ${CMAKE_CURRENT_LIST_DIR}/sick_leave_double.cpp)
target_link_libraries(velgor-sick-leave-service PRIVATE velgor_xml_signature_check Qt6::Core Qt6::Network)
target_compile_definitions(velgor-sick-leave-service PRIVATE QT_NO_KEYWORDS QT_USE_QSTRINGBUILDER OPENSSL_SUPPRESS_DEPRECATED)
