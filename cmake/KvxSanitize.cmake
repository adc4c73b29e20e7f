# KVX_SANITIZE: AddressSanitizer + UndefinedBehaviorSanitizer for everything built here, so the
# libraries, tests and tools agree on one allocator and one runtime.
# KVX_FUZZ: clang's libFuzzer; the libraries get coverage, the fuzz targets the fuzzer's main.
option(KVX_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(KVX_FUZZ "Build the fuzz targets as libFuzzer binaries (clang only)" OFF)

if(KVX_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "KVX_FUZZ needs clang (CXX=clang++), not ${CMAKE_CXX_COMPILER_ID}")
endif()

set(kvx_san_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined
                  -fno-omit-frame-pointer)
if(KVX_FUZZ)
  add_compile_options(${kvx_san_flags} -fsanitize=fuzzer-no-link)
  add_link_options(-fsanitize=address,undefined)
elseif(KVX_SANITIZE)
  add_compile_options(${kvx_san_flags})
  add_link_options(-fsanitize=address,undefined)
endif()

# Run-time settings for every ctest entry of a sanitized build. The suppressions name one-time
# caches of system libraries only (see tests/lsan.supp).
set(KVX_TEST_ENVIRONMENT "NO_AT_BRIDGE=1")
if(KVX_SANITIZE OR KVX_FUZZ)
  list(APPEND KVX_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:alloc_dealloc_mismatch=1:new_delete_type_mismatch=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
