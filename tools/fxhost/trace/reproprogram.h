// A trace's calls as a standalone C program, which includes only the C
// library and dlfcn.h (windows.h for a DLL), embeds the input samples it
// passes, answers the plug-in's calls to the host as the trace recorded, and
// builds with `cc NAME.c -ldl`: run as `./a.out PLUGIN`, it names each call
// on standard error before it makes it.
#pragma once

#include <optional>
#include <string>

#include "fxhost/trace/tracereader.h"

namespace trace {

// The program's source, or none for a trace a program of one thread cannot
// make again: calls from several threads, or event lists with events.
std::optional<std::string> reproProgram(const Trace& trace);

} // namespace trace
