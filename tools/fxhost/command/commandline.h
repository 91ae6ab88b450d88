// fxhost's command line: the app its commands add themselves to, the options
// before any command, parsing, and running the command chosen with errors
// turned into exit statuses.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "fxhost/command/command.h"

namespace CLI {
class App;
}

class CommandLine {
public:
    explicit CommandLine(const std::string& description);
    ~CommandLine();
    CommandLine(const CommandLine&) = delete;
    CommandLine& operator=(const CommandLine&) = delete;

    // The app a command adds its subcommand to.
    CLI::App& app() { return *root; }

    // Parses arguments (the program's name first) and runs the one command
    // of commands they choose; answers fxhost's exit status. Help is printed
    // to standard output, errors to standard error.
    int run(const std::vector<Command*>& commands, const std::vector<std::string>& arguments);

private:
    std::unique_ptr<CLI::App> root;
    std::string probeFolder;
};
