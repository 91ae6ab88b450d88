// fxhost editor PLUGIN [--screenshot FILE.png]: the editor's picture, or
// the editor shown to a person.
#pragma once

#include "fxhost/cli/editor.h"
#include "fxhost/command/command.h"

class EditorCommand : public Command {
public:
    explicit EditorCommand(CLI::App& app);
    int run(const std::vector<std::string>& probeFolders) override;

private:
    EditorOptions options;
};
