// Faults a scan knows of, in plug-ins it judges: a file of lines
// "LIBRARY<TAB>CHECK<TAB>CALLS", LIBRARY a library's file name (with ":ID"
// for a shell's plug-in), CHECK the check whose FAIL is known, CALLS what a
// host does to show it. A plug-in whose every FAIL is listed does not fail
// the scan; a listed fault that does not show is no error (a race may not
// show on every run).
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fxhost/scan/scannedplugin.h"

class KnownFaults {
public:
    KnownFaults() = default;
    // Reads the file at path; throws HostError when it cannot be read,
    // UsageError naming FILE:LINE for a line that is not three fields or
    // names no check.
    explicit KnownFaults(const std::string& path);

    // Marks each plug-in whose every FAIL is known, and answers the known
    // faults that showed, as "library, check: calls".
    std::vector<std::string> mark(std::vector<ScannedPlugin>& plugins) const;

private:
    // The calls listed for the check's FAIL in the plug-in at path; null
    // when it is not known.
    const std::string* find(const std::string& path, const std::string& check) const;

    std::map<std::pair<std::string, std::string>, std::string> faults;
};
