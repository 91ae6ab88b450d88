/*
 * Fills a scratch folder with fixture libraries and turns what a scan printed and wrote into maps
 * keyed by library path, so that a test can look up one library in the table and in the JSON
 * report under the same key. Apart from that, EnvironmentSetting changes the environment of the
 * test process and puts it back when it is destroyed.
 */
#include "tests/fxhost/scanfolder.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

void placeLibrary(const ScratchFolder& folder, const std::string& name, const std::string& source) {
    const std::filesystem::path target = folder.file(name);
    std::filesystem::create_directories(target.parent_path());
    if (source.empty()) {
        std::ofstream(target) << "not a library\n";
        return;
    }
    std::filesystem::copy_file(source, target, std::filesystem::copy_options::overwrite_existing);
}

std::map<std::string, std::vector<std::string>> scanTable(const std::string& out) {
    std::map<std::string, std::vector<std::string>> rows;
    std::istringstream lines(out);
    // Columns are at least two spaces apart; a single space belongs to the field, so a note of
    // several words stays whole.
    const std::regex separator(" {2,}");
    bool inTable = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("library ", 0) == 0) {
            inTable = true;
            continue;
        }
        if (!inTable || line.find(" libraries: ") != std::string::npos) continue;
        // The -1 asks for the text between the separators instead of the separators.
        std::vector<std::string> fields(
            std::sregex_token_iterator(line.begin(), line.end(), separator, -1), {});
        if (!fields.empty()) rows[fields.front()] = fields;
    }
    return rows;
}

nlohmann::json readJsonFile(const std::string& path) {
    std::ifstream file(path);
    return nlohmann::json::parse(file);
}

std::map<std::string, nlohmann::json> reportedPlugins(const nlohmann::json& report) {
    std::map<std::string, nlohmann::json> plugins;
    for (const nlohmann::json& plugin : report.at("plugins")) plugins[plugin["path"]] = plugin;
    return plugins;
}

EnvironmentSetting::EnvironmentSetting(const char* name, const std::string& value) : name(name) {
    // Copied before setenv, which may invalidate the pointer from getenv. If previous stays empty,
    // the variable was not set, and the destructor removes it; a variable set to an empty text
    // gets that text back.
    if (const char* was = std::getenv(name)) previous = was;
    setenv(name, value.c_str(), 1);
}

EnvironmentSetting::~EnvironmentSetting() {
    if (previous) {
        setenv(name, previous->c_str(), 1);
    } else {
        unsetenv(name);
    }
}
