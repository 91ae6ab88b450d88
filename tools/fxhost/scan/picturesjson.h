// A plug-in's pictures as JSON, as the scan's cache keeps them: each line's
// points as one text of numbers, short in a cache of thousands, and the
// editor's picture as its PNG file in base64.
#pragma once

#include <nlohmann/json.hpp>

#include "fxhost/scan/pictures.h"

nlohmann::ordered_json picturesJson(const Pictures& pictures);
// Throws nlohmann::json::exception when the object is not of that layout.
Pictures picturesOf(const nlohmann::json& object);
