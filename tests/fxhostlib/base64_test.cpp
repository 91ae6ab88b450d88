// Base64 as data URLs hold it: every length of the last group, padded, and
// bytes above 127 taken as unsigned.
#include <gtest/gtest.h>

#include "fxhost/scan/base64.h"

namespace {
TEST(Base64Test, EncodesEveryLengthOfTheLastGroup) {
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {std::string("\x89PNG\r\n\x1a\n", 8), "iVBORw0KGgo="},
        {std::string("\xff\xfe\x00", 3), "//4A"},
    };
    for (const auto& [bytes, text] : cases) EXPECT_EQ(base64(bytes), text) << text;
}
} // namespace
