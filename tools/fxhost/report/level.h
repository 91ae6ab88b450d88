// The verdict on one case of a run: it found nothing, a deviation hosts
// tolerate, or a fault; or it could not judge here (skip), which is none of
// them.
#pragma once

enum class Level { pass, warn, fail, skip };

// "PASS", "WARN", "FAIL" or "SKIP", as lines and reports show it.
const char* levelText(Level level) noexcept;
