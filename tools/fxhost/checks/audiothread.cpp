/*
 * Feeds the same block of noise over and over through processReplacing on its own thread, from
 * construction until the destructor stops and joins it.
 */
#include "fxhost/checks/audiothread.h"

#include <chrono>
#include <random>
#include <vector>

namespace {
// Between blocks: about the pace of real time at 44.1 kHz.
constexpr auto kAudioThreadPause = std::chrono::milliseconds(10);
} // namespace

// The thread starts in this initializer and keeps a reference to effect, so the instance must
// outlive this object; stop is declared before thread and so is already initialized.
AudioThread::AudioThread(const HostedEffect& effect)
    : thread([this, &effect] {
          const AEffect& record = *effect.record();
          std::vector<std::vector<float>> in(static_cast<std::size_t>(record.numInputs));
          std::vector<std::vector<float>> out(static_cast<std::size_t>(record.numOutputs));
          std::vector<float*> inputs;
          std::vector<float*> outputs;
          std::mt19937 random(1);
          std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
          for (auto& channel : in) {
              channel.resize(kAudioThreadBlock);
              for (float& sample : channel) sample = noise(random);
              // Taken after the resize, which may move the samples.
              inputs.push_back(channel.data());
          }
          for (auto& channel : out) {
              channel.resize(kAudioThreadBlock);
              outputs.push_back(channel.data());
          }
          while (!stop.load()) {
              effect.processReplacing(inputs.data(), outputs.data(), kAudioThreadBlock);
              std::this_thread::sleep_for(kAudioThreadPause);
          }
      }) {}

AudioThread::~AudioThread() {
    // Must come before join, which would otherwise wait forever on the loop.
    stop.store(true);
    thread.join();
}
