# Plug-in libraries on the framework.
#
#   clipfx_add_plugin(NAME SOURCES...)  a loadable plug-in library NAME.so or
#       NAME.dll around the effect in SOURCES, which define createEffectInstance
#   clipfx_install_plugin(NAME)  lets `cmake --install BUILD --component plugin`
#       put it in CLIPFX_PLUGIN_DIR
if(WIN32)
    # Under the install prefix: what a release archive holds.
    set(default_plugin_dir .)
else()
    # Where Linux hosts look.
    set(default_plugin_dir "$ENV{HOME}/.vst")
endif()
set(CLIPFX_PLUGIN_DIR "${default_plugin_dir}" CACHE PATH
    "Folder that `cmake --install BUILD --component plugin` puts plug-ins in")
unset(default_plugin_dir)

function(clipfx_add_plugin name)
    add_library(${name} MODULE ${ARGN})
    set_target_properties(${name} PROPERTIES PREFIX "")
    target_link_libraries(${name} PRIVATE ClipfxFramework::plugin)
endfunction()

function(clipfx_install_plugin name)
    install(TARGETS ${name} LIBRARY DESTINATION ${CLIPFX_PLUGIN_DIR}
            COMPONENT plugin EXCLUDE_FROM_ALL)
endfunction()
