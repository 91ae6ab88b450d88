// What the check table checks and how, as the suite's command line gives it
// (main.cpp). By default this build's fixtures, every check of a row's level
// at the default time limits; the targets stage runs the table on a Windows
// build's fixtures through that target's probe instead:
//   --windows-fixtures DIR   the fixtures of the Windows build in DIR
//   --focused                each row runs only its own checks
//   --check-timeout SECONDS  each check's time limit, for a slow runner
#pragma once

#include <optional>
#include <string>

struct CheckTableOptions {
    // Empty for this build's fixtures.
    std::string windowsFixtures;
    bool focused = false;
    std::optional<int> checkTimeout;
};

// The options the suite was started with.
const CheckTableOptions& checkTableOptions();
