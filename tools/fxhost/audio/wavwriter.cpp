/*
 * Writes audio through libsndfile in one call, as floats for the float format and as left-aligned
 * ints for PCM. A failed open, a short write and a failed close each end in a HostError.
 */
#include "fxhost/audio/wavwriter.h"

#include <cmath>

#include "fxhost/audio/soundfile.h"
#include "host/hosterror.h"

namespace {
int sndfileFormat(SampleFormat format) {
    switch (format) {
    case SampleFormat::pcm16: return SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    case SampleFormat::pcm24: return SF_FORMAT_WAV | SF_FORMAT_PCM_24;
    case SampleFormat::float32: break;
    }
    return SF_FORMAT_WAV | SF_FORMAT_FLOAT;
}

// PCM words in the top bits of an int, as libsndfile takes them: each
// sample is a whole number of steps already, so the product is exact.
std::vector<int> words(const std::vector<float>& samples, SampleFormat format) {
    const double steps = stepsOf(format);
    // The shift is 65536 for 16 bits and 256 for 24. In 16 bits 0.5 becomes 16384 * 65536 =
    // 1073741824. A sample of +1.0 would overflow the int, so the samples must already be clamped;
    // float32, with 0 steps, must not come here.
    const int shift = static_cast<int>(2147483648.0 / steps);
    std::vector<int> result;
    result.reserve(samples.size());
    for (const float sample : samples) {
        result.push_back(static_cast<int>(std::lrint(sample * steps)) * shift);
    }
    return result;
}
} // namespace

void writeWav(const std::string& path, const std::string& name, const AudioData& audio,
              SampleFormat format) {
    SF_INFO info{};
    info.samplerate = audio.sampleRate;
    info.channels = audio.channels;
    info.format = sndfileFormat(format);
    SoundFile file(sf_open(path.c_str(), SFM_WRITE, &info));
    if (!file) throw HostError("cannot write " + name + ": " + sf_strerror(nullptr));
    sf_command(file.get(), SFC_SET_ADD_PEAK_CHUNK, nullptr, SF_FALSE);
    const long long frames = audio.frames();
    const long long written =
        format == SampleFormat::float32
            ? sf_writef_float(file.get(), audio.samples.data(), frames)
            : sf_writef_int(file.get(), words(audio.samples, format).data(), frames);
    if (written != frames) {
        throw HostError("cannot write " + name + ": " + sf_strerror(file.get()));
    }
    // Closed by hand to see the result, which the deleter drops; release keeps the deleter from
    // closing it a second time.
    if (sf_close(file.release()) != 0) throw HostError("cannot write " + name);
}
