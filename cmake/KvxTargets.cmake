# Helpers shared by every target of the project.

# Warnings as errors for our own code only (never for the toolkit's or GoogleTest's headers).
function(kvx_target_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# One shared library of the engine family: kvx_add_library(NAME sys BUILD_MACRO KVX_SYS_BUILD
# SOURCES ...) makes korvex_sys with the alias korvex::sys, exporting only what the API macro
# marks, refusing undefined symbols at link time.
function(kvx_add_library)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "NAME;BUILD_MACRO" "SOURCES")
  set(target korvex_${arg_NAME})
  add_library(${target} SHARED ${arg_SOURCES})
  add_library(korvex::${arg_NAME} ALIAS ${target})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    EXPORT_NAME ${arg_NAME})
  target_compile_definitions(${target} PRIVATE ${arg_BUILD_MACRO})
  # Stated for tools too: the headers use C++17 (std::string_view and more).
  target_compile_features(${target} PUBLIC cxx_std_17)
  # clang links its sanitizer runtimes into executables only, and the libraries take them
  # from there: their link would name those symbols undefined.
  if(NOT ((KVX_SANITIZE OR KVX_FUZZ) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang"))
    target_link_options(${target} PRIVATE -Wl,--no-undefined)
  endif()
  kvx_target_warnings(${target})
endfunction()

# Sources of a folder, re-globbed at every build so new files need no CMake change.
function(kvx_glob out_var)
  file(GLOB result CONFIGURE_DEPENDS ${ARGN})
  list(SORT result)
  set(${out_var} ${result} PARENT_SCOPE)
endfunction()
