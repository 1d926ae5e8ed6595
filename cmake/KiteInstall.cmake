# Installs the engine libraries, headers and a find_package(kite) configuration.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

get_property(kite_libraries GLOBAL PROPERTY KITE_ENGINE_LIBRARIES)
install(TARGETS kite_options kite_engine ${kite_libraries}
  EXPORT kiteTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  INCLUDES DESTINATION include/kite)
install(DIRECTORY ${KITE_ENGINE_DIR}/ DESTINATION include/kite
  FILES_MATCHING PATTERN "*.h")
install(EXPORT kiteTargets NAMESPACE kite:: DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kite)

configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/kiteConfig.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/kiteConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kite)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/kiteConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/kiteConfig.cmake ${CMAKE_CURRENT_BINARY_DIR}/kiteConfigVersion.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/kite)
