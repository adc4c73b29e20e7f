# wxWidgets as one INTERFACE target. Debian ships neither a CMake package nor a .pc file for wx,
# so FindwxWidgets (wx-config) is asked once and its answer wrapped here.
find_package(wxWidgets 3.2 REQUIRED COMPONENTS core base)
include(KvxWxTarget)

add_library(korvex_wx INTERFACE)
add_library(korvex::wx ALIAS korvex_wx)
kvx_wrap_wx(korvex_wx)
