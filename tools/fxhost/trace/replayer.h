// Plays a trace's calls to a plug-in as a minimal host does: no guards and
// no watch, a host callback that answers as the trace recorded, buffers of
// the sizes the check passed, the calls of each thread on a thread of its
// own. After each call it looks at what the call
// left: a text without its terminator or past its buffer, an output not
// written through its block, written past it or not finite where the input
// was, an input changed. A crash or a hang ends the process, which the
// caller tells by the last step announced.
#pragma once

#include <functional>
#include <string>

#include "fxhost/trace/tracereader.h"
#include "host/pluginlibrary.h"

namespace trace {

struct ReplayReport {
    // Before each call: where it is ("line 12: dispatch opcode 6, index 0").
    std::function<void(const std::string& where)> step;
    // What a call left that shows a fault.
    std::function<void(const std::string& where, const std::string& what)> fault;
    // The text a text opcode gave.
    std::function<void(const std::string& where, const std::string& text)> gave;
};

// Plays the calls, each thread's on a thread of its own, in the order the
// trace began them and each after the call of another thread it waited for;
// throws HostError for a trace of what a replay cannot pass (events),
// PluginLoadError when the entry gives no usable record.
void replay(const Trace& trace, const PluginLibrary& library, const ReplayReport& report);

} // namespace trace
