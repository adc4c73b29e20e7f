# Registration of ctest entries, shared by tests/, fuzz/ and the build checks.

set(KVX_TEST_TIMEOUT 300 CACHE STRING "ctest timeout of one test executable, in seconds")
set(KVX_RUN_HEADLESS ${PROJECT_SOURCE_DIR}/tests/run_headless.sh)

# kvx_add_test(NAME name COMMAND cmd args... [HEADLESS]): HEADLESS runs the command on a
# private Xvfb server.
function(kvx_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 arg "HEADLESS" "NAME" "COMMAND")
  if(arg_HEADLESS)
    add_test(NAME ${arg_NAME} COMMAND ${KVX_RUN_HEADLESS} ${arg_COMMAND})
  else()
    add_test(NAME ${arg_NAME} COMMAND ${arg_COMMAND})
  endif()
  set_tests_properties(${arg_NAME} PROPERTIES
    TIMEOUT ${KVX_TEST_TIMEOUT}
    ENVIRONMENT "${KVX_TEST_ENVIRONMENT}")
endfunction()
