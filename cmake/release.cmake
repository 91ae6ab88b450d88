# The release archive of a Windows build, made by `cpack` in the build folder:
# the plug-in DLL and a short text on where it goes, in a ZIP file.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CLIPFX_RELEASE_TARGET windows-x86)
    set(CLIPFX_RELEASE_HOSTS 32-bit)
else()
    set(CLIPFX_RELEASE_TARGET windows-x64)
    set(CLIPFX_RELEASE_HOSTS 64-bit)
endif()
configure_file(effect/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/README.txt DESTINATION .
        COMPONENT plugin EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-${CLIPFX_RELEASE_TARGET})
# The plug-in component alone, not the framework.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};plugin;/")
include(CPack)
