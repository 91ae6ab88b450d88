// The audio a host keeps running while its interface thread works with the
// editor: blocks of full-scale noise through processReplacing on a thread
// of their own, at about the pace of real time, until it goes. What the
// blocks hold is the processing check's to judge.
#pragma once

#include <atomic>
#include <thread>

#include "host/hostedeffect.h"

// The block the audio thread processes, which the instance is opened for.
constexpr VstInt32 kAudioThreadBlock = 512;

class AudioThread {
public:
    explicit AudioThread(const HostedEffect& effect);
    ~AudioThread();
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

private:
    std::atomic<bool> stop{false};
    std::thread thread;
};
