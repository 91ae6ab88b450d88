#include "fxhost/checks/checktable.h"

#include <map>

namespace {
// Filled while the probe starts, before main; read only after.
std::map<std::string, CheckFunction>& registry() {
    static std::map<std::string, CheckFunction> functions;
    return functions;
}
} // namespace

CheckRegistration::CheckRegistration(const char* name, CheckFunction run) {
    registry().emplace(name, run);
}

CheckFunction checkFunction(const std::string& name) {
    const auto found = registry().find(name);
    return found == registry().end() ? nullptr : found->second;
}

std::vector<std::string> registeredChecks() {
    std::vector<std::string> names;
    for (const auto& [name, run] : registry()) names.push_back(name);
    return names;
}
