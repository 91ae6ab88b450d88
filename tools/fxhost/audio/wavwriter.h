// WAV files written through libsndfile, holding exactly the samples given.
#pragma once

#include <string>

#include "fxhost/audio/audiodata.h"
#include "fxhost/audio/sampleformat.h"

// Writes the audio to path as a WAV file of the format; its samples must be
// as that format holds them (asWritten), so that the file holds exactly
// those values. No peak chunk: it carries the time of writing, and the same
// audio gives the same file. name is what messages call the file; throws
// HostError when it cannot be written.
void writeWav(const std::string& path, const std::string& name, const AudioData& audio,
              SampleFormat format);
