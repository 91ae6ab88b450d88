// The check functions the probe runs, by their names in the catalog
// (catalog/checkcatalog.h). Each check's source file registers its own,
// beside its definition:
//
//   const CheckRegistration registeredRecord("record", checkRecord);
#pragma once

#include <string>
#include <vector>

#include "fxhost/checks/checks.h"

struct CheckRegistration {
    CheckRegistration(const char* name, CheckFunction run);
};

// The function of the check of that name, or null.
CheckFunction checkFunction(const std::string& name);
// The names of every registered check, sorted.
std::vector<std::string> registeredChecks();
