/*
 * Turns a ScannedPlugin into a JSON object and reads it back. scannedPluginJson and
 * scannedPluginOf mirror each other key by key, so a key added to one belongs in the other too.
 * Reading is strict: a missing key, a wrong type or an unknown level or verdict throws instead of
 * leaving a default. reportCasesOf serves scannedPluginOf as well as callers that want outputs
 * shortened. The pictures are not part of the object, so a plug-in read back has none.
 */
#include "fxhost/scan/scanjson.h"

#include "fxhost/scan/jsontext.h"

namespace {
using Json = nlohmann::ordered_json;

// Null means no seed, which differs from seed 0; seedJson keeps the same distinction when writing.
std::optional<std::uint32_t> seedOf(const nlohmann::json& value) {
    if (value.is_null()) return std::nullopt;
    return wholeOf<std::uint32_t>(value);
}

Json seedJson(const std::optional<std::uint32_t>& seed) {
    return seed ? Json(*seed) : Json(nullptr);
}

Level levelOf(const std::string& text) {
    if (text == "PASS") return Level::pass;
    if (text == "WARN") return Level::warn;
    if (text == "FAIL") return Level::fail;
    if (text == "SKIP") return Level::skip;
    // Thrown as the library's own exception type, so that a caller catching
    // nlohmann::json::exception meets an unknown level as it meets a missing key.
    throw nlohmann::json::other_error::create(501, "no level " + text, nullptr);
}
} // namespace

std::vector<ReportCase> reportCasesOf(const nlohmann::json& cases, std::size_t maxOutput) {
    std::vector<ReportCase> kept;
    for (const nlohmann::json& check : cases) {
        ReportCase& c = kept.emplace_back();
        c.name = check.at("name").get<std::string>();
        c.level = levelOf(check.at("level").get<std::string>());
        c.detail = check.at("detail").get<std::string>();
        c.seconds = check.at("seconds").get<double>();
        c.seed = seedOf(check.at("seed"));
        c.reproduce = textOf(check.at("reproduce"));
        // A PASS leaves the output empty, and its "output" key is not even looked up.
        if (c.level == Level::pass) continue;
        const std::string output = check.at("output").get<std::string>();
        // The end is what stays: with maxOutput 4, "abcdefgh" becomes "efgh", while a text of 4
        // bytes or fewer is kept whole.
        c.output = output.size() > maxOutput ? output.substr(output.size() - maxOutput) : output;
    }
    return kept;
}

Json scannedPluginJson(const ScannedPlugin& plugin) {
    // Made an array up front, since a default Json is null and a plug-in without checks would
    // otherwise be written as null, not [].
    Json checks = Json::array();
    for (const ReportCase& c : plugin.checks) {
        checks.push_back({{"name", c.name},
                          {"level", levelText(c.level)},
                          {"detail", c.detail},
                          {"seconds", c.seconds},
                          {"seed", seedJson(c.seed)},
                          {"output", c.output},
                          {"reproduce", textOrNull(c.reproduce)}});
    }
    Json shell = Json::array();
    for (const ShellEntry& held : plugin.shellPlugins) {
        shell.push_back({{"id", held.id}, {"name", held.name}});
    }
    return {{"path", plugin.path},
            {"target", textOrNull(plugin.target)},
            {"effect", textOrNull(plugin.effect)},
            {"vendor", textOrNull(plugin.vendor)},
            {"verdict", verdictText(plugin.verdict)},
            {"seconds", plugin.seconds},
            {"cached", plugin.cached},
            {"blocked", plugin.blocked},
            {"knownFault", plugin.knownFault},
            {"note", textOrNull(plugin.note)},
            {"seed", seedJson(plugin.seed)},
            {"checks", checks},
            {"shell", shell}};
}

ScannedPlugin scannedPluginOf(const nlohmann::json& object) {
    ScannedPlugin plugin;
    plugin.path = object.at("path").get<std::string>();
    plugin.target = textOf(object.at("target"));
    plugin.effect = textOf(object.at("effect"));
    plugin.vendor = textOf(object.at("vendor"));
    const std::optional<Verdict> verdict = verdictNamed(object.at("verdict").get<std::string>());
    if (!verdict) throw nlohmann::json::other_error::create(501, "no such verdict", nullptr);
    plugin.verdict = *verdict;
    plugin.seconds = object.at("seconds").get<double>();
    plugin.cached = object.at("cached").get<bool>();
    plugin.blocked = object.at("blocked").get<bool>();
    plugin.knownFault = object.at("knownFault").get<bool>();
    plugin.note = textOf(object.at("note"));
    plugin.seed = seedOf(object.at("seed"));
    // No string is longer than npos, so the outputs come back as they were stored, with no second
    // cut.
    plugin.checks = reportCasesOf(object.at("checks"), std::string::npos);
    for (const nlohmann::json& held : object.at("shell")) {
        plugin.shellPlugins.push_back(
            {wholeOf<std::int32_t>(held.at("id")), held.at("name").get<std::string>()});
    }
    return plugin;
}
