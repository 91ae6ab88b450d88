# The framework installed for plug-ins built outside this repository:
# `cmake --install BUILD --prefix DIR` puts into DIR the public headers, the
# framework library, the editor's window layer, the plug-in glue, the CMake
# package ClipfxFramework with clipfx_add_plugin and clipfx_add_plugin_checks,
# the toolchain files and, from a native build, fxhost.
include(CMakePackageConfigHelpers)

install(TARGETS framework editor plugin EXPORT ClipfxFrameworkTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        FILE_SET HEADERS DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(EXPORT ClipfxFrameworkTargets NAMESPACE ClipfxFramework::
        DESTINATION ${CLIPFX_PACKAGE_DESTINATION})

# The toolchain file an outside project of this target configures with.
if(CMAKE_TOOLCHAIN_FILE)
    cmake_path(GET CMAKE_TOOLCHAIN_FILE FILENAME toolchain)
    set(CLIPFX_TOOLCHAIN_HINT "--toolchain ${CLIPFX_SHARE_DESTINATION}/cmake/${toolchain}")
else()
    set(CLIPFX_TOOLCHAIN_HINT "no toolchain file")
endif()
configure_package_config_file(cmake/ClipfxFrameworkConfig.cmake.in
    ClipfxFrameworkConfig.cmake INSTALL_DESTINATION ${CLIPFX_PACKAGE_DESTINATION})
write_basic_package_version_file(ClipfxFrameworkConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/ClipfxFrameworkConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/ClipfxFrameworkConfigVersion.cmake
    cmake/ClipfxPlugin.cmake
    cmake/ClipfxChecks.cmake
    DESTINATION ${CLIPFX_PACKAGE_DESTINATION})

# The toolchain files keep their places beside the scripts they name.
install(FILES
    cmake/linux-i386.cmake
    cmake/mingw-w64.cmake
    cmake/windows-x64.cmake
    cmake/windows-x86.cmake
    DESTINATION ${CLIPFX_SHARE_DESTINATION}/cmake)
install(PROGRAMS
    scripts/guest-display.sh
    scripts/guest-init.sh
    scripts/guest-kernel.sh
    scripts/guest.sh
    scripts/linux-i386.sh
    scripts/runs-i386.sh
    scripts/windows-x86.sh
    scripts/wine.sh
    DESTINATION ${CLIPFX_SHARE_DESTINATION}/scripts)
