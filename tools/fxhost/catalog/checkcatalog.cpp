#include "fxhost/catalog/checkcatalog.h"

const char* levelName(CheckLevel level) { return level == CheckLevel::stress ? "stress" : "host"; }

std::optional<CheckLevel> levelNamed(const std::string& name) {
    if (name == "host") return CheckLevel::host;
    if (name == "stress") return CheckLevel::stress;
    return std::nullopt;
}

const std::vector<CatalogCheck>& checkCatalog() {
    static const std::vector<CatalogCheck> checks{
        {"record", "the record's magic, counts, entries and flags", CheckLevel::host},
        {"exports", "the entry under both export names, VSTPluginMain and main", CheckLevel::host},
        {"null callback", "the entry called without a host callback, which no host does",
         CheckLevel::stress},
        {"instances", "16 instances switched on at once, each keeping its own values",
         CheckLevel::host},
        {"lives", "thousands of instances created, switched on and closed one after another",
         CheckLevel::stress},
        {"opcodes", "every opcode a host sends, while off and while running", CheckLevel::host},
        {"unusual calls",
         "deprecated, offline and unknown opcodes and a parameter index past the last, which "
         "hosts do not send",
         CheckLevel::stress},
        {"texts", "every text terminated within the buffer hosts pass and within its limit",
         CheckLevel::host},
        {"parameters", "each parameter set and read back, and the value read restores itself",
         CheckLevel::host},
        {"state",
         "a bank chunk from one instance restores in another what a host shows: display texts, "
         "and the sound where the plug-in is deterministic",
         CheckLevel::host},
        {"processing",
         "silence, full-scale and non-finite input, each on an instance of its own, in blocks of "
         "0, 1, 37 and 4096 frames: outputs written all through the block and nowhere else, "
         "inputs left as they were",
         CheckLevel::host},
        {"threads",
         "parameters automated once per block on the audio thread and edited from an interface "
         "thread at host rates while blocks are processed",
         CheckLevel::host},
        {"hammering", "random parameter writes from a second thread as fast as it can go",
         CheckLevel::stress},
        {"realtime safety",
         "no allocation, lock, wait, sleep or blocking I/O inside the audio calls (Linux)",
         CheckLevel::host},
        {"realtime", "the median realtime factor per block size, judged against thresholds",
         CheckLevel::host},
    };
    return checks;
}

const CatalogCheck* findCheck(const std::string& name) {
    for (const CatalogCheck& check : checkCatalog()) {
        if (name == check.name) return &check;
    }
    return nullptr;
}
