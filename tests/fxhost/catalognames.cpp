/*
 * Walks the check catalog in order and keeps names at or below the asked level, so stress includes
 * host.
 */
#include "tests/fxhost/catalognames.h"

#include <algorithm>

std::vector<std::string> catalogNames(CheckLevel level, const std::vector<std::string>& less) {
    std::vector<std::string> names;
    for (const CatalogCheck& check : checkCatalog()) {
        if (check.level <= level && std::find(less.begin(), less.end(), check.name) == less.end()) {
            names.emplace_back(check.name);
        }
    }
    return names;
}
