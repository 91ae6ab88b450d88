/*
 * Loads the list of known faults into a map keyed by library name and check name, then compares
 * scanned plug-ins with it. The constructor refuses a malformed line instead of skipping it;
 * mark() looks up each failed check through find() and sets the plug-in's flag from the outcome.
 */
#include "fxhost/scan/knownfaults.h"

#include <filesystem>
#include <fstream>

#include "fxhost/catalog/checkcatalog.h"
#include "fxhost/protocol/usageerror.h"
#include "host/hosterror.h"

namespace {
std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t from = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos;
         from = tab + 1, tab = line.find('\t', from)) {
        fields.push_back(line.substr(from, tab - from));
    }
    // What follows the last tab is a field too, even when empty, so "a<TAB>b<TAB>" gives three
    // fields and the check for an empty third one catches it.
    fields.push_back(line.substr(from));
    return fields;
}
} // namespace

KnownFaults::KnownFaults(const std::string& path) {
    std::ifstream file(path);
    if (!file) throw HostError("cannot read " + path);
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = tabFields(line);
        const std::string where = path + ":" + std::to_string(number) + ": ";
        if (fields.size() != 3 || fields[0].empty() || fields[2].empty()) {
            throw UsageError(where +
                             "a known fault is LIBRARY, CHECK and CALLS, separated by tabs");
        }
        if (!findCheck(fields[1])) throw UsageError(where + "there is no check " + fields[1]);
        // A later line for the same library and check replaces the earlier one.
        faults[{fields[0], fields[1]}] = fields[2];
    }
}

const std::string* KnownFaults::find(const std::string& path, const std::string& check) const {
    // Only the file name counts, so an entry holds in whatever folder the library lies.
    const std::string library = std::filesystem::path(path).filename().string();
    const auto found = faults.find({library, check});
    return found == faults.end() ? nullptr : &found->second;
}

std::vector<std::string> KnownFaults::mark(std::vector<ScannedPlugin>& plugins) const {
    std::vector<std::string> shown;
    for (ScannedPlugin& plugin : plugins) {
        // Without checks there is nothing to look up, and allKnown would stay true for a plug-in
        // with no listed fault.
        if (plugin.verdict != Verdict::fail || plugin.checks.empty()) continue;
        bool allKnown = true;
        std::vector<std::string> known;
        for (const ReportCase& c : plugin.checks) {
            if (c.level != Level::fail) continue;
            const std::string* calls = find(plugin.path, c.name);
            if (!calls) {
                allKnown = false;
                // The loop goes on after an unknown fault, so that the known ones beside it are
                // still reported.
                continue;
            }
            known.push_back(plugin.path + ", " + c.name + ": " + *calls);
        }
        plugin.knownFault = allKnown;
        shown.insert(shown.end(), known.begin(), known.end());
    }
    return shown;
}
