// Every request and every reply line reads back as it was written, whatever
// text it carries; a request or a reply line that breaks the protocol is a
// ProtocolError, whatever part of it does.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "fxhost/protocol/replies.h"
#include "fxhost/protocol/requests.h"

namespace {
// Texts that the escaping must carry: spaces, line breaks, backslashes,
// bytes that are not printable, nothing at all.
const std::string kAwkward = std::string("a b\\s\nc\r\t\0\xff", 11);

// Used by most of the requests below, so that a path with awkward bytes and a negative shell ID
// pass through each kind of command that names a plug-in.
probe::PluginRef plugin() { return {"Z:/plug ins/" + kAwkward + ".dll", -7}; }

probe::InfoRequest infoRequest() {
    probe::InfoRequest request;
    request.plugin = plugin();
    request.grid = 11;
    // The length is given because the data starts with a zero byte, at which a plain literal would
    // end and leave an empty string. The second item has no data at all, which must also read
    // back.
    request.restore = {{"bank", std::string("\0\x01\xfe", 3)}, {"program", ""}};
    // 1e-45f becomes the smallest positive float, with the bits 00000001. It would be lost if the
    // value were written with a few decimals.
    request.settings = {{0, 0.5f, "0=0.5"}, {2, 1e-45f, kAwkward}};
    // Above 2147483647, so it reads back only if it is handled as unsigned.
    request.loadTimeoutSeconds = 4000000000u;
    return request;
}

probe::RenderRequest renderRequest() {
    probe::RenderRequest request;
    request.plugin = plugin();
    request.input = "/jobs/input";
    request.inputName = kAwkward;
    request.channels = 6;
    request.output = "/jobs/output";
    request.sampleRate = 192000;
    // 1 << 20 is 1048576, the largest block the reader takes: "block 1 1048577" is among the
    // malformed requests below.
    request.blockSizes = {3, 1 << 20, 4294967295u};
    request.settings = {{1, -0.0f, ""}};
    // The points lie at -5 and at 1099511627776 (2 to the 40th), so the position must keep its
    // sign and more than 32 bits.
    request.automation = {{4, "Clip Val", {-5, 0.25f, Shape::line}},
                          {9, kAwkward, {1LL << 40, 1.0f, Shape::step}}};
    request.splitBlocks = true;
    request.tailMax = 1LL << 50;
    request.compensate = true;
    request.loadTimeoutSeconds = 60;
    return request;
}

probe::CheckRequest checkRequest() {
    probe::CheckRequest request;
    request.plugin = plugin();
    request.check = "state";
    request.trace = "/jobs/" + kAwkward + ".trace";
    request.settings.level = CheckLevel::stress;
    request.settings.strict = true;
    // The largest seed there is; 4294967296, one more, is refused below.
    request.settings.seed = 4294967295u;
    request.settings.sampleRates = {8000, 768000};
    // A size of 0 is valid in a check, whereas "block 0" in a render request is a protocol error.
    request.settings.blockSizes = {0, 16384};
    request.loadFirst = true;
    return request;
}

// Commands come filled in and, for most, default-constructed as well, so that fields left unset
// are also shown to read back. The second job of the batch leaves out its last two paths. A new
// command needs a row here, or the count in the test below fails.
std::vector<probe::Request> requests() {
    return {
        {probe::LoadRequest{plugin()}, 10, "/jobs/printed"},
        {probe::LoadRequest{{"/a.so", 0}}},
        {infoRequest(), 0, ""},
        {probe::InfoRequest{}},
        {renderRequest(), 1, kAwkward},
        {probe::RenderRequest{}},
        {checkRequest(), 30, "/jobs/0.printed"},
        {probe::CheckRequest{}},
        {probe::ReplayRequest{plugin(), kAwkward}, 5, ""},
        {probe::EditorRequest{
             plugin(), {{0, 0.25f, "0=0.25"}, {3, 1.0f, kAwkward}}, 1500, kAwkward},
         30, ""},
        {probe::EditorRequest{}},
        {probe::BatchRequest{
            {{"/jobs/0.request", "/jobs/0.reply", 20, "/jobs/0.replay", "/jobs/0.replay-reply"},
             {kAwkward, kAwkward, 0}}}},
        {probe::BatchRequest{}},
    };
}

// Holds at least one line of every kind, and the tests compare the whole list in this order.
// Values sit at the edges of their types: -2147483648, the largest finite float 3.4028235e38, the
// smallest positive one, and 2 to the 40th. 0.1 has no exact binary form, so it comes back equal
// only if it is written with full precision.
std::vector<probe::ReplyLine> replyLines() {
    return {
        probe::Greeting{},
        probe::Started{},
        probe::Step{kAwkward},
        probe::Progress{1LL << 40},
        probe::Loaded{},
        probe::Result{probe::Verdict::pass, kAwkward, false},
        probe::Result{probe::Verdict::warn, "", false},
        probe::Result{probe::Verdict::fail, "wrote past its block", true},
        probe::Result{probe::Verdict::fail, "answered 0", false},
        probe::Seconds{0.1},
        probe::Seconds{1e-300},
        probe::Finished{3},
        probe::Replayed{2, 1, 139, 11, true},
        probe::Replayed{0, 0, 0, 0, false},
        probe::Latency{-64},
        probe::Tail{4410, 1},
        probe::Unloadable{},
        probe::UnusableRequest{},
        probe::Done{},
        probe::Error{kAwkward},
        probe::Crash{"access violation (0xC0000005)"},
        probe::TimedOut{},
        probe::RecordField{"uniqueID", -2147483648LL},
        probe::NumberField{"category", 10},
        probe::TextField{"effect-name", kAwkward},
        probe::TextField{"vendor", ""},
        probe::Parameter{2, 3.4028235e38f, "Clip Val", "dB", kAwkward},
        probe::Display{0, 1e-45f, "-oo", ""},
        probe::Program{7, -1, kAwkward},
        probe::Chunk{"program", std::string("\0\x7f\x80\xff", 4)},
        probe::ShellPlugin{1129464144, kAwkward},
        probe::Rendered{1LL << 33, 8, 2.5e-7},
        probe::Fault{"line 12, call 9 (effProcessEvents)", kAwkward},
        probe::Gave{"line 3, call 1 (effGetEffectName)", ""},
    };
}

TEST(MessagesTest, EveryRequestReadsBackAsItWasWritten) {
    std::set<std::size_t> kinds;
    for (const probe::Request& request : requests()) {
        const std::string text = probe::encodeRequest(request);
        EXPECT_TRUE(probe::decodeRequest(text) == request) << text;
        // The index tells which alternative the variant holds; rows of the same kind fall together
        // in the set.
        kinds.insert(request.command.index());
    }
    // Equal only when every alternative of the variant had a row, so a command added without one
    // is noticed here.
    EXPECT_EQ(kinds.size(), std::variant_size_v<probe::Command>) << "a command has no row";
}

TEST(MessagesTest, EveryReplyLineReadsBackAsItWasWritten) {
    std::set<std::size_t> kinds;
    std::string reply;
    for (const probe::ReplyLine& line : replyLines()) {
        const std::string text = probe::encodeReplyLine(line);
        // Each message must encode to exactly one line, even when its text holds a line break,
        // which therefore has to be escaped. It is an ASSERT because front() on an empty list is
        // undefined.
        ASSERT_EQ(probe::parseLines(text).size(), 1u) << text;
        EXPECT_TRUE(probe::decodeReplyLine(probe::parseLines(text).front()) == line) << text;
        kinds.insert(line.index());
        // Each encoded line brings its own line end, so the texts can simply be joined. The "done"
        // added at the end has none, and although it would be a valid line it must not appear in
        // the result.
        reply += text;
    }
    EXPECT_EQ(kinds.size(), std::variant_size_v<probe::ReplyLine>) << "a reply line has no row";
    // A reply read whole: its lines in order, an unfinished last one left out.
    EXPECT_TRUE(probe::decodeReply(reply + "done") == replyLines());
}

// Only an unknown field is passed over. An unknown command, or a known field with a bad value, is
// an error in the cases further down.
TEST(MessagesTest, ARequestSkipsFieldsItDoesNotKnow) {
    const probe::Request request{checkRequest(), 3, ""};
    const std::string text = probe::encodeRequest(request) + "colour blue\nlater 1 2 3\n";
    EXPECT_TRUE(probe::decodeRequest(text) == request);
}

// A NaN is unequal to itself, so it cannot be a row of replyLines(), which are compared with ==.
// Here the value is taken out and tested with isnan; infinity does equal itself and is compared
// directly.
TEST(MessagesTest, NaNsAndInfinitiesTravelAsTheirBits) {
    const float nan = std::nanf("");
    const std::string text = probe::encodeReplyLine(probe::Parameter{0, nan, "", "", ""});
    const auto back =
        std::get<probe::Parameter>(probe::decodeReplyLine(probe::parseLines(text)[0]));
    EXPECT_TRUE(std::isnan(back.value));
    const std::string seconds = probe::encodeReplyLine(probe::Seconds{HUGE_VAL});
    EXPECT_EQ(
        std::get<probe::Seconds>(probe::decodeReplyLine(probe::parseLines(seconds)[0])).seconds,
        HUGE_VAL);
}

// A request that is whole but for one line: each case replaces or adds it.
std::string requestWith(const std::string& command, const std::string& lines) {
    // The version, the command and the plug-in are valid, so what the caller adds or names is the
    // only thing that can be refused.
    return "clipfx-probe 3\ncommand " + command + "\nplugin /a.so\n" + lines;
}

// Several cases lie one past a limit: shell 2147483648 no longer fits a signed 32-bit integer, and
// seed 4294967296 no longer fits an unsigned one. Others lack a part: "param 0 3F000000" has no
// text after the value, and "check texts" alone has no level. In "restore bank abc" the number of
// hexadecimal digits is odd.
TEST(MessagesTest, ARequestThatBreaksTheProtocolIsAProtocolError) {
    const std::string malformed[] = {
        "",
        "command load\nplugin /a.so\n",
        "clipfx-probe 1\ncommand load\n",
        "clipfx-probe two\ncommand load\n",
        requestWith("unheard-of", ""),
        requestWith("load", "shell 2147483648\n"),
        requestWith("load", "timeout -1\n"),
        requestWith("load", "timeout 1.5\n"),
        requestWith("info", "grid x\n"),
        requestWith("info", "restore bank abc\n"),
        requestWith("info", "restore bank\n"),
        requestWith("info", "param 0 3F000000\n"),
        requestWith("info", "param -1 3F000000 x\n"),
        requestWith("info", "param 0 3F00000G x\n"),
        requestWith("render", "channels 0\n"),
        requestWith("render", "channels 100000\n"),
        requestWith("render", "sample-rate 0\n"),
        requestWith("render", "block 0\n"),
        requestWith("render", "block 512 256\n"),
        requestWith("render", "block 1 1048577\n"),
        requestWith("render", "block\n"),
        requestWith("render", "automation 1 0 0 3F800000 curve\n"),
        requestWith("render", "automation 1 0 0\n"),
        requestWith("render", "split-blocks 2\n"),
        requestWith("render", "tail-max -1\n"),
        requestWith("check", "check texts\n"),
        requestWith("check", "check texts\nlevel extreme\n"),
        requestWith("check", "check texts\nlevel host\nblock-sizes 0 4x\n"),
        requestWith("check", "check texts\nlevel host\nblock-sizes 2000000\n"),
        requestWith("check", "check texts\nlevel host\nsample-rates 0\n"),
        requestWith("check", "check texts\nlevel host\nseed 4294967296\n"),
        requestWith("check", "check texts\nlevel host\ntrace \\xZZ\n"),
        requestWith("batch", "job /0.request /0.reply\n"),
        requestWith("batch", "job /0.request /0.reply -5\n"),
    };
    for (const std::string& text : malformed) {
        // The type matters as much as the throw: an exception of an unrelated type, say one let
        // through from a number conversion, fails the case.
        EXPECT_THROW(probe::decodeRequest(text), probe::ProtocolError) << text;
    }
}

// Both too few and too many words are errors: "tail 1" lacks a number and "done now" has a word to
// spare. "step two words" is refused because a space inside a text has to be escaped. A float is
// given by its bits, so the word nan is no value.
TEST(MessagesTest, AReplyLineThatBreaksTheProtocolIsAProtocolError) {
    const std::string malformed[] = {
        "said something",
        "clipfx-probe",
        "started 1",
        "step",
        "step two words",
        "progress 12x",
        "result maybe fine",
        "result pass",
        "result pass fine judged",
        "result fail broke",
        "result fail broke somehow",
        "seconds 0.5s",
        "finished 2147483648",
        "replayed 0 0 0 0",
        "replayed 0 0 0 0 2",
        "tail 1",
        "done now",
        "error",
        "crash",
        "record magic 12x",
        "number category",
        "parameter 0 3F800000 a b",
        "parameter 0 nan a b c",
        "display 0 3F800000 a",
        "program 0 x name",
        "chunk bank 0",
        "chunk bank 0g",
        "shell x name",
        "rendered 10 2",
        "fault where",
        "gave where what more",
        "text name \\x4",
    };
    for (const std::string& text : malformed) {
        // The line end is needed: decodeReply leaves out an unfinished last line, so without it
        // the malformed text would be ignored and nothing thrown.
        EXPECT_THROW(probe::decodeReply(text + "\n"), probe::ProtocolError) << text;
    }
}
} // namespace
