// One of fxhost's subcommands: it declares its options on the command line,
// checks what the parser cannot, and runs.
#pragma once

#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
} // namespace CLI

class Command {
public:
    // command: the subcommand the derived class added to fxhost's app.
    explicit Command(CLI::App* command) : command(command) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    // Whether the command line chose this command.
    bool chosen() const;

    // Checks the parsed options against each other where the parser cannot;
    // throws CLI::ParseError, which the command line reports as usage.
    virtual void checkParsed() {}

    // Runs the command, with the probe folders given before it (--probes)
    // searched first; answers fxhost's exit status. Throws UsageError,
    // PluginLoadError, probe::ProtocolError and std::exception, which the
    // command line turns into their exit statuses.
    virtual int run(const std::vector<std::string>& probeFolders) = 0;

protected:
    CLI::App* command;
};
