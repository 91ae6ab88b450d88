/*
 * Reads a source until its announced frames are there or it gives no more.
 */
#include "fxhost/audio/audiosource.h"

std::vector<float> readAll(AudioSource& source) {
    std::vector<float> samples(static_cast<std::size_t>(source.frames()) * source.channels());
    long long done = 0;
    while (done < source.frames()) {
        const long long n =
            source.read(samples.data() + done * source.channels(), source.frames() - done);
        // Without this, a source shorter than announced would loop forever; the resize below then
        // drops the unread tail.
        if (n <= 0) break;
        done += n;
    }
    samples.resize(static_cast<std::size_t>(done) * source.channels());
    return samples;
}
