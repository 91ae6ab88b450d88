// A scanned library as JSON, as the scan report and the cache hold it
// (docs/reports.md documents the layout).
#pragma once

#include <nlohmann/json.hpp>

#include "fxhost/scan/scannedplugin.h"

// The cases of a report, as fxhost check's JSON report lists them; each
// output cut to its last maxOutput bytes, dropped for a PASS.
std::vector<ReportCase> reportCasesOf(const nlohmann::json& cases, std::size_t maxOutput);

nlohmann::ordered_json scannedPluginJson(const ScannedPlugin& plugin);
// Throws nlohmann::json::exception when the object is not of that layout.
ScannedPlugin scannedPluginOf(const nlohmann::json& object);
