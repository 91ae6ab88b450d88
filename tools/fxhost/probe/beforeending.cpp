#include <atomic>
#include <cstdlib>

#include "fxhost/probe/guard.h"

namespace probe {
namespace {
// A global, because the crash handlers that call it take no parameter.
std::atomic<const std::function<void()>*> living{nullptr};
} // namespace

BeforeEnding::BeforeEnding(std::function<void()> keep) : keep(std::move(keep)) {
    // A plug-in that ends the process through exit() ends it as a crash would.
    [[maybe_unused]] static const bool atExit = std::atexit(beforeEnding) == 0;
    living = &this->keep;
}

BeforeEnding::~BeforeEnding() { living = nullptr; }

void beforeEnding() noexcept {
    if (const std::function<void()>* keep = living.load()) (*keep)();
}

} // namespace probe
