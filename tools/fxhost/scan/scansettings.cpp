#include "fxhost/scan/scansettings.h"

#include <algorithm>

#include "fxhost/scan/filehash.h"

namespace {
std::string commaList(std::vector<std::string> words, bool sorted) {
    if (sorted) std::sort(words.begin(), words.end());
    std::string text;
    for (const std::string& word : words) text += (text.empty() ? "" : ",") + word;
    return text;
}

std::vector<std::string> numberWords(const std::vector<int>& numbers) {
    std::vector<std::string> words;
    for (int number : numbers) words.push_back(std::to_string(number));
    return words;
}
} // namespace

std::vector<std::string> checkOptionWords(const CheckOptions& check) {
    std::vector<std::string> words{"--level", levelName(check.settings.level), "--timeout",
                                   std::to_string(check.timeoutSeconds)};
    if (check.settings.strict) words.push_back("--strict");
    for (const std::string& name : check.only) words.insert(words.end(), {"--only", name});
    for (const std::string& name : check.skip) words.insert(words.end(), {"--skip", name});
    words.insert(words.end(),
                 {"--sample-rates", commaList(numberWords(check.settings.sampleRates), false),
                  "--block-sizes", commaList(numberWords(check.settings.blockSizes), false),
                  "--seed", std::to_string(check.settings.seed)});
    return words;
}

std::string cacheKey(const ScanOptions& options, const std::string& fxhost) {
    const CheckOptions& check = options.check;
    std::string key =
        std::string("fxhost ") + FXHOST_VERSION + " " + fileHash(fxhost) + "; level " +
        levelName(check.settings.level) + (check.settings.strict ? " strict" : "") + "; timeout " +
        std::to_string(check.timeoutSeconds) + "; only " + commaList(check.only, true) + "; skip " +
        commaList(check.skip, true) + "; sample rates " +
        commaList(numberWords(check.settings.sampleRates), false) + "; block sizes " +
        commaList(numberWords(check.settings.blockSizes), false);
    if (options.seedGiven) key += "; seed " + std::to_string(check.settings.seed);
    return key;
}
