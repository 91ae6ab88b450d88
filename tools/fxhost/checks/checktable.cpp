#include "checktable.h"

#include "hosterror.h"

const char* levelName(CheckLevel level) { return level == CheckLevel::stress ? "stress" : "host"; }

CheckLevel levelNamed(const std::string& name) {
    if (name == "host") return CheckLevel::host;
    if (name == "stress") return CheckLevel::stress;
    throw HostError("there is no check level named " + name);
}

const std::vector<NamedCheck>& checkTable() {
    static const std::vector<NamedCheck> checks{
        {"record", "the record's magic, counts, entries and flags", checkRecord, CheckLevel::host},
        {"exports", "the entry under both export names, VSTPluginMain and main", checkExports,
         CheckLevel::host},
        {"null callback", "the entry called without a host callback, which no host does",
         checkNullCallback, CheckLevel::stress},
        {"instances", "16 instances switched on at once, each keeping its own values",
         checkInstances, CheckLevel::host},
        {"lives", "thousands of instances created, switched on and closed one after another",
         checkLives, CheckLevel::stress},
        {"opcodes", "every opcode a host sends, while off and while running", checkOpcodes,
         CheckLevel::host},
        {"unusual calls",
         "deprecated, offline and unknown opcodes and a parameter index past the last, which "
         "hosts do not send",
         checkUnusualCalls, CheckLevel::stress},
        {"texts", "every text terminated within the buffer hosts pass and within its limit",
         checkTexts, CheckLevel::host},
        {"parameters", "each parameter set and read back, and the value read restores itself",
         checkParameters, CheckLevel::host},
        {"state",
         "a bank chunk from one instance restores in another what a host shows: display texts, "
         "and the sound where the plug-in is deterministic",
         checkState, CheckLevel::host},
        {"processing",
         "silence, full-scale and non-finite input, each on an instance of its own, in blocks of "
         "0, 1, 37 and 4096 frames: outputs written all through the block and nowhere else, "
         "inputs left as they were",
         checkProcessing, CheckLevel::host},
        {"threads",
         "parameters automated once per block on the audio thread and edited from an interface "
         "thread at host rates while blocks are processed",
         checkThreads, CheckLevel::host},
        {"hammering", "random parameter writes from a second thread as fast as it can go",
         checkHammering, CheckLevel::stress},
        {"realtime safety",
         "no allocation, lock, wait, sleep or blocking I/O inside the audio calls (Linux)",
         checkRealtimeSafety, CheckLevel::host},
        {"realtime", "the median realtime factor per block size, judged against thresholds",
         checkRealtime, CheckLevel::host},
    };
    return checks;
}

const NamedCheck* findCheck(const std::string& name) {
    for (const NamedCheck& check : checkTable()) {
        if (name == check.name) return &check;
    }
    return nullptr;
}
