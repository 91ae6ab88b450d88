// The check names the catalog gives, so that tests follow it as checks come
// and go.
#pragma once

#include <string>
#include <vector>

#include "fxhost/catalog/checkcatalog.h"

// The checks a run at that level takes, in its order, less those named.
std::vector<std::string> catalogNames(CheckLevel level, const std::vector<std::string>& less = {});
