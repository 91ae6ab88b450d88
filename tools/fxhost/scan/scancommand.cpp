/*
 * Declares the scan subcommand with its options, then hands what was parsed to scan(). The
 * constructor ties each option to a field of the member options, which CLI11 fills when the
 * command line is parsed; run may therefore only be called after parsing. It completes the fields
 * that no option of its own sets and answers scan()'s exit status.
 */
#include "fxhost/scan/scancommand.h"

#include <CLI/CLI.hpp>

#include "fxhost/command/exitstatus.h"

ScanCommand::ScanCommand(CLI::App& app, std::vector<std::string> arguments,
                         const SignalScope& signals)
    : Command(app.add_subcommand(
          "scan", "check every plug-in library in folders (searched recursively for .so and .dll "
                  "files) or named, each in a process of its own, several at once; a table of "
                  "verdicts at the end; exit status 0 when none fails")),
      signals(signals) {
    // Kept as given, for the reports to show.
    options.arguments = std::move(arguments);
    command->footer(std::string(kExitStatusHelp) +
                    "; for scan, 1 when a library failed or is blocked, 4 also when one could "
                    "not be judged");
    command
        ->add_option("PATH", options.paths,
                     "folders and libraries (default: the folders of VST_PATH, separated by "
                     "colons, else ~/.vst, ~/.lxvst, /usr/lib/vst, /usr/local/lib/vst, "
                     "/usr/lib/lxvst, /usr/local/lib/lxvst)")
        ->type_name("[PATH...]");
    // The options shared with the check command go into options.check; the set is kept as a member
    // because run asks it about the seed after parsing.
    checks = std::make_unique<CheckOptionSet>(command, options.check);
    // The default shown in the help is taken from the field as it stands here, 600. The range
    // refuses 0, so a limit cannot be switched off, and ends at one day (86400 s).
    command
        ->add_option("--plugin-timeout", options.pluginTimeoutSeconds,
                     "seconds one library may take for all its checks before it is stopped and "
                     "fails")
        ->capture_default_str()
        ->check(CLI::Range(1, 86400));
    // Left out, jobs stays 0, which stands for as many as there are cores; a 0 typed by the user
    // is refused by the range.
    command
        ->add_option("-j,--jobs", options.jobs,
                     "libraries checked at once (default: as many as there are cores)")
        ->type_name("N")
        ->check(CLI::Range(1, 1024));
    command
        ->add_option("--cache", options.cache,
                     "the cache of verdicts (default: fxhost/scan.json in XDG_CACHE_HOME or "
                     "~/.cache); the blocklist, blocklist.json, lies beside it")
        ->type_name("FILE");
    command->add_flag("--rescan", options.rescan, "check every library again, cached or not");
    command->add_flag("--retry-blocked", options.retryBlocked,
                      "check the libraries in the blocklist too");
    command
        ->add_option("--known-faults", options.knownFaults,
                     "a file of faults known in the plug-ins, a line each: LIBRARY (file name, "
                     "with :ID for a shell's plug-in), CHECK and the calls that show it, "
                     "separated by tabs; a plug-in whose every FAIL is listed does not fail the "
                     "scan")
        ->type_name("FILE");
    command
        ->add_option("--junit", options.reports.junit,
                     "write a JUnit XML report to FILE: a test suite per plug-in, a test case "
                     "per check")
        ->type_name("FILE");
    command
        ->add_option("--json", options.reports.json,
                     "write a JSON report to FILE: every library with its verdict and checks")
        ->type_name("FILE");
    command
        ->add_option("--html", options.html,
                     "write a page to FILE that any browser opens: every library with its "
                     "verdict, checks and reproduce commands, its transfer curve and the levels "
                     "of its demo render, filters for FAIL and WARN")
        ->type_name("FILE");
}

// The check options are settled before the seed is asked about and before scan reads them. The
// probe folders come from outside the subcommand, so they are copied in here.
int ScanCommand::run(const std::vector<std::string>& probeFolders) {
    checks->settle();
    options.seedGiven = checks->seedGiven();
    options.check.probeFolders = probeFolders;
    return scan(options, signals);
}
