# wxWidgets as one INTERFACE target. Debian ships neither a CMake package nor a .pc file for wx,
# so FindwxWidgets (wx-config) is asked once and its answer wrapped here.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)

add_library(korvex_wx INTERFACE)
add_library(korvex::wx ALIAS korvex_wx)
# SYSTEM: the toolkit's own headers are not held to our warning flags.
target_include_directories(korvex_wx SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(korvex_wx INTERFACE ${wxWidgets_DEFINITIONS})
separate_arguments(kvx_wx_cxx_flags UNIX_COMMAND "${wxWidgets_CXX_FLAGS}")
target_compile_options(korvex_wx INTERFACE ${kvx_wx_cxx_flags})
target_link_libraries(korvex_wx INTERFACE ${wxWidgets_LIBRARIES})
