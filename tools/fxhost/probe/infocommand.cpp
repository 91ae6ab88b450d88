/*
 * Opens one plug-in, puts it in the state asked for and reports what it says of itself. info runs
 * the helpers in turn on a single open effect; those that read it send each answer as they get it,
 * so a crash part way leaves the earlier lines in the reply. The restore comes first, so that the
 * answers show the restored state, and the sweep over display values, which moves parameters,
 * comes last.
 */
#include <array>
#include <optional>
#include <vector>

#include "fxhost/applysettings.h"
#include "fxhost/probe/commands.h"
#include "fxhost/probe/guard.h"
#include "fxhost/probe/reply.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

namespace probe {
namespace {
void recordFields(const AEffect& record) {
    const std::pair<const char*, VstInt32> fields[] = {
        {"magic", record.magic},
        {"numPrograms", record.numPrograms},
        {"numParams", record.numParams},
        {"numInputs", record.numInputs},
        {"numOutputs", record.numOutputs},
        {"flags", record.flags},
        {"uniqueID", record.uniqueID},
        {"version", record.version},
        {"initialDelay", record.initialDelay},
    };
    for (const auto& [name, value] : fields) reply(RecordField{name, value});
}

void identity(const HostedEffect& effect) {
    reply(TextField{"effect-name", effect.text(effGetEffectName)});
    reply(TextField{"vendor", effect.text(effGetVendorString)});
    reply(TextField{"product", effect.text(effGetProductString)});
    reply(NumberField{"vendor-version", effect.dispatch(effGetVendorVersion)});
    reply(NumberField{"interface-version", effect.dispatch(effGetVstVersion)});
    reply(NumberField{"category", effect.dispatch(effGetPlugCategory)});
    reply(TextField{"program-name", effect.text(effGetProgramName)});
}

// The plug-ins a shell library holds, in the order it lists them; a list
// that does not end is cut.
void shellPlugins(const HostedEffect& effect) {
    constexpr int kMostShellPlugins = 4096;
    if (effect.dispatch(effGetPlugCategory) != kPlugCategShell) return;
    for (int count = 0; count < kMostShellPlugins; ++count) {
        // Zeroed anew for each call, so a plug-in that writes no name gives an empty one, not the
        // name before it.
        std::array<char, kHostTextBytes> name{};
        const VstIntPtr id = effect.dispatch(effShellGetNextPlugin, 0, 0, name.data());
        if (id == 0) return;
        // Ends a name that filled the whole buffer.
        name.back() = 0;
        reply(ShellPlugin{id, name.data()});
    }
}

// Each parameter's display and label at grid values evenly spaced from 0 to
// 1, each parameter set back afterwards.
void displays(const HostedEffect& effect, long long grid) {
    // One grid value would make the divisor below zero, so a grid under 2 asks for no sweep.
    if (grid < 2) return;
    for (VstInt32 index = 0; index < effect.record()->numParams; ++index) {
        const float kept = effect.getParameter(index);
        for (long long k = 0; k < grid; ++k) {
            // A grid of 5 gives 0, 0.25, 0.5, 0.75 and 1.
            const float value = static_cast<float>(static_cast<double>(k) / (grid - 1));
            effect.setParameter(index, value);
            reply(Display{index, value, effect.text(effGetParamDisplay, index),
                          effect.text(effGetParamLabel, index)});
        }
        effect.setParameter(index, kept);
    }
}

// Asks for names by index, without selecting a program. The plug-in's answer goes out beside the
// name, so a refusal can be told from an empty name.
void programs(const HostedEffect& effect) {
    for (VstInt32 index = 0; index < effect.record()->numPrograms; ++index) {
        char name[kHostTextBytes] = {};
        const VstIntPtr answer = effect.dispatch(effGetProgramNameIndexed, index, 0, name);
        name[sizeof name - 1] = 0;
        reply(Program{index, answer, name});
    }
}

void chunks(const HostedEffect& effect) {
    if (!(effect.record()->flags & effFlagsProgramChunks)) return;
    for (const auto& [kind, isProgram] : {std::pair{"bank", 0}, std::pair{"program", 1}}) {
        void* data = nullptr;
        const VstIntPtr size = effect.dispatch(effGetChunk, isProgram, 0, &data);
        // The memory belongs to the plug-in, so its bytes are copied before the next call. A null
        // pointer or a size of zero or less still gets a reply, with an empty chunk.
        const std::string bytes =
            data && size > 0 ? std::string(static_cast<const char*>(data), size) : "";
        reply(Chunk{kind, bytes});
    }
}

// The state asked for: a chunk given with effSetChunk, then the settings.
void restore(const HostedEffect& effect, const InfoRequest& request) {
    // Copied, so that the plug-in gets writable bytes and the request stays as it was.
    for (StateChunk chunk : request.restore) {
        effect.dispatch(effSetChunk, chunk.kind == "program" ? 1 : 0,
                        static_cast<VstIntPtr>(chunk.bytes.size()), chunk.bytes.data());
    }
    // Last, as a chunk may set every parameter and would undo settings made before it.
    applyParameterSettings(effect, request.settings);
}
} // namespace

void info(const InfoRequest& request) {
    // Covers loading the library, calling its entry and effOpen; the reset below ends it before
    // the longer work starts.
    std::optional<TimeLimit> loading(std::in_place, request.loadTimeoutSeconds);
    const PluginLibrary library = pluginLibrary(request.plugin);
    HostRecorder recorder;
    // Declared after the library and the recorder, so it is destroyed before them, while the
    // plug-in's code is still loaded.
    const HostedEffect effect(library.entry(), recorder);
    effect.dispatch(effOpen);
    loading.reset();
    reply(Loaded{});
    restore(effect, request);
    recordFields(*effect.record());
    identity(effect);
    shellPlugins(effect);
    for (VstInt32 index = 0; index < effect.record()->numParams; ++index) {
        reply(Parameter{index, effect.getParameter(index), effect.text(effGetParamName, index),
                        effect.text(effGetParamLabel, index),
                        effect.text(effGetParamDisplay, index)});
    }
    programs(effect);
    chunks(effect);
    displays(effect, request.grid);
}

} // namespace probe
