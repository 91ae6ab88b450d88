// The probe protocol's lines carry any text exactly: spaces, line breaks,
// backslashes, bytes that are not printable and empty values all come back
// as they went, in their places; floats and chunks' bytes exactly too. A
// value that does not keep the protocol is an error of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "fxhost/protocol/protocol.h"
#include "fxhost/protocol/replies.h"

namespace {
// The cases tell apart a line without values from one whose first and last values are empty. The
// text \x41 looks like an escape already and must come back as four characters, not as A.
TEST(ProtocolTest, LinesCarryEveryTextExactly) {
    const std::vector<std::vector<std::string>> cases{
        {"plain", "two words", "a\\s literal", "line\nbreak\r"},
        {"", "empty first and last", ""},
        {std::string("\0\x01\x7f\xff", 4), "\\x41", "tab\there"},
        {},
    };
    std::string text = probe::greeting();
    for (const auto& values : cases) text += probe::lineText("text", values);
    const std::vector<probe::Line> lines = probe::parseLines(text + "unfinished");
    // One more than the cases for the greeting; the unfinished text has no line break and is not
    // counted. The assertion protects the indexing below.
    ASSERT_EQ(lines.size(), cases.size() + 1);
    EXPECT_TRUE(probe::decodeReplyLine(lines[0]) == probe::ReplyLine(probe::Greeting{}));
    for (std::size_t k = 0; k < cases.size(); ++k) {
        EXPECT_EQ(lines[k + 1].name, "text");
        EXPECT_EQ(lines[k + 1].values, cases[k]) << k;
    }
}

TEST(ProtocolTest, FloatsTravelAsTheirBits) {
    for (const float value : {0.0f, -0.0f, 0.1f, 1.0f, 1e-45f, 3.4028235e38f}) {
        const float back = probe::floatOfBits(probe::floatBits(value));
        // The bytes are compared because == holds 0.0f and -0.0f to be equal and would miss a lost
        // sign.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value;
    }
}

TEST(ProtocolTest, ChunksTravelAsHexadecimalBytes) {
    std::string every;
    for (int byte = 0; byte < 256; ++byte) every += static_cast<char>(byte);
    // The length is given because the text starts with a zero byte. Each byte becomes two
    // lowercase digits.
    EXPECT_EQ(probe::hexOfBytes(std::string("\x00\x7f\xff", 3)), "007fff");
    EXPECT_EQ(probe::bytesOfHex(probe::hexOfBytes(every)), every);
    EXPECT_EQ(probe::bytesOfHex(""), "");
}

TEST(ProtocolTest, NumbersAreReadWholeOrThrowProtocolError) {
    EXPECT_EQ(probe::wholeNumber("-42"), -42);
    EXPECT_EQ(probe::realNumber("0.25"), 0.25);
    // Each reader must use up its whole text: "12x" starts with a good number and still fails.
    // "123456789" has nine digits where a float's 32 bits take eight, and "1 " has an even length
    // but a blank for a digit.
    const struct {
        std::function<void(const std::string&)> read;
        std::vector<std::string> malformed;
    } readers[] = {
        {[](const std::string& text) { probe::wholeNumber(text); },
         {"", "x", "12x", "1 2", "1.5", "99999999999999999999999"}},
        {[](const std::string& text) { probe::realNumber(text); }, {"", "x", "0.5s", "1 2"}},
        {[](const std::string& text) { probe::floatOfBits(text); },
         {"", "3F80000G", "123456789", "-1"}},
        {[](const std::string& text) { probe::bytesOfHex(text); }, {"abc", "0g", "1 "}},
    };
    for (const auto& reader : readers) {
        for (const std::string& text : reader.malformed) {
            EXPECT_THROW(reader.read(text), probe::ProtocolError) << '"' << text << '"';
        }
    }
    // Escapes with wrong digits, with one digit missing, of an unknown letter, and a backslash
    // with nothing after it.
    for (const char* word : {"\\xZZ", "\\x4", "\\q", "ends\\"}) {
        EXPECT_THROW(probe::unescaped(word), probe::ProtocolError) << word;
    }
}
} // namespace
