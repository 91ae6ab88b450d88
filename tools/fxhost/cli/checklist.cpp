/*
 * Prints the check catalog in its own order, either as aligned text or as one JSON document.
 */
#include "fxhost/cli/checklist.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "fxhost/catalog/checkcatalog.h"

void listChecks() {
    for (const CatalogCheck& check : checkCatalog()) {
        std::printf("%-17s %s\n", check.name, check.description);
    }
}

void listChecksJson() {
    using Json = nlohmann::ordered_json;
    // Made an array explicitly, so that an empty catalog prints as [] and not null; the ordered
    // type keeps keys as written here.
    Json checks = Json::array();
    for (const CatalogCheck& check : checkCatalog()) {
        checks.push_back({{"name", check.name},
                          {"description", check.description},
                          {"level", levelName(check.level)}});
    }
    const Json document = {
        {"format", "fxhost-checks"}, {"version", kCheckListVersion}, {"checks", checks}};
    std::printf("%s\n", document.dump(2).c_str());
}
