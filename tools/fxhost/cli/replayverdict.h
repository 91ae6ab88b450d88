// A failed check's fault held against a plain host: before a FAIL is
// printed, its trace is replayed through the probe without fxhost's guards,
// watchers and checks, and only a fault the replay shows stays a FAIL.
#pragma once

#include "fxhost/client/checkresult.h"
#include "fxhost/client/probeclient.h"

// The result as the replay judges it. A failure whose fault is of a kind the
// replay looks for (result.replayable) and whose trace was kept is replayed
// with the check's time limit: once, or up to three times where the calls
// came from more than one thread, until a replay shows a fault. Where one
// does, the detail names what it showed; where none does, the result
// becomes a warning that says so. Other results are answered as they are.
CheckResult judgedByReplay(const PluginProbe& probe, CheckResult result, unsigned timeoutSeconds);
