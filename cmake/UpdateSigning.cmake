# The signing of update packages (Ed25519 through OpenSSL 3).
#
# VELGOR_UPDATE_PUBLIC_KEY: the maker's public key (PEM). The library accepts only packages signed
# with its private key; the build's own packages are signed when VELGOR_UPDATE_SIGNING_KEY names
# that private key. Without a public key the build makes a development key pair in the build tree
# (update_signing/, the private key readable by its owner alone), signs its own packages with it,
# and the library calls itself a development build.
set(VELGOR_UPDATE_PUBLIC_KEY "" CACHE FILEPATH "Public key (PEM, Ed25519) of the maker of update packages")
set(VELGOR_UPDATE_SIGNING_KEY "" CACHE FILEPATH "Private key (PEM, Ed25519) that signs the build's update packages")

find_program(VELGOR_OPENSSL_TOOL openssl REQUIRED)
set(_signing_dir ${CMAKE_BINARY_DIR}/update_signing)
file(MAKE_DIRECTORY ${_signing_dir})
if(VELGOR_UPDATE_PUBLIC_KEY)
  set(_public_pem ${VELGOR_UPDATE_PUBLIC_KEY})
  set(VELGOR_UPDATE_KEY_FOR_PACKAGES ${VELGOR_UPDATE_SIGNING_KEY})
  set(VELGOR_UPDATE_DEVELOPMENT_KEY 0)
else()
  set(_private_pem ${_signing_dir}/development_private.pem)
  set(_public_pem ${_signing_dir}/development_public.pem)
  if(NOT EXISTS ${_private_pem})
    execute_process(COMMAND ${VELGOR_OPENSSL_TOOL} genpkey -algorithm ed25519 -out ${_private_pem}
                    RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "cannot make the development key pair of update packages")
    endif()
    file(CHMOD ${_private_pem} PERMISSIONS OWNER_READ OWNER_WRITE)
    file(REMOVE ${_public_pem})
  endif()
  if(NOT EXISTS ${_public_pem})
    execute_process(COMMAND ${VELGOR_OPENSSL_TOOL} pkey -in ${_private_pem} -pubout -out ${_public_pem}
                    RESULT_VARIABLE _rc)
    if(NOT _rc EQUAL 0)
      message(FATAL_ERROR "cannot write the development public key of update packages")
    endif()
  endif()
  set(VELGOR_UPDATE_KEY_FOR_PACKAGES ${_private_pem})
  set(VELGOR_UPDATE_DEVELOPMENT_KEY 1)
endif()
# The public key goes into the library as the bytes of its DER form.
set(_public_der ${_signing_dir}/public.der)
execute_process(COMMAND ${VELGOR_OPENSSL_TOOL} pkey -pubin -in ${_public_pem} -outform DER -out ${_public_der}
                RESULT_VARIABLE _rc)
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "cannot read the public key of update packages: ${_public_pem}")
endif()
file(READ ${_public_der} VELGOR_UPDATE_PUBLIC_KEY_HEX HEX)
