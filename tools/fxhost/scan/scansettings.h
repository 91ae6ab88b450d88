// What every library's check in a scan runs with, as check's options, and
// what a cached verdict holds for.
#pragma once

#include <string>
#include <vector>

#include "fxhost/scan/scan.h"

// check's options after the plug-in: level, strictness, limit per check,
// --only and --skip, sample rates, block sizes and the seed.
std::vector<std::string> checkOptionWords(const CheckOptions& check);

// This fxhost (its version and the hash of its bytes, at path fxhost) and
// the options that decide a verdict; the seed only where it was given.
std::string cacheKey(const ScanOptions& options, const std::string& fxhost);
