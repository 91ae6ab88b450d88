// fxhost info: what a host reads from a plug-in: the record's fields, the
// effect's identity texts and its parameters.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "fxhost/client/probeclient.h"

// Writes to out what the probe read from plugin: the record's fields, the
// identity texts, a table of the parameters and a shell's plug-ins.
void printInfo(std::FILE* out, const std::string& plugin, const PluginInfo& read);

// Reads the plug-in through its probe and prints it. Searches probeFolders for the probe before
// fxhost's own places.
void info(const std::string& plugin, const std::vector<std::string>& probeFolders,
          unsigned loadTimeout);
