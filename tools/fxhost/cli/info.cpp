/*
 * Prints a plug-in's reading as aligned text: labelled lines for the record and identity, then a
 * parameter table and, for a shell, the plug-ins it holds. info obtains the reading through a
 * PluginProbe and passes it to printInfo, which needs only a stream and a PluginInfo and so also
 * works on a reading from elsewhere. InfoText carries the stream through the sections, whose order
 * printInfo sets.
 */
#include "fxhost/cli/info.h"

#include <array>
#include <cstdio>
#include <vector>

#include "fxhost/client/probeclient.h"
#include "fxhost/names.h"

namespace {
// The lines of info, written to one stream.
class InfoText {
public:
    explicit InfoText(std::FILE* out) : out(out) {}

    // Pads the name to 18 columns so the values line up; a longer name is not cut but pushes its
    // value to the right.
    void field(const char* name, const std::string& value) const {
        std::fprintf(out, "%-18s %s\n", name, value.c_str());
    }
    void recordFields(const PluginInfo& info) const;
    void identity(const PluginInfo& info) const;
    void parameterTable(const PluginInfo& info) const;
    void shellPlugins(const std::string& plugin, const PluginInfo& info) const;

private:
    // Borrowed from the caller and never closed here.
    std::FILE* out;
};

std::string number(long long value) { return std::to_string(value); }

// The cast gives %X the unsigned type it expects, so -1 prints as 0xFFFFFFFF.
std::string hex(VstInt32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

void InfoText::recordFields(const PluginInfo& info) const {
    // Narrows a field to the 32-bit type that the hex, four-character and flag texts take.
    const auto code = [&](const char* name) { return static_cast<VstInt32>(info.field(name)); };
    field("magic", hex(code("magic")) + " " + fourCharText(code("magic")));
    field("programs", number(info.field("numPrograms")));
    field("parameters", number(info.field("numParams")));
    field("inputs", number(info.field("numInputs")));
    field("outputs", number(info.field("numOutputs")));
    field("flags", hex(code("flags")) + " " + flagNames(code("flags")));
    field("unique ID", fourCharText(code("uniqueID")) + " " + number(info.field("uniqueID")));
    field("version", number(info.field("version")));
    field("initial delay", number(info.field("initialDelay")));
}

void InfoText::identity(const PluginInfo& info) const {
    // A text the plug-in did not give becomes empty and a missing number becomes 0, so these lines
    // are printed for every plug-in.
    const auto text = [&](const char* name) {
        const auto found = info.texts.find(name);
        return found == info.texts.end() ? std::string() : found->second;
    };
    const auto numberOf = [&](const char* name) {
        const auto found = info.numbers.find(name);
        return found == info.numbers.end() ? 0 : found->second;
    };
    field("effect name", text("effect-name"));
    field("vendor", text("vendor"));
    field("product", text("product"));
    field("vendor version", number(numberOf("vendor-version")));
    field("interface version", number(numberOf("interface-version")));
    const long long category = numberOf("category");
    field("category",
          number(category) + " (" + categoryName(static_cast<VstIntPtr>(category)) + ")");
    field("program name", text("program-name"));
}

void InfoText::parameterTable(const PluginInfo& info) const {
    const std::array<std::string, 5> heading{"index", "name", "label", "value", "display"};
    // The heading is the first row, so it counts towards the column widths and is padded like the
    // others. Without parameters it is printed alone.
    std::vector<std::array<std::string, 5>> rows{heading};
    for (std::size_t index = 0; index < info.parameters.size(); ++index) {
        const ParameterInfo& parameter = info.parameters[index];
        rows.push_back({number(static_cast<long long>(index)), parameter.name, parameter.label,
                        shortestText(parameter.value), parameter.display});
    }
    std::array<std::size_t, 5> widths{};
    for (const auto& row : rows) {
        for (std::size_t column = 0; column < row.size(); ++column) {
            widths[column] = std::max(widths[column], row[column].size());
        }
    }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            line += row[column];
            // Fills up to the column's width plus a gap of two: a 4-character cell in a column of
            // width 7 gets 5 spaces. No cell is longer than its width, so the subtraction cannot
            // wrap.
            line += std::string(widths[column] + 2 - row[column].size(), ' ');
        }
        // Drops the padding after the last cell that has text.
        line.erase(line.find_last_not_of(' ') + 1);
        std::fprintf(out, "%s\n", line.c_str());
    }
}
// A shell library's plug-ins, each as the commands open it.
void InfoText::shellPlugins(const std::string& plugin, const PluginInfo& info) const {
    if (info.shellPlugins.empty()) return;
    std::fprintf(out, "\nshell plug-ins (open each as %s:ID)\n", plugin.c_str());
    for (const PluginInfo::ShellPlugin& held : info.shellPlugins) {
        // Eleven columns hold any 32-bit ID in decimal, sign included, as in -2147483648.
        std::fprintf(out, "%-11lld %s %s\n", held.id,
                     fourCharText(static_cast<VstInt32>(held.id)).c_str(), held.name.c_str());
    }
}
} // namespace

void printInfo(std::FILE* out, const std::string& plugin, const PluginInfo& read) {
    const InfoText text(out);
    text.field("plug-in", plugin);
    text.recordFields(read);
    text.identity(read);
    std::fprintf(out, "\n");
    text.parameterTable(read);
    text.shellPlugins(plugin, read);
}

void info(const std::string& plugin, const std::vector<std::string>& probeFolders,
          unsigned loadTimeout) {
    // The probe is a temporary that lives until printInfo returns. The reading is taken before
    // printing starts, so if it throws, nothing has been printed.
    printInfo(stdout, plugin, PluginProbe(plugin, probeFolders, loadTimeout).info());
}
