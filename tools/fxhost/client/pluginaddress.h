// A plug-in as fxhost's commands name it: a library file, or one plug-in of
// a shell library (a library that holds several) as the file and the
// plug-in's ID after a colon, "shell.so:1234".
#pragma once

#include <cstdint>
#include <string>

struct PluginAddress {
    std::string file;
    std::int32_t shellId = 0; // 0: the library's own plug-in
};

// A name that is a file is that file, whatever it holds; else a name ending
// in ":ID" (a whole number) whose part before the colon is a file names the
// plug-in of that ID in it; else the name is taken as a file that may be
// missing.
PluginAddress pluginAddress(const std::string& plugin);
