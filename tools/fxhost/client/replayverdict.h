// A failed check's fault held against a plain host: before a FAIL is
// reported, its trace is replayed through the probe without fxhost's guards,
// watchers and checks, and only a fault a replay shows stays a FAIL.
#pragma once

#include <functional>
#include <optional>

#include "fxhost/client/checkresult.h"
#include "fxhost/client/probeclient.h"

// The result as plain replays of its trace judge it. A failure whose fault is
// of a kind a replay looks for (result.replayable) and whose trace was kept
// is held against the replays that replayed answers for run 0, 1 and so on,
// until one shows a fault or none is left (nullopt). Where one shows it, the
// detail names what it showed; where none does, the result becomes a warning
// that says so. Where no replay could be made (replayed throws, or has none
// at all), the detail says why and the failure stands; but a replay whose
// probe could not start (ProbeStartError) is thrown on: it is fxhost's
// failure, which neither proves the fault nor clears it. Other results are
// answered as they are.
CheckResult judgedByReplay(CheckResult result,
                           const std::function<std::optional<ReplayResult>(int run)>& replayed);
