// fxhost info: what a host reads from a plug-in: the record's fields, the
// effect's identity texts and its parameters.
#pragma once

#include <string>
#include <vector>

// Searches probeFolders for the probe before fxhost's own places.
void info(const std::string& plugin, const std::vector<std::string>& probeFolders,
          unsigned loadTimeout);
