/*
 * Turns the text of an automation file into entries, one for each line that is neither blank nor a
 * comment. The reader splits off the lines and numbers them, a line parser splits a line into
 * words, and two helpers convert times and numbers strictly. The first bad line ends the reading
 * with an exception, so no partial list is returned. Entries keep the file's order, and parameters
 * stay as text.
 */
#include "fxhost/cli/automationfile.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <iomanip>
#include <sstream>

#include "fxhost/protocol/usageerror.h"
#include "host/hosterror.h"

namespace {
// A number that takes the whole text.
bool readNumber(const std::string& text, double& number) {
    // from_chars stops at the first character it can't use, so "0.5x" is caught by stop falling
    // short of end. It also accepts "inf" and "nan", which isfinite turns away.
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return error == std::errc{} && stop == end && std::isfinite(number);
}

// Frames beyond this are no time a render reaches, and a double of seconds
// turned into frames stays exact below it.
constexpr long long kMostFrames = 1LL << 53;

// Text ending in "s" is seconds, rounded to the nearest frame: "0.5s" at 44100 gives 22050. Other
// text must be a whole number, so "1.5" fails.
bool readFrame(const std::string& text, int sampleRate, long long& frame) {
    if (!text.empty() && text.back() == 's') {
        double seconds = 0.0;
        if (!readNumber(text.substr(0, text.size() - 1), seconds) || seconds < 0.0) return false;
        const double frames = seconds * sampleRate;
        // Tested before llround, whose result is unspecified for a value too large for long long;
        // a product that overflowed to infinity fails here too.
        if (!(frames <= static_cast<double>(kMostFrames))) return false;
        frame = std::llround(frames);
        return true;
    }
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, frame);
    return error == std::errc{} && stop == end && frame >= 0 && frame <= kMostFrames;
}

AutomationEntry readLine(std::istringstream& words, int sampleRate, const std::string& where) {
    std::string time, parameter, value, shape, more;
    words >> time >> std::quoted(parameter) >> value;
    if (!words) throw UsageError(where + ": a point needs TIME PARAMETER VALUE [step|line]");
    AutomationEntry entry{};
    if (!readFrame(time, sampleRate, entry.point.frame)) {
        throw UsageError(where + ": \"" + time +
                         "\" is no time: frames as a whole number, or seconds ending in \"s\"");
    }
    entry.parameter = parameter;
    double number = 0.0;
    if (!readNumber(value, number) || number < 0.0 || number > 1.0) {
        throw UsageError(where + ": \"" + value + "\" is no value from 0 to 1");
    }
    entry.point.value = static_cast<float>(number);
    entry.point.shape = Shape::step;
    // A failed read here just means the line ended after the value, so the shape stays step.
    if (words >> shape) {
        const std::optional<Shape> named = shapeNamed(shape);
        if (!named) throw UsageError(where + ": \"" + shape + "\" is no shape: step or line");
        entry.point.shape = *named;
    }
    if (words >> more) throw UsageError(where + ": \"" + more + "\" follows the point");
    return entry;
}
} // namespace

std::vector<AutomationEntry> readAutomationFile(const std::string& path, int sampleRate) {
    std::ifstream file(path);
    if (!file) throw HostError("cannot read the automation file " + path);
    std::vector<AutomationEntry> entries;
    std::string text;
    for (int line = 1; std::getline(file, text); ++line) {
        std::istringstream words(text);
        std::string first;
        if (!(words >> first) || first.front() == '#') continue;
        // Reading the first word moved the stream on, and a one-word line also left it at its end;
        // both are reset so that readLine sees the time again.
        words.clear();
        words.seekg(0);
        const std::string where = path + ":" + std::to_string(line);
        entries.push_back(readLine(words, sampleRate, where));
        entries.back().line = line;
    }
    // getline ends the loop at the end of the file and on a read error alike; only bad() tells a
    // broken read from a finished one.
    if (file.bad()) throw HostError("cannot read the automation file " + path);
    return entries;
}
