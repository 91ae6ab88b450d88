/*
 * Puts a scan's check options into two forms: the argument words for each library's check, and one
 * text under which a verdict is cached. An option that can change a verdict belongs in both, or a
 * cached verdict would be reused for a check run differently.
 */
#include "fxhost/scan/scansettings.h"

#include <algorithm>

#include "fxhost/command/optionwords.h"
#include "fxhost/scan/filehash.h"

namespace {
// Takes a copy to sort, so the caller's order stays; "b, a" and "a, b" then give one key.
std::string sortedList(std::vector<std::string> words) {
    std::sort(words.begin(), words.end());
    return commaList(words);
}
} // namespace

std::vector<std::string> checkOptionWords(const CheckOptions& check) {
    std::vector<std::string> words{"--level", levelName(check.settings.level), "--timeout",
                                   std::to_string(check.timeoutSeconds)};
    if (check.settings.strict) words.push_back("--strict");
    for (const std::string& name : check.only) words.insert(words.end(), {"--only", name});
    for (const std::string& name : check.skip) words.insert(words.end(), {"--skip", name});
    words.insert(words.end(), {"--sample-rates", commaList(numberWords(check.settings.sampleRates)),
                               "--block-sizes", commaList(numberWords(check.settings.blockSizes)),
                               "--seed", std::to_string(check.settings.seed)});
    if (!check.display.empty()) words.insert(words.end(), {"--display", check.display});
    return words;
}

// The hash of fxhost's bytes gives a rebuilt fxhost a new key even under an unchanged version.
// Sample rates and block sizes are not sorted, so another order is another key.
std::string cacheKey(const ScanOptions& options, const std::string& fxhost) {
    const CheckOptions& check = options.check;
    std::string key = std::string("fxhost ") + FXHOST_VERSION + " " + fileHash(fxhost) +
                      "; level " + levelName(check.settings.level) +
                      (check.settings.strict ? " strict" : "") + "; timeout " +
                      std::to_string(check.timeoutSeconds) + "; only " + sortedList(check.only) +
                      "; skip " + sortedList(check.skip) + "; sample rates " +
                      commaList(numberWords(check.settings.sampleRates)) + "; block sizes " +
                      commaList(numberWords(check.settings.blockSizes));
    // checkOptionWords passes the seed every time, but without this condition scans that differ
    // only in a seed nobody gave would not share verdicts.
    if (options.seedGiven) key += "; seed " + std::to_string(check.settings.seed);
    return key;
}
