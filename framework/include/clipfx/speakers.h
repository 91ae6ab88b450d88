// Speaker arrangements, shared with the host by pointer.
#pragma once

#include <clipfx/aeffect.h>
#include <clipfx/textlimits.h>

// What a speaker's type says of its place.
enum VstSpeakerType : VstInt32 {
    kSpeakerMono = 0,
    kSpeakerLeft = 1,
    kSpeakerRight = 2,
    // A speaker of no particular place.
    kSpeakerUndefined = 0x7FFFFFFF,
};

// What an arrangement's type says of its speakers as a whole.
enum VstSpeakerArrangementType : VstInt32 {
    // Speakers the arrangement's own records describe.
    kArrangementUserDefined = -2,
    // No speakers.
    kArrangementEmpty = -1,
    kArrangementMono = 0,
    kArrangementStereo = 1,
};

struct VstSpeakerProperties {
    float azimuth;
    float elevation;
    float radius;
    float reserved;
    char name[kSpeakerNameLimit + 1];
    VstInt32 type;
    char future[28];
};

// One heap block of 8 + 112 * numChannels bytes: the speakers follow the header.
struct VstSpeakerArrangement {
    VstInt32 type;
    VstInt32 numChannels;
    VstSpeakerProperties speakers[];
};

static_assert(sizeof(VstSpeakerProperties) == 112);
static_assert(offsetof(VstSpeakerProperties, azimuth) == 0);
static_assert(offsetof(VstSpeakerProperties, elevation) == 4);
static_assert(offsetof(VstSpeakerProperties, radius) == 8);
static_assert(offsetof(VstSpeakerProperties, reserved) == 12);
static_assert(offsetof(VstSpeakerProperties, name) == 16);
static_assert(offsetof(VstSpeakerProperties, type) == 80);
static_assert(offsetof(VstSpeakerProperties, future) == 84);
static_assert(sizeof(VstSpeakerArrangement) == 8);
static_assert(offsetof(VstSpeakerArrangement, type) == 0);
static_assert(offsetof(VstSpeakerArrangement, numChannels) == 4);
static_assert(offsetof(VstSpeakerArrangement, speakers) == 8);
