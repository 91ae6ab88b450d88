// The verdict on one case of a run: it found nothing, a deviation hosts
// tolerate, or a fault.
#pragma once

enum class Level { pass, warn, fail };

// "PASS", "WARN" or "FAIL", as lines and reports show it.
const char* levelText(Level level) noexcept;
