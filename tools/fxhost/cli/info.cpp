#include "fxhost/cli/info.h"

#include <array>
#include <cstdio>
#include <vector>

#include "fxhost/client/probeclient.h"
#include "fxhost/names.h"

namespace {
void field(const char* name, const std::string& value) {
    std::printf("%-18s %s\n", name, value.c_str());
}

std::string number(long long value) { return std::to_string(value); }

std::string hex(VstInt32 value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
    return text;
}

void recordFields(const PluginInfo& info) {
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

void identity(const PluginInfo& info) {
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

void parameterTable(const PluginInfo& info) {
    const std::array<std::string, 5> heading{"index", "name", "label", "value", "display"};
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
            line += std::string(widths[column] + 2 - row[column].size(), ' ');
        }
        line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    }
}
// A shell library's plug-ins, each as the commands open it.
void shellPlugins(const std::string& plugin, const PluginInfo& info) {
    if (info.shellPlugins.empty()) return;
    std::printf("\nshell plug-ins (open each as %s:ID)\n", plugin.c_str());
    for (const PluginInfo::ShellPlugin& held : info.shellPlugins) {
        std::printf("%-11lld %s %s\n", held.id,
                    fourCharText(static_cast<VstInt32>(held.id)).c_str(), held.name.c_str());
    }
}
} // namespace

void info(const std::string& plugin, const std::vector<std::string>& probeFolders,
          unsigned loadTimeout) {
    const PluginInfo read = PluginProbe(plugin, probeFolders, loadTimeout).info();
    field("plug-in", plugin);
    recordFields(read);
    identity(read);
    std::printf("\n");
    parameterTable(read);
    shellPlugins(plugin, read);
}
