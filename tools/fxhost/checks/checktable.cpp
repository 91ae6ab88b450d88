#include "checktable.h"

const std::vector<NamedCheck>& checkTable() {
    static const std::vector<NamedCheck> checks{
        {"record", checkRecord, false},
        {"exports", checkExports, false},
        {"null callback", checkNullCallback, true},
        {"instances", checkInstances, false},
        {"opcodes", checkOpcodes, false},
        {"unusual calls", checkUnusualCalls, true},
        {"texts", checkTexts, false},
        {"parameters", checkParameters, false},
        {"state", checkState, false},
        {"processing", checkProcessing, false},
        {"threads", checkThreads, false},
        {"realtime", checkRealtime, false},
    };
    return checks;
}

const NamedCheck* findCheck(const std::string& name) {
    for (const NamedCheck& check : checkTable()) {
        if (name == check.name) return &check;
    }
    return nullptr;
}
