# The builds of other presets that this one opens. fxhost drives the plug-ins
# of every target through that target's probe, so the native build's targets
# stage, its kit and its crossing benchmark open the cross builds, and the
# sanitizer builds' self-check runs the native fxhost. Each preset names
# those build folders, CLIPFX_<PRESET>_BUILD (CLIPFX_WINDOWS_X86_BUILD for
# windows-x86), in CMakePresets.json. A stage that cannot run without some of
# them lists their presets in CLIPFX_NEEDED_BUILDS; its configure stops where
# one of those is not built, naming the preset to run first.

# The build folder of PRESET as this build's preset names it, or empty.
function(clipfx_build_folder preset result)
    string(TOUPPER "CLIPFX_${preset}_BUILD" variable)
    string(REPLACE "-" "_" variable ${variable})
    set(${result} "${${variable}}" PARENT_SCOPE)
endfunction()

foreach(preset linux-x86_64 linux-i386 windows-x64 windows-x86)
    string(TOUPPER "CLIPFX_${preset}_BUILD" variable)
    string(REPLACE "-" "_" variable ${variable})
    set(${variable} "" CACHE PATH "the ${preset} build folder, which this build opens")
endforeach()

# The builds needed are checked when a preset names them, and then forgotten:
# the targets and kit presets share their folder with the native one, whose
# own builds and configures must not be held to them. What shows a preset
# built: the native fxhost; a cross target's probe and plug-in.
set(needed_builds ${CLIPFX_NEEDED_BUILDS})
set(CLIPFX_NEEDED_BUILDS "" CACHE STRING
    "the presets whose builds must be there when this one is configured" FORCE)
set(missing_builds)
foreach(preset IN LISTS needed_builds)
    clipfx_build_folder(${preset} folder)
    if(preset STREQUAL "linux-x86_64")
        set(built ${folder}/fxhost)
    elseif(preset MATCHES "^windows-")
        set(built ${folder}/fxprobe-${preset}.exe ${folder}/clipfx.dll)
    else()
        set(built ${folder}/fxprobe-${preset} ${folder}/clipfx.so)
    endif()
    foreach(file IN LISTS built)
        if(NOT EXISTS "${file}")
            list(APPEND missing_builds "  ${preset}: ${file} is not there\n")
            break()
        endif()
    endforeach()
endforeach()
if(missing_builds)
    list(JOIN missing_builds "" missing_builds)
    message(FATAL_ERROR "This preset opens builds of other presets that are not built:\n"
                        "${missing_builds}"
                        "Run `cmake --workflow --preset PRESET` for each of them first.")
endif()
