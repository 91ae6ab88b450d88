// The entry: under both export names, and called without a host callback.
#include "fxhost/checks/checks.h"
#include "fxhost/checks/checktable.h"
#include "host/hostedeffect.h"
#include "host/hostrecorder.h"
#include <clipfx/opcodes.h>

// Calls the library's entry in two separate checks that share no state. The first creates and
// drops one hosted effect for each export name found; the second passes a null callback and
// accepts either no record or a valid one that it can close.
std::string checkExports(const PluginLibrary& library, Findings& findings) {
    const PluginEntry pluginMain = library.find("VSTPluginMain");
    const PluginEntry main = library.find("main");
    // The library was loaded as a plug-in, so it exports at least one.
    if (!pluginMain) findings.warn("exports only main; some hosts look for VSTPluginMain alone");
    if (!main) findings.warn("exports only VSTPluginMain; some hosts look for main alone");
    for (const auto& [name, entry] :
         {std::pair{"VSTPluginMain", pluginMain}, std::pair{"main", main}}) {
        if (!entry) continue;
        findings.step(name);
        try {
            // Declared before the effect so that it is destroyed after it: the effect is built on
            // this recorder.
            HostRecorder recorder;
            HostedEffect effect(entry, recorder);
        } catch (const std::exception& error) {
            // Any standard exception becomes a CheckFailure that tells which name failed, as in
            // "through main: ...".
            throw CheckFailure(std::string("through ") + name + ": " + error.what());
        }
    }
    return std::string("VSTPluginMain and main each give a record") +
           (pluginMain == main ? " (one function)" : " (two functions)");
}

std::string checkNullCallback(const PluginLibrary& library, Findings& findings) {
    findings.step("the entry without a callback");
    // The raw record has no HostedEffect around it, so effClose must be dispatched by hand below.
    AEffect* const record = library.entry()(nullptr);
    if (!record) return "the entry answered no record";
    if (record->magic != kEffectMagic || !record->dispatcher) {
        throw CheckFailure("the entry answered a record that is not an effect record");
    }
    findings.step("effClose");
    record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
    // Comes after effClose, so the record is already closed however this finding is handled.
    findings.strictOnly("the entry answered a record without a host callback");
    return "the entry answered a record, which closed";
}
