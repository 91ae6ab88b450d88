// The probe's commands; each writes its answer to the reply and throws
// HostError when the plug-in cannot serve it.
#pragma once

#include "fxhost/probe/request.h"

namespace probe {

// Loads the library and calls its entry once.
void load(const LoadRequest& request);
// The record's fields, the texts, the parameters, the programs and chunks.
void info(const InfoRequest& request);
// An audio file through the effect into another.
void render(const RenderRequest& request);
// One check, by name.
void check(const CheckRequest& request);
// Several requests, each in a probe process of its own, one after another:
// one start of a runner that is slow to start serves them all.
void batch(const BatchRequest& request);
// A trace's calls played again, without the crash guard or a time limit:
// a crash or a hang shows as the probe's own, after the step of its call.
void replay(const ReplayRequest& request);
// The editor opened and idled, its picture written to a file.
void editor(const EditorRequest& request);

} // namespace probe
