// What keeps a misbehaving plug-in from taking more than its line: a crash
// becomes a "crash" line in the reply and ends the probe at once (no
// debugger, no dialog), and a time limit ends it with a "timeout" line.
#pragma once

#include <string>

namespace probe {

// Installs the crash handlers and, when seconds is not 0, a watchdog that
// ends the process after that many seconds.
void guardProcess(unsigned seconds);
// Sends what the plug-in prints, on standard output and error, to the file.
void redirectOutput(const std::string& path);

} // namespace probe
