/*
 * Reads the choice from the parser's own state, so the answer holds only after parsing.
 */
#include "fxhost/command/command.h"

#include <CLI/CLI.hpp>

bool Command::chosen() const { return command->parsed(); }
