#include "checktable.h"

const std::vector<NamedCheck>& checkTable() {
    static const std::vector<NamedCheck> checks{
        {"record", "the record's magic, counts, entries and flags", checkRecord, false},
        {"exports", "the entry under both export names, VSTPluginMain and main", checkExports,
         false},
        {"null callback", "the entry called without a host callback, which no host does",
         checkNullCallback, true},
        {"instances", "16 instances switched on at once, each keeping its own values",
         checkInstances, false},
        {"opcodes", "every opcode a host sends, while off and while running", checkOpcodes, false},
        {"unusual calls",
         "deprecated, offline and unknown opcodes and a parameter index past the last, which "
         "hosts do not send",
         checkUnusualCalls, true},
        {"texts", "every text terminated within the buffer hosts pass and within its limit",
         checkTexts, false},
        {"parameters", "each parameter set and read back, and the value read restores itself",
         checkParameters, false},
        {"state", "a chunk from one instance restores random parameter values in another",
         checkState, false},
        {"processing",
         "silence, full-scale and non-finite input in blocks of 0, 1, 37 and 4096 frames: "
         "outputs written all through the block and nowhere else, inputs left as they were",
         checkProcessing, false},
        {"threads", "random parameter changes from a second thread while blocks are processed",
         checkThreads, false},
        {"realtime", "how many times faster than real time it processes noise, per block size",
         checkRealtime, false},
    };
    return checks;
}

const NamedCheck* findCheck(const std::string& name) {
    for (const NamedCheck& check : checkTable()) {
        if (name == check.name) return &check;
    }
    return nullptr;
}
