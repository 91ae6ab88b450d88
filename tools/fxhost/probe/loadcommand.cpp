#include "fxhost/probe/commands.h"
#include "host/hostrecorder.h"
#include "host/pluginlibrary.h"
#include <clipfx/opcodes.h>

namespace probe {

// The library is loaded and its entry called once, as a host scanning it
// does, so that a library or an entry that crashes or hangs shows here; what
// the entry answers is the checks' to judge. An instance it answers is closed.
void load(const LoadRequest& request) {
    const PluginLibrary library = pluginLibrary(request.plugin);
    HostRecorder recorder;
    const HostRecorder::EntryCall entering(recorder);
    AEffect* const record = library.entry()(HostRecorder::callback);
    if (record && record->magic == kEffectMagic && record->dispatcher) {
        record->dispatcher(record, effClose, 0, 0, nullptr, 0.0f);
    }
}

} // namespace probe
