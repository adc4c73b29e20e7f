# Installation and the Debian package. cmake --install gives the headers under include/korvex,
# the four libraries with their sonames, the CMake package (korvex_gui_utilConfig.cmake with the
# targets korvex::sys, ::util, ::gui_interf and ::gui_util) and korvex_gui_util.pc.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(kvx_libraries korvex_sys korvex_util korvex_gui_interf korvex_gui_util)
set(kvx_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${PROJECT_NAME})

# The libraries find each other beside themselves, wherever the tree is installed: a tool's own
# run path reaches only its direct dependencies.
set_target_properties(${kvx_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS ${kvx_libraries} EXPORT ${PROJECT_NAME}Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR})
# src/host/ gives sys/, util/, comp/ and gui/interf/; src/gui gives gui/util/.
install(DIRECTORY ${kvx_src}/host/ ${kvx_src}/gui DESTINATION ${kvx_install_include}
  FILES_MATCHING PATTERN "*.h")

install(EXPORT ${PROJECT_NAME}Targets NAMESPACE korvex:: DESTINATION ${kvx_package_dir})
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/${PROJECT_NAME}Config.cmake.in
  ${PROJECT_BINARY_DIR}/${PROJECT_NAME}Config.cmake INSTALL_DESTINATION ${kvx_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/${PROJECT_NAME}ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/${PROJECT_NAME}Config.cmake
              ${PROJECT_BINARY_DIR}/${PROJECT_NAME}ConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/KvxWxTarget.cmake
  DESTINATION ${kvx_package_dir})

# pkg-config: Debian ships no .pc for wxWidgets, so the .pc carries wx-config's answers of this
# configuration. Its prefix is found from its own place, so an installed tree can be moved.
function(kvx_wx_config out_var)
  execute_process(COMMAND ${wxWidgets_CONFIG_EXECUTABLE} ${ARGN}
    OUTPUT_VARIABLE answer OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(${out_var} "${answer}" PARENT_SCOPE)
endfunction()
kvx_wx_config(kvx_pc_wx_cflags --cxxflags)
kvx_wx_config(kvx_pc_wx_libs --libs core,base)
file(RELATIVE_PATH kvx_pc_to_prefix /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
string(REGEX REPLACE "/$" "" kvx_pc_to_prefix "${kvx_pc_to_prefix}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/${PROJECT_NAME}.pc.in ${PROJECT_BINARY_DIR}/${PROJECT_NAME}.pc
  @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/${PROJECT_NAME}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# cpack -G DEB: one package with the libraries and everything to build a tool against them.
set(CPACK_PACKAGE_NAME korvex-gui-util)
set(CPACK_PACKAGE_VENDOR "Korvex")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "GUI utilities for korvex engine tools (wxWidgets 3.2)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Context menus, accelerators, format menus, a chunk text editor control, standard dialogs
and resource images for wxWidgets tools of the korvex engine, with the engine's host
libraries they call. Holds the shared libraries, their headers, a CMake package
(find_package(korvex_gui_util)) and a pkg-config file.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Korvex tools team <tools@korvex.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The run-time dependencies come from the libraries themselves (the toolkit's packages and the C++
# runtime); building a tool also needs the toolkit's headers.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libwxgtk3.2-dev)
set(CPACK_GENERATOR DEB)
include(CPack)

if(KVX_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/consumer ${PROJECT_BINARY_DIR}/tests/consumer)
endif()
