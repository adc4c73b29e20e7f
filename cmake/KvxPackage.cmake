# Installation. cmake --install gives the headers under include/korvex, the four libraries with
# their sonames, the CMake package (korvex_gui_utilConfig.cmake with the targets korvex::sys,
# ::util, ::gui_interf and ::gui_util) and korvex_gui_util.pc. Two install components split it
# as the Debian packages do (debian/rules): runtime, the .so.0 files; dev, everything else.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(kvx_libraries korvex_sys korvex_util korvex_gui_interf korvex_gui_util)
set(kvx_package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/${PROJECT_NAME})

# The libraries find each other beside themselves, wherever the tree is installed: a tool's own
# run path reaches only its direct dependencies.
set_target_properties(${kvx_libraries} PROPERTIES INSTALL_RPATH "$ORIGIN")

install(TARGETS ${kvx_libraries} EXPORT ${PROJECT_NAME}Targets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT dev)
# src/host/ gives sys/, util/, comp/ and gui/interf/; src/gui gives gui/util/. Internal headers
# (*_p.h) stay in the source tree: no public header includes one (check_headers).
install(DIRECTORY ${kvx_src}/host/ ${kvx_src}/gui DESTINATION ${kvx_install_include}
  COMPONENT dev FILES_MATCHING PATTERN "*.h" PATTERN "*_p.h" EXCLUDE)
install(DIRECTORY ${kvx_generated_include}/ DESTINATION ${kvx_install_include} COMPONENT dev)

install(EXPORT ${PROJECT_NAME}Targets NAMESPACE korvex:: DESTINATION ${kvx_package_dir}
  COMPONENT dev)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/${PROJECT_NAME}Config.cmake.in
  ${PROJECT_BINARY_DIR}/${PROJECT_NAME}Config.cmake INSTALL_DESTINATION ${kvx_package_dir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/${PROJECT_NAME}ConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/${PROJECT_NAME}Config.cmake
              ${PROJECT_BINARY_DIR}/${PROJECT_NAME}ConfigVersion.cmake
              ${CMAKE_CURRENT_LIST_DIR}/KvxWxTarget.cmake
  DESTINATION ${kvx_package_dir} COMPONENT dev)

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
install(FILES ${PROJECT_BINARY_DIR}/${PROJECT_NAME}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
  COMPONENT dev)

if(KVX_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/consumer ${PROJECT_BINARY_DIR}/tests/consumer)
endif()
