// The delay's state and sound: chunks that restore another instance exactly,
// damaged chunks refused without harm, the chunk's byte layout, programs, the
// texts, and the echoes themselves in both precisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "delay.h"
#include "delaystate.h"

using namespace delaystate;

namespace {
using Bytes = std::vector<unsigned char>;

// An instance switched on at a rate, as a host has it before processing.
std::unique_ptr<Delay> switchedOn(float rate = 48000.0f) {
    // The effect is built with a null host callback, so these tests run without a host.
    auto effect = std::make_unique<Delay>(nullptr);
    effect->setSampleRate(rate);
    effect->setBlockSize(512);
    // Must follow setSampleRate, because resume sizes the delay line for the rate set at that
    // moment.
    effect->resume();
    return effect;
}

// Returns a copy, since getChunk hands out the instance's own buffer and the next call overwrites
// it. Tests can therefore hold a chunk from before a change against one from after it.
Bytes chunkOf(Delay& effect, bool isPreset) {
    void* data = nullptr;
    const VstInt32 size = effect.getChunk(&data, isPreset);
    const auto* bytes = static_cast<const unsigned char*>(data);
    return Bytes(bytes, bytes + size);
}

// Takes the bytes by value because setChunk wants a pointer to non-const data. The result is
// setChunk's own: 1 for taken, 0 for refused.
VstInt32 give(Delay& effect, Bytes bytes, bool isPreset) {
    return effect.setChunk(bytes.data(), static_cast<VstInt32>(bytes.size()), isPreset);
}

// A state unlike the factory's: every program renamed and set apart, the
// third one current.
void makeOwnState(Delay& effect) {
    for (VstInt32 p = 0; p < kNumPrograms; ++p) {
        // The name and parameter setters act on the current program, so each program has to be
        // selected before it is changed.
        effect.setProgram(p);
        char name[] = "Mine 0";
        name[5] = static_cast<char>('0' + p);
        effect.setProgramName(name);
        // The three formulas stay between 0 and 1 for every program, so nothing is clamped:
        // program 3 gets time 0.031, feedback 0.9 and mix 0.6.
        effect.setParameter(kTime, 0.001f + 0.01f * static_cast<float>(p));
        effect.setParameter(kFeedback, 0.3f + 0.2f * static_cast<float>(p));
        effect.setParameter(kMix, 0.9f - 0.1f * static_cast<float>(p));
    }
    // A new instance starts at program 0, so a restore that forgot the current program would show.
    effect.setProgram(2);
}

// Stereo noise with a few impulses, in blocks of varied lengths; the output
// of both channels, one block after another.
template <typename Sample> std::vector<Sample> render(Delay& effect, unsigned seed) {
    // Equal seeds give equal input, so two instances can be compared by their output alone.
    std::mt19937 random(seed);
    std::uniform_real_distribution<Sample> noise(-1, 1);
    std::vector<Sample> all;
    // Together 7646 frames. Program 2 of makeOwnState has a time of 0.021, which is 2016 samples
    // at 48000 Hz, so its echoes are heard within the run.
    for (VstInt32 frames : {1, 512, 37, 4096, 3000}) {
        std::vector<Sample> left(frames), right(frames);
        for (VstInt32 k = 0; k < frames; ++k) {
            // k restarts with each block, so every block begins with an impulse on the left. An
            // impulse frame draws only one noise value, for the right channel.
            left[k] = k % 700 == 0 ? 1 : noise(random) / 8;
            right[k] = noise(random) / 8;
        }
        // The same buffers serve as input and output, so processing in place is covered too.
        Sample* channels[] = {left.data(), right.data()};
        // Decided at compile time: the branch not taken would not compile, as its pointer type
        // does not match Sample.
        if constexpr (std::is_same_v<Sample, float>) {
            effect.processReplacing(channels, channels, frames);
        } else {
            effect.processDoubleReplacing(channels, channels, frames);
        }
        all.insert(all.end(), left.begin(), left.end());
        all.insert(all.end(), right.begin(), right.end());
    }
    return all;
}

std::string nameOf(Delay& effect, VstInt32 program) {
    // The preset text shows up in a comparison if the call writes nothing.
    char name[64] = "unset";
    // An ASSERT macro cannot be used here, because it returns without a value and this function
    // returns a string.
    EXPECT_TRUE(effect.getProgramNameIndexed(0, program, name));
    return name;
}

std::vector<float> parametersOf(Delay& effect) {
    std::vector<float> values;
    for (VstInt32 i = 0; i < kNumParams; ++i) values.push_back(effect.getParameter(i));
    return values;
}

TEST(DelayChunk, TheBankRestoresEveryProgramAndTheSoundInAnotherInstance) {
    auto source = switchedOn();
    makeOwnState(*source);
    const Bytes bank = chunkOf(*source, false);

    auto target = switchedOn();
    ASSERT_EQ(give(*target, bank, false), 1);
    // Comparing the whole chunk covers all names, all values and the current program at once; the
    // checks below tell which of them differs.
    EXPECT_EQ(chunkOf(*target, false), bank);
    EXPECT_EQ(target->getProgram(), 2);
    EXPECT_EQ(parametersOf(*target), parametersOf(*source));
    for (VstInt32 p = 0; p < kNumPrograms; ++p) EXPECT_EQ(nameOf(*target, p), nameOf(*source, p));

    EXPECT_EQ(render<float>(*target, 1), render<float>(*source, 1));
    // Both instances are resumed alike, so their histories stay equal before the double run.
    target->resume();
    source->resume();
    EXPECT_EQ(render<double>(*target, 2), render<double>(*source, 2));
}

TEST(DelayChunk, AProgramRestoresTheCurrentProgramAlone) {
    auto source = switchedOn();
    makeOwnState(*source);
    const Bytes program = chunkOf(*source, true);

    auto target = switchedOn();
    // The source's current program is 2 and the target's is 3: a program chunk must land in the
    // receiver's current program, whatever its index was in the sender.
    target->setProgram(3);
    const Bytes before = chunkOf(*target, false);
    ASSERT_EQ(give(*target, program, true), 1);
    EXPECT_EQ(parametersOf(*target), parametersOf(*source));
    EXPECT_EQ(nameOf(*target, 3), nameOf(*source, 2));
    EXPECT_EQ(target->getProgram(), 3);
    const Bytes after = chunkOf(*target, false);
    // The 12-byte header and three programs of 36 bytes put this at byte 120. Program 3 is the
    // last, so the bytes before it hold the header with the current index and all the other
    // programs.
    const std::size_t third = 12 + 3 * kProgramSize; // where program 3 starts
    EXPECT_TRUE(std::equal(before.begin(), before.begin() + third, after.begin()))
        << "another program changed";
}

// One way to spoil a chunk. isPreset picks both the good chunk to start from and the kind setChunk
// is told to expect.
struct Damage {
    const char* name;
    bool isPreset;
    void (*apply)(Bytes& bytes); // on a good chunk of that kind
};

void setFloat(Bytes& bytes, std::size_t at, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    // Writes the lowest byte first by shifting, so the result does not depend on the machine's
    // byte order: 1.5f, 0x3FC00000, becomes 00 00 C0 3F.
    for (int k = 0; k < 4; ++k) bytes[at + k] = static_cast<unsigned char>(bits >> (8 * k));
}

// Offsets follow the layout: magic at 0, version at 4, then in a bank the current program at 8 and
// the programs from 12; in a program chunk the program starts at 8. So 12 + 2 * kProgramSize - 4
// is byte 80, the mix of program 1, and 12 + kNameLength is byte 36, the time of program 0.
const Damage damages[] = {
    {"wrong magic", false, [](Bytes& b) { b[3] = 'X'; }},
    {"wrong version", false, [](Bytes& b) { b[4] = 2; }},
    {"version in the wrong byte order", false, [](Bytes& b) { std::swap(b[4], b[7]); }},
    {"truncated", false, [](Bytes& b) { b.pop_back(); }},
    {"half of it", false, [](Bytes& b) { b.resize(b.size() / 2); }},
    {"a byte too many", false, [](Bytes& b) { b.push_back(0); }},
    {"empty", false, [](Bytes& b) { b.clear(); }},
    {"no such current program", false, [](Bytes& b) { b[8] = kNumPrograms; }},
    {"a value above 1", false, [](Bytes& b) { setFloat(b, 12 + 2 * kProgramSize - 4, 1.5f); }},
    {"a NaN value", false, [](Bytes& b) { setFloat(b, 12 + kNameLength, std::nanf("")); }},
    {"a program chunk", false, [](Bytes& b) { b.resize(kProgramChunkSize), b[3] = 'P'; }},
    {"program: wrong magic", true, [](Bytes& b) { b[0] = 'd'; }},
    {"program: truncated", true, [](Bytes& b) { b.pop_back(); }},
    {"program: empty", true, [](Bytes& b) { b.clear(); }},
    {"program: a negative value", true, [](Bytes& b) { setFloat(b, 8 + kNameLength, -0.5f); }},
    {"program: a bank chunk", true, [](Bytes& b) { b.assign(kBankChunkSize, 0), b[3] = 'B'; }},
};

TEST(DelayChunk, ADamagedChunkLeavesTheInstanceAsItWas) {
    // The source keeps the factory state while the targets get their own, so even a partly applied
    // chunk would change what they report.
    auto source = switchedOn();
    // Indexed by isPreset below: false, 0, is the bank and true, 1, the program.
    const Bytes good[] = {chunkOf(*source, false), chunkOf(*source, true)};
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Two instances with one history; only one is given the chunk.
        auto target = switchedOn();
        // The twin shows what the target should sound like if untouched. Rendering first leaves
        // echoes under way in both, so a disturbed delay line is noticed although no chunk
        // contains it.
        auto twin = switchedOn();
        for (Delay* effect : {target.get(), twin.get()}) {
            makeOwnState(*effect);
            render<float>(*effect, 3);
        }
        const Bytes before = chunkOf(*target, false);
        Bytes bytes = good[damage.isPreset];
        damage.apply(bytes);
        EXPECT_EQ(give(*target, bytes, damage.isPreset), 0);
        EXPECT_EQ(chunkOf(*target, false), before);
        EXPECT_EQ(render<float>(*target, 4), render<float>(*twin, 4));
    }
    for (bool isPreset : {false, true}) {
        auto target = switchedOn();
        makeOwnState(*target);
        const Bytes before = chunkOf(*target, false);
        // Tried apart from the table, because give passes a vector's own size and so cannot pair
        // null with a size above zero.
        EXPECT_EQ(target->setChunk(nullptr, static_cast<VstInt32>(kBankChunkSize), isPreset), 0);
        EXPECT_EQ(chunkOf(*target, false), before) << "null data, isPreset " << isPreset;
    }
}

// The layout is the same on every target: written out here byte by byte.
TEST(DelayChunk, TheLayoutIsFixedAndLittleEndian) {
    auto effect = switchedOn();
    effect->setProgram(1);
    effect->setParameter(kMix, 0.75f); // 0x3F400000
    const Bytes bank = chunkOf(*effect, false);
    // A 12-byte header and four programs of 36 bytes each, 24 for the name and 12 for three
    // floats.
    ASSERT_EQ(bank.size(), 156u);
    const Bytes header = {'D', 'l', 'y', 'B', 1, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_TRUE(std::equal(header.begin(), header.end(), bank.begin()));
    // Program 1, "Echo": its name in 24 bytes, then its time, feedback and mix.
    Bytes echo = {'E', 'c', 'h', 'o'};
    // Pads with zero bytes, so the test also requires the unused part of the name to be zero.
    echo.resize(kNameLength);
    echo.insert(echo.end(), {0x33, 0x33, 0x33, 0x3E,   // 0.175f
                             0x00, 0x00, 0x00, 0x3F,   // 0.5f
                             0x00, 0x00, 0x40, 0x3F}); // 0.75f
    EXPECT_TRUE(std::equal(echo.begin(), echo.end(), bank.begin() + 12 + kProgramSize));

    const Bytes program = chunkOf(*effect, true);
    // 8 bytes of header and one program of 36. There is no current index, which is why the program
    // starts at byte 8 rather than 12.
    ASSERT_EQ(program.size(), 44u);
    const Bytes programHeader = {'D', 'l', 'y', 'P', 1, 0, 0, 0};
    EXPECT_TRUE(std::equal(programHeader.begin(), programHeader.end(), program.begin()));
    EXPECT_TRUE(std::equal(echo.begin(), echo.end(), program.begin() + 8));
}

TEST(DelayPrograms, EachProgramKeepsItsOwnValuesAndName) {
    auto effect = switchedOn();
    const std::vector<float> first = parametersOf(*effect);
    effect->setProgram(1);
    EXPECT_EQ(effect->getProgram(), 1);
    // Makes sure the two programs differ to begin with; otherwise the later comparison with first
    // would prove nothing.
    EXPECT_NE(parametersOf(*effect), first);
    effect->setParameter(kTime, 0.5f);
    char name[] = "Renamed";
    effect->setProgramName(name);

    // The nearest indices on either side of the range. They are ignored, not clamped, so program 1
    // stays current.
    for (VstInt32 outside : {-1, kNumPrograms}) effect->setProgram(outside);
    EXPECT_EQ(effect->getProgram(), 1);
    effect->setProgram(0);
    EXPECT_EQ(parametersOf(*effect), first);
    effect->setProgram(1);
    EXPECT_EQ(effect->getParameter(kTime), 0.5f);

    char current[64];
    effect->getProgramName(current);
    EXPECT_STREQ(current, "Renamed");
    EXPECT_EQ(nameOf(*effect, 0), "Slapback");
    EXPECT_FALSE(effect->getProgramNameIndexed(0, kNumPrograms, current));
}

TEST(DelayParameters, ReadBackWhatWasSetAndHoldOthersToTheRange) {
    auto effect = switchedOn();
    // Exact comparison is right here, since a value inside the range is stored unchanged. NaN
    // reads back as 0 because it fails the test for being above 0.
    const struct {
        float set, read;
    } cases[] = {{0.0f, 0.0f}, {0.3f, 0.3f},  {1.0f, 1.0f},         {1e-30f, 1e-30f},
                 {1.5f, 1.0f}, {-2.0f, 0.0f}, {std::nanf(""), 0.0f}};
    for (const auto& c : cases) {
        for (VstInt32 index = 0; index < kNumParams; ++index) {
            effect->setParameter(index, c.set);
            EXPECT_EQ(effect->getParameter(index), c.read) << "set to " << c.set;
        }
    }
}

TEST(DelayParameters, TheTimeIsShownInMilliseconds) {
    // At 44100 Hz a time of 0.25 is half of the 2-second maximum, 22050 samples or 500 ms.
    // Feedback is scaled by its limit of 0.9, so 0.5 shows as 45, while mix is shown unscaled.
    const struct {
        float rate;
        VstInt32 index;
        float value;
        const char* display;
        const char* label;
    } cases[] = {
        {44100.0f, kTime, 0.25f, "500.0000", "ms"},   {48000.0f, kTime, 1.0f, "2000.000", "ms"},
        {48000.0f, kTime, 0.0f, "0.020833", "ms"}, // one sample at least
        {48000.0f, kFeedback, 0.5f, "45.00000", "%"}, {48000.0f, kMix, 0.25f, "25.00000", "%"},
    };
    for (const auto& c : cases) {
        auto effect = switchedOn(c.rate);
        effect->setParameter(c.index, c.value);
        char display[64], label[64];
        effect->getParameterDisplay(c.index, display);
        effect->getParameterLabel(c.index, label);
        EXPECT_STREQ(display, c.display) << "parameter " << c.index << " at " << c.value;
        EXPECT_STREQ(label, c.label) << "parameter " << c.index;
    }
}

// Holds nothing; it only lets each test below run once for float and once for double.
template <typename Sample> class DelaySound : public ::testing::Test {};
using SampleTypes = ::testing::Types<float, double>;
TYPED_TEST_SUITE(DelaySound, SampleTypes);

// The impulses at frame 0 of each channel.
constexpr double kImpulses[2] = {1.0, -0.5};

// Runs frames of silence but for kImpulses at frame 0, in blocks of 4096;
// the outputs of both channels.
template <typename Sample>
std::array<std::vector<Sample>, 2> impulseResponse(Delay& effect, std::size_t frames) {
    // The vectors start as zeros, the silence around the impulse. frames must be at least 1, as
    // element 0 is written next.
    std::vector<Sample> left(frames), right(frames);
    left[0] = Sample(kImpulses[0]);
    right[0] = Sample(kImpulses[1]);
    for (std::size_t start = 0; start < frames; start += 4096) {
        // The last block takes what is left: 66151 frames make sixteen full blocks and one of 615.
        const auto block = static_cast<VstInt32>(std::min<std::size_t>(4096, frames - start));
        Sample* channels[] = {left.data() + start, right.data() + start};
        if constexpr (std::is_same_v<Sample, float>) {
            effect.processReplacing(channels, channels, block);
        } else {
            effect.processDoubleReplacing(channels, channels, block);
        }
    }
    return {left, right};
}

TYPED_TEST(DelaySound, AnImpulseComesBackAfterTheTimeFadingByTheFeedback) {
    // delay is time * 2 seconds * rate, with a minimum of one sample: 0.25 * 2 * 44100 is 22050.
    const struct {
        float rate, time;
        std::size_t delay;
    } cases[] = {{44100.0f, 0.25f, 22050}, {48000.0f, 0.0f, 1}, {192000.0f, 1.0f, 384000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rate);
        auto effect = switchedOn(c.rate);
        effect->setParameter(kTime, c.time);
        effect->setParameter(kFeedback, 0.5f); // 0.45
        effect->setParameter(kMix, 0.25f);
        // The extra frame brings in the third echo, which falls exactly on frame 3 * delay.
        const auto out = impulseResponse<TypeParam>(*effect, 3 * c.delay + 1);
        // The dry part now, then echo n after n delays, the feedback to the
        // power n - 1.
        for (int channel = 0; channel < 2; ++channel) {
            const double impulse = kImpulses[channel];
            for (std::size_t k = 0; k < out[channel].size(); ++k) {
                double expected = k == 0 ? 0.75 * impulse : 0.0;
                if (k > 0 && k % c.delay == 0) {
                    // k / delay is the echo's number. For an impulse of 1 the echoes are 0.25,
                    // 0.1125 and 0.050625.
                    expected = 0.25 * impulse * std::pow(double(0.5f * 0.9f), k / c.delay - 1);
                }
                // Stops at the first wrong frame; the longest case has over a million frames, and
                // each could otherwise report a failure.
                ASSERT_NEAR(out[channel][k], expected, 1e-6)
                    << "frame " << k << ", channel " << channel;
            }
        }
    }
}

TYPED_TEST(DelaySound, TheTailLastsUntilTheEchoesFallSilent) {
    auto effect = switchedOn(44100.0f);
    effect->setParameter(kTime, 0.01f); // 882 samples
    // Full feedback is 0.9, so echo n has level 0.9 to the power n - 1. Echo 88, at frame 77616,
    // is about 1.04e-4 and echo 89 about 0.94e-4, below the limit.
    effect->setParameter(kFeedback, 1.0f);
    effect->setParameter(kMix, 1.0f);
    const auto tail = static_cast<std::size_t>(effect->getGetTailSize());
    // Only the left channel is used, whose impulse is 1. The 2000 frames past the tail span more
    // than two delays, so at least two later echoes are checked.
    const auto out = impulseResponse<TypeParam>(*effect, tail + 2000)[0];
    // The last echo inside the tail is still above -80 dB; none after it is.
    double lastInside = 0.0, after = 0.0;
    // Starting one delay before the end of the tail puts exactly one echo in the inside part.
    for (std::size_t k = tail - 882; k < out.size(); ++k) {
        double& peak = k < tail ? lastInside : after;
        peak = std::max(peak, std::fabs(double(out[k])));
    }
    EXPECT_GE(lastInside, 1e-4);
    EXPECT_LT(after, 1e-4);
}
} // namespace
