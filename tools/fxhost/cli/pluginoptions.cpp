/*
 * Adds options shared by several commands to a command's parser and reads the --param texts
 * afterwards. The parser writes into the caller's variables, which must therefore outlive the
 * parse.
 */
#include "fxhost/cli/pluginoptions.h"

#include <CLI/CLI.hpp>

CLI::Option* addParameterOption(CLI::App* command, std::vector<std::string>& texts) {
    // One value for each --param, so that the positionals after it are not taken as settings.
    return command
        ->add_option("--param", texts,
                     "set parameter INDEX to VALUE (0 to 1) before processing; repeatable")
        ->type_name("INDEX=VALUE")
        ->allow_extra_args(false);
}

void addLoadTimeoutOption(CLI::App* command, unsigned& seconds) {
    command
        ->add_option("--timeout", seconds,
                     "seconds a plug-in may take to load (its library, its entry and effOpen) "
                     "before it counts as unloadable")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
}

std::vector<ParameterSetting> parameterSettings(const std::vector<std::string>& texts) {
    std::vector<ParameterSetting> settings;
    for (const std::string& text : texts) settings.push_back(parseParameterSetting(text));
    return settings;
}
