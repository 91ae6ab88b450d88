# A plug-in's fxhost checks as CTest tests, so that `ctest` validates it, and
# renders held against references kept with its sources.
#
#   clipfx_add_plugin_checks(NAME [STRICT])  registers one test per check of
#       `fxhost check --list --json`, named NAME.<check> (spaces as _), each running
#       `fxhost check <NAME's library> --only <check>` on the built plug-in
#       library NAME (from clipfx_add_plugin); STRICT holds the whole contract
#       (--strict), as plug-ins that keep it should be held. Call
#       enable_testing() (or include(CTest)) in the top folder first.
#   clipfx_add_reference_render(NAME REFERENCE FILE [INPUT FILE] [OPTIONS ...])
#       registers the test NAME:<FILE's stem>, running `fxhost render` of
#       INPUT (default: the demo signal) through NAME's library with OPTIONS
#       into the build folder, held against FILE with --expect; renew FILE
#       after a change of sound by running that command with --update.
#
# The checks and renders run with CLIPFX_FXHOST: by default the fxhost in this kit's
# bin/. Kits for cross targets have none; point CLIPFX_FXHOST at the fxhost
# of the native kit.
if(DEFINED _clipfx_kit_fxhost AND EXISTS "${_clipfx_kit_fxhost}")
    set(_clipfx_default_fxhost "${_clipfx_kit_fxhost}")
else()
    set(_clipfx_default_fxhost "")
endif()
set(CLIPFX_FXHOST "${_clipfx_default_fxhost}" CACHE FILEPATH
    "fxhost that runs the checks clipfx_add_plugin_checks registers")
unset(_clipfx_default_fxhost)

# Whether fxhost opens the plug-in libraries of the target being built: Linux
# and Windows, 64-bit and 32-bit x86, each through its probe (the native kit
# holds the probes of the targets it was built with).
function(_clipfx_fxhost_opens_target result)
    if(CMAKE_SYSTEM_NAME MATCHES "^(Linux|Windows)$"
       AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
        set(${result} TRUE PARENT_SCOPE)
    else()
        set(${result} FALSE PARENT_SCOPE)
    endif()
endfunction()

# Whether CALLER can register fxhost runs of the plug-in NAME: not where
# fxhost cannot open the target's plug-ins (said in a status line); an error
# where NAME is no target or no fxhost is known.
function(_clipfx_fxhost_runs caller name result)
    if(NOT TARGET ${name})
        message(FATAL_ERROR "${caller}(${name}): no target ${name}; add it with clipfx_add_plugin first")
    endif()
    _clipfx_fxhost_opens_target(opens)
    if(NOT opens)
        message(STATUS "${caller}(${name}): fxhost cannot open ${CMAKE_SYSTEM_NAME} ${CMAKE_SYSTEM_PROCESSOR} plug-ins; nothing registered")
        set(${result} FALSE PARENT_SCOPE)
        return()
    endif()
    if(NOT CLIPFX_FXHOST)
        message(FATAL_ERROR "${caller}(${name}): no fxhost in this kit; set CLIPFX_FXHOST to the fxhost of the native kit")
    endif()
    set(${result} TRUE PARENT_SCOPE)
endfunction()

function(clipfx_add_plugin_checks name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "STRICT" "" "")
    if(arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "clipfx_add_plugin_checks(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
    endif()
    _clipfx_fxhost_runs(clipfx_add_plugin_checks ${name} runs)
    if(NOT runs)
        return()
    endif()

    execute_process(COMMAND "${CLIPFX_FXHOST}" check --list --json
        OUTPUT_VARIABLE listing ERROR_VARIABLE error RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "clipfx_add_plugin_checks(${name}): ${CLIPFX_FXHOST} check --list --json failed: ${status} ${error}")
    endif()
    string(JSON format ERROR_VARIABLE error GET "${listing}" format)
    string(JSON version ERROR_VARIABLE version_error GET "${listing}" version)
    if(error OR version_error OR NOT format STREQUAL "fxhost-checks" OR NOT version EQUAL 1)
        message(FATAL_ERROR "clipfx_add_plugin_checks(${name}): ${CLIPFX_FXHOST} lists its checks in a format this kit does not read")
    endif()
    # A new fxhost may bring other checks.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CLIPFX_FXHOST}")

    set(level)
    if(arg_STRICT)
        set(level --strict)
    endif()
    # Each check by its name as fxhost gives it.
    string(JSON count LENGTH "${listing}" checks)
    if(count EQUAL 0)
        return()
    endif()
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
        string(JSON check GET "${listing}" checks ${index} name)
        string(REPLACE " " "_" test "${name}.${check}")
        add_test(NAME "${test}"
            COMMAND "${CLIPFX_FXHOST}" check $<TARGET_FILE:${name}> ${level} --only "${check}")
    endforeach()
endfunction()

function(clipfx_add_reference_render name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "REFERENCE;INPUT" "OPTIONS")
    if(arg_UNPARSED_ARGUMENTS OR NOT arg_REFERENCE)
        message(FATAL_ERROR "clipfx_add_reference_render(${name}): takes REFERENCE FILE [INPUT FILE] [OPTIONS ...]")
    endif()
    _clipfx_fxhost_runs(clipfx_add_reference_render ${name} runs)
    if(NOT runs)
        return()
    endif()
    cmake_path(ABSOLUTE_PATH arg_REFERENCE OUTPUT_VARIABLE reference)
    cmake_path(GET reference STEM stem)
    set(input)
    if(arg_INPUT)
        cmake_path(ABSOLUTE_PATH arg_INPUT OUTPUT_VARIABLE input)
    endif()
    add_test(NAME "${name}:${stem}"
        COMMAND "${CLIPFX_FXHOST}" render $<TARGET_FILE:${name}> ${input}
                "${CMAKE_CURRENT_BINARY_DIR}/${stem}.wav" ${arg_OPTIONS} --expect "${reference}")
endfunction()
