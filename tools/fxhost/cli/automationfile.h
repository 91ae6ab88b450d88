// The automation file of fxhost render: one point per line,
//
//   TIME PARAMETER VALUE [SHAPE]
//
// TIME in frames (a whole number) or seconds (a number ending in "s");
// PARAMETER an index or a name (in double quotes where it holds spaces);
// VALUE from 0 to 1; SHAPE "step" (the value holds until the parameter's next
// point, the default) or "line" (it moves in a straight line to the next
// point). Blank lines and lines starting with "#" are skipped.
#pragma once

#include <string>
#include <vector>

#include "fxhost/protocol/automation.h"

// Reads the file, seconds turned into frames at sampleRate; throws UsageError
// naming the file and line for a line it cannot read, HostError when the
// file cannot be opened.
std::vector<AutomationEntry> readAutomationFile(const std::string& path, int sampleRate);
