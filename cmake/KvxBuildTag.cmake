# The build tag korvex_<os>_<compiler>_<arch>_<variant>. The system library and the product are
# compiled with the same value, so a library from another configuration is told apart at load.
function(kvx_compute_build_tag out_var)
  string(TOLOWER "${CMAKE_SYSTEM_NAME}" os)

  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(compiler gcc)
  elseif(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(compiler clang)
  else()
    string(TOLOWER "${CMAKE_CXX_COMPILER_ID}" compiler)
  endif()

  string(TOLOWER "${CMAKE_SYSTEM_PROCESSOR}" arch)
  if(arch MATCHES "^(x86_64|amd64)$")
    set(arch x64)
  elseif(arch MATCHES "^(aarch64|arm64)$")
    set(arch arm64)
  elseif(arch MATCHES "^i.86$")
    set(arch x86)
  endif()

  # Only optimisation differs between the release flavours; their objects mix freely.
  if(CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(variant debug)
  else()
    set(variant release)
  endif()

  set(${out_var} "korvex_${os}_${compiler}_${arch}_${variant}" PARENT_SCOPE)
endfunction()
