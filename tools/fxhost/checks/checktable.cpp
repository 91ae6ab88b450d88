/*
 * Finds a check's function by its catalog name in a map built once, on the first call; an unknown
 * name gives null.
 */
#include "fxhost/checks/checktable.h"

#include <map>

CheckFunction checkFunction(const std::string& name) {
    static const std::map<std::string, CheckFunction> functions{
#define FXHOST_CHECK(name, level, function, description) {name, function},
#include "fxhost/catalog/checks.def"
#undef FXHOST_CHECK
    };
    const auto found = functions.find(name);
    return found == functions.end() ? nullptr : found->second;
}
