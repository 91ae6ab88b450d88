/*
 * Sets up the root app, parses the arguments and runs the chosen command, mapping each way it can
 * end to an exit status. Parsing and the command's own checks share one error path, and running
 * has another. Commands must have added themselves to the app before run is called, since parsing
 * fills their options and chosen() reads the result.
 */
#include "fxhost/command/commandline.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "fxhost/command/exitstatus.h"
#include "fxhost/protocol/protocol.h"
#include "fxhost/protocol/usageerror.h"
#include "host/hosterror.h"

namespace {
// A positional that takes a range of values, such as render's "[IN] OUT",
// shows its type name in the usage line.
class UsageFormatter : public CLI::Formatter {
public:
    std::string make_option_usage(const CLI::Option* option) const override {
        if (option->get_expected_min() != option->get_expected_max()) {
            return option->get_type_name();
        }
        return CLI::Formatter::make_option_usage(option);
    }
};

// Prints the message and hands the status back, so that a handler can report and return in one
// statement.
int reported(const char* prefix, const std::exception& error, int status) {
    std::fprintf(stderr, "fxhost: %s%s\n", prefix, error.what());
    return status;
}
} // namespace

CommandLine::CommandLine(const std::string& description)
    : root(std::make_unique<CLI::App>(description)) {
    // Exactly one subcommand is required; none or two is a parse error.
    root->require_subcommand(1);
    root->formatter(std::make_shared<UsageFormatter>());
    root->add_option("--probes", probeFolder,
                     "the folder holding the probes (fxprobe-TARGET), searched first")
        ->type_name("DIR");
    root->footer(kExitStatusHelp);
}

// Defined here because destroying the unique_ptr needs the complete CLI::App, which the header
// only declares.
CommandLine::~CommandLine() = default;

int CommandLine::run(const std::vector<Command*>& commands,
                     const std::vector<std::string>& arguments) {
    Command* chosen = nullptr;
    try {
        std::vector<const char*> argv;
        // The pointers borrow from arguments, which outlives the parse.
        for (const std::string& argument : arguments) argv.push_back(argument.c_str());
        root->parse(static_cast<int>(argv.size()), argv.data());
        for (Command* command : commands) {
            if (command->chosen()) chosen = command;
        }
        // Stays inside the try, so a ParseError thrown here is reported just like one from the
        // parser.
        if (chosen != nullptr) chosen->checkParsed();
    } catch (const CLI::ParseError& error) {
        // exit() prints the help or the error and answers 0 for a help request, which therefore
        // counts as done, not as a usage error.
        return root->exit(error) == 0 ? kExitDone : kExitUsage;
    }
    if (chosen == nullptr) return kExitDone;
    const std::vector<std::string> probeFolders =
        probeFolder.empty() ? std::vector<std::string>{} : std::vector<std::string>{probeFolder};
    try {
        return chosen->run(probeFolders);
    } catch (const PluginLoadError& error) {
        return reported("", error, kExitNotLoadable);
    } catch (const UsageError& error) {
        return reported("", error, kExitUsage);
    } catch (const probe::ProtocolError& error) {
        return reported("the probe's reply breaks the protocol: ", error, kExitError);
    } catch (const std::exception& error) {
        // Handlers are tried in order, so this general one stands last; earlier, it would take the
        // errors that have statuses or prefixes of their own.
        return reported("", error, kExitError);
    }
}
