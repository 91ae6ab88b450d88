/*
 * Turns printed check output back into data that tests can compare, and splits a printed command
 * into its words. The parser goes line by line, takes the seed from the "checking" line and keeps
 * only lines that open with a known verdict, in printed order.
 */
#include "tests/fxhost/checklines.h"

#include <sstream>

namespace {
const std::string kSeedMark = ", seed ";
const std::string kReproduceMark = "; reproduce: ";
} // namespace

const CheckLine* CheckOutput::line(const std::string& name) const {
    for (const CheckLine& l : lines) {
        if (l.name == name) return &l;
    }
    return nullptr;
}

std::vector<std::string> CheckOutput::names() const {
    std::vector<std::string> result;
    for (const CheckLine& l : lines) result.push_back(l.name);
    return result;
}

CheckOutput parseCheckOutput(const std::string& out) {
    CheckOutput parsed;
    std::istringstream stream(out);
    std::string text;
    while (std::getline(stream, text)) {
        if (text.rfind("checking ", 0) == 0 && text.rfind(kSeedMark) != std::string::npos) {
            parsed.seed = static_cast<std::uint32_t>(
                std::stoul(text.substr(text.rfind(kSeedMark) + kSeedMark.size())));
            continue;
        }
        if (text.size() < 6 || text.compare(4, 2, "  ") != 0) continue;
        CheckLine line;
        line.level = text.substr(0, 4);
        if (line.level != "PASS" && line.level != "WARN" && line.level != "FAIL") continue;
        line.text = text;
        // Names may hold single spaces, as "null callback" does, so only a double space ends one;
        // without it the name is the rest of the line.
        const std::size_t nameEnd = text.find("  ", 6);
        line.name = text.substr(6, nameEnd - 6);
        const std::size_t detailStart = text.find_first_not_of(' ', nameEnd);
        line.detail = detailStart == std::string::npos ? "" : text.substr(detailStart);
        // The last mark counts, so the same words earlier in a detail stay part of it.
        const std::size_t mark = line.detail.rfind(kReproduceMark);
        if (line.level == "FAIL" && mark != std::string::npos) {
            line.reproduce = line.detail.substr(mark + kReproduceMark.size());
            line.detail.erase(mark);
        }
        parsed.lines.push_back(line);
    }
    return parsed;
}

std::vector<std::string> shellSplit(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    for (std::size_t k = 0; k < command.size(); ++k) {
        const char c = command[k];
        if (c == ' ') {
            // inWord, not the word's length, decides, so '' still gives an empty word while
            // repeated spaces give none.
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else if (c == '\'') {
            const std::size_t end = command.find('\'', k + 1);
            word += command.substr(k + 1, end - k - 1);
            k = end;
            inWord = true;
        } else if (c == '\\' && k + 1 < command.size()) {
            // Adds to the word in progress: 'it'\''s' comes out as the single word it's.
            word += command[++k];
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}
