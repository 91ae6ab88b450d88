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
        {"record", checkRecord, CheckLevel::host},
        {"exports", checkExports, CheckLevel::host},
        {"null callback", checkNullCallback, CheckLevel::stress},
        {"instances", checkInstances, CheckLevel::host},
        {"lives", checkLives, CheckLevel::stress},
        {"opcodes", checkOpcodes, CheckLevel::host},
        {"unusual calls", checkUnusualCalls, CheckLevel::stress},
        {"texts", checkTexts, CheckLevel::host},
        {"parameters", checkParameters, CheckLevel::host},
        {"state", checkState, CheckLevel::host},
        {"processing", checkProcessing, CheckLevel::host},
        {"threads", checkThreads, CheckLevel::host},
        {"hammering", checkHammering, CheckLevel::stress},
        {"realtime safety", checkRealtimeSafety, CheckLevel::host},
        {"realtime", checkRealtime, CheckLevel::host},
    };
    return checks;
}

const NamedCheck* findCheck(const std::string& name) {
    for (const NamedCheck& check : checkTable()) {
        if (name == check.name) return &check;
    }
    return nullptr;
}
