# What `cmake --install` lays down: libraries, headers, the udev rule, and CMake and pkg-config packages.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# All five share one folder: wyx32 looks for the plug-in beside itself, by its plain name, so the plug-in alone
# has no version in its name.
install(TARGETS KvCore wyxGUI KvMath wyx32 EXPORT wyx INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS UsbLink)
# CMake would otherwise leave room in the run path by an empty entry, which the loader takes for the host's
# working directory.
set_target_properties(KvCore wyxGUI KvMath wyx32 UsbLink PROPERTIES BUILD_WITH_INSTALL_RPATH ON)

install(DIRECTORY include/ Core/Software/KvCore TYPE INCLUDE FILES_MATCHING PATTERN *.h PATTERN *.hpp)
install(FILES transport/udev/70-usblink.rules DESTINATION lib/udev/rules.d)

set(package_dir ${CMAKE_INSTALL_LIBDIR}/cmake/wyx)
install(EXPORT wyx NAMESPACE wyx:: FILE wyxConfig.cmake DESTINATION ${package_dir})
write_basic_package_version_file(wyxConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/wyxConfigVersion.cmake DESTINATION ${package_dir})

# The paths are relative to the file, so they hold under any prefix that the installation is given.
set(pkgconfig_dir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
cmake_path(RELATIVE_PATH CMAKE_INSTALL_FULL_INCLUDEDIR BASE_DIRECTORY ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig
           OUTPUT_VARIABLE pkgconfig_to_include)
configure_file(cmake/wyx.pc.in wyx.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/wyx.pc DESTINATION ${pkgconfig_dir})
