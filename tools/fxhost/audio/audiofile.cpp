// Audio files read through libsndfile, as floats whatever their format.
#include <filesystem>

#include "fxhost/audio/audiosource.h"
#include "fxhost/audio/soundfile.h"
#include "host/hosterror.h"

namespace {
class AudioFile : public AudioSource {
public:
    // The open handle is moved in, so the source keeps it for as long as it lives.
    AudioFile(const std::string& path, SoundFile file, const SF_INFO& format)
        : path(path), file(std::move(file)), format(format) {}
    int channels() const noexcept override { return format.channels; }
    int sampleRate() const noexcept override { return format.samplerate; }
    long long frames() const noexcept override { return format.frames; }
    std::string name() const override { return path; }
    long long read(float* interleaved, long long count) override {
        // Counts are in frames, not samples: 256 stereo frames need room for 512 floats. Each read
        // goes on where the last one ended.
        return sf_readf_float(file.get(), interleaved, count);
    }

private:
    std::string path;
    SoundFile file;
    SF_INFO format;
};
} // namespace

std::unique_ptr<AudioSource> openAudioFile(const std::string& path) {
    std::error_code error;
    // With an error code the check answers false instead of throwing, so a path that cannot be
    // examined ends in the same HostError as a missing one or a directory.
    if (!std::filesystem::is_regular_file(path, error)) {
        throw HostError("audio file not found: " + path);
    }
    // libsndfile expects the format zeroed when it opens a file for reading.
    SF_INFO format{};
    SoundFile file(sf_open(path.c_str(), SFM_READ, &format));
    // There is no handle to ask after a failed open; null asks for the library's last error.
    if (!file) throw HostError("cannot read " + path + ": " + sf_strerror(nullptr));
    if (format.channels < 1 || format.samplerate < 1) {
        throw HostError("cannot read " + path + ": it holds no audio channels");
    }
    return std::make_unique<AudioFile>(path, std::move(file), format);
}
