// Reading a plug-in's pictures from what fxhost curve and fxhost render
// wrote: the curve's JSON points and the demo render's WAV file.
#pragma once

#include <string>
#include <vector>

#include "fxhost/scan/pictures.h"

// The level a silent stretch gets, in dB.
constexpr float kSilenceDb = -120.0f;

// Each output's line of fxhost curve's JSON points at path, thinned to about
// 200 points; throws HostError when it cannot be read.
std::vector<PictureLine> transferOf(const std::string& path);

// The levels, in dB over windows of a 200th of the render, of the demo
// signal ("input") and of fxhost render's output at path, its channels
// together ("output"), and the render's length in seconds into pictures.
// Throws HostError when it cannot be read.
void readLevels(const std::string& path, Pictures& pictures);
