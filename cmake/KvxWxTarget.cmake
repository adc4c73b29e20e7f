# kvx_wrap_wx(TARGET): gives an INTERFACE target what FindwxWidgets found (wx-config's answer).
# Used by the build (korvex::wx) and by the installed package (the same target for tools).
function(kvx_wrap_wx target)
  # SYSTEM: the toolkit's own headers are not held to our or a tool's warning flags.
  target_include_directories(${target} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${target} INTERFACE ${wxWidgets_DEFINITIONS})
  separate_arguments(cxx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
  target_compile_options(${target} INTERFACE ${cxx_flags})
  target_link_libraries(${target} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()
