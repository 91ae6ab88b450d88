// The fxhost suite's start: GoogleTest takes its own options, and the check
// table's (checktableoptions.h) are what remains.
#include <CLI/CLI.hpp>
#include <gtest/gtest.h>

#include "tests/fxhost/checktableoptions.h"

namespace {
// Set once, before any test runs.
CheckTableOptions options;
} // namespace

const CheckTableOptions& checkTableOptions() { return options; }

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    CLI::App app{"fxhost's end-to-end suite"};
    app.add_option("--windows-fixtures", options.windowsFixtures,
                   "check the fixtures of the Windows build in this folder, through its probe")
        ->check(CLI::ExistingDirectory);
    app.add_flag("--focused", options.focused,
                 "each row of the check table runs only its own checks");
    app.add_option("--check-timeout", options.checkTimeout, "each check's time limit in seconds")
        ->check(CLI::PositiveNumber);
    CLI11_PARSE(app, argc, argv);
    return RUN_ALL_TESTS();
}
