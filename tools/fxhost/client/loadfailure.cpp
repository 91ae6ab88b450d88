/*
 * Builds load failure messages and recognises them again by the same two phrases, so changing
 * either phrase changes both sides together.
 */
#include "fxhost/client/loadfailure.h"

namespace {
constexpr const char* kFaultWords = " could not be loaded: ";
constexpr const char* kHangWords = "it did not load within ";
} // namespace

std::string loadFaultMessage(const std::string& plugin, const std::string& why) {
    return plugin + kFaultWords + why;
}

std::string loadHangReason(unsigned timeoutSeconds) {
    return kHangWords + std::to_string(timeoutSeconds) + " s";
}

LoadFailure loadFailureIn(const std::string& message, const std::string& plugin) {
    const std::string fault = plugin + kFaultWords;
    // Searched for anywhere, so a prefix such as "fxhost: " does no harm.
    const std::size_t at = message.find(fault);
    if (at == std::string::npos) return LoadFailure::noPlugin;
    // "a.so could not be loaded: it did not load within 5 s" is hung; any other reason after the
    // phrase is crashed.
    return message.compare(at + fault.size(), std::string(kHangWords).size(), kHangWords) == 0
               ? LoadFailure::hung
               : LoadFailure::crashed;
}

std::string loadFailureReason(const std::string& message, const std::string& plugin) {
    const std::string fault = plugin + kFaultWords;
    const std::size_t at = message.find(fault);
    return at == std::string::npos ? message : message.substr(at + fault.size());
}
