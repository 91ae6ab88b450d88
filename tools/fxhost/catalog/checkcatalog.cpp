/*
 * Expands the check list into one table on first use and answers lookups by name from it, along
 * with the time limit a check gets.
 */
#include "fxhost/catalog/checkcatalog.h"

#include <algorithm>

const char* levelName(CheckLevel level) { return level == CheckLevel::stress ? "stress" : "host"; }

std::optional<CheckLevel> levelNamed(const std::string& name) {
    if (name == "host") return CheckLevel::host;
    if (name == "stress") return CheckLevel::stress;
    return std::nullopt;
}

const std::vector<CatalogCheck>& checkCatalog() {
    static const std::vector<CatalogCheck> checks{
#define FXHOST_CHECK(name, level, function, description) {name, description, CheckLevel::level},
#include "fxhost/catalog/checks.def"
#undef FXHOST_CHECK
    };
    return checks;
}

const CatalogCheck* findCheck(const std::string& name) {
    for (const CatalogCheck& check : checkCatalog()) {
        if (name == check.name) return &check;
    }
    // A pointer returned above stays valid after the call, since the table is a static that is not
    // changed once built.
    return nullptr;
}

bool opensEditor(const std::string& name) {
    return name == kEditorCheck || name == kEditorInputCheck;
}

unsigned checkTimeLimit(const std::string& name, unsigned timeoutSeconds) {
    if (!opensEditor(name)) return timeoutSeconds;
    // Zero means no limit, so std::min alone would keep it: 0 gives 10 here, 60 gives 10 and 5
    // stays 5.
    return timeoutSeconds == 0 ? kEditorLimitSeconds
                               : std::min(timeoutSeconds, kEditorLimitSeconds);
}
