// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/tone.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace tolvarin {

namespace {

// Plays a sine on ALSA's default device, computing it chunk by chunk and handing each chunk to
// blocking writes. Any failure to open, configure or write ends the call quietly, and the device
// is closed on every path once opened.
constexpr unsigned kRate = 48000;
constexpr unsigned kLatencyMicroseconds = 100000;
constexpr snd_pcm_uframes_t kChunkFrames = 4800;
// The peak is about 9830, which leaves room below the 16-bit limit of 32767.
constexpr double kAmplitude = 0.3 * 32767;
// A short rise and fall keeps the tone from clicking at its edges.
constexpr double kRampSeconds = 0.005;
constexpr double kPi = 3.14159265358979323846;

// A machine without sound is normal here: nothing of ALSA's may reach the user's terminal.
void silentErrorHandler(const char*, int, const char*, int, const char*, ...) {}

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};

}  // namespace

void AlsaTone::Beep(unsigned hertz, unsigned milliseconds) {
    static std::once_flag silenced;
    std::call_once(silenced, [] { snd_lib_error_set_handler(silentErrorHandler); });

    snd_pcm_t* opened = nullptr;
    if (snd_pcm_open(&opened, "default", SND_PCM_STREAM_PLAYBACK, 0) < 0) return;
    std::unique_ptr<snd_pcm_t, PcmCloser> pcm(opened);
    if (snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate,
                           1, kLatencyMicroseconds) < 0) {
        return;
    }

    // Widened first, as 48000 times the milliseconds overflows 32 bits from 89479 ms on. 250 ms
    // gives 12000 frames, written as 4800, 4800 and 2400.
    const std::uint64_t total = static_cast<std::uint64_t>(kRate) * milliseconds / 1000;
    const double ramp = kRampSeconds * kRate;
    const double step = 2 * kPi * hertz / kRate;
    std::vector<std::int16_t> samples(kChunkFrames);
    std::uint64_t frame = 0;
    while (frame < total) {
        const snd_pcm_uframes_t count =
            static_cast<snd_pcm_uframes_t>(std::min<std::uint64_t>(kChunkFrames, total - frame));
        for (snd_pcm_uframes_t i = 0; i < count; ++i) {
            // Counted from the start of the tone, not of the chunk, so the wave runs on unbroken
            // across chunks.
            const std::uint64_t n = frame + i;
            // The ramp is 240 frames: frame 0 is silent, frame 120 has half the amplitude, and the
            // end mirrors this.
            const double edge = std::min(
                {1.0, static_cast<double>(n) / ramp, static_cast<double>(total - n) / ramp});
            samples[i] = static_cast<std::int16_t>(kAmplitude * edge * std::sin(step * n));
        }
        snd_pcm_uframes_t done = 0;
        while (done < count) {
            snd_pcm_sframes_t put = snd_pcm_writei(pcm.get(), samples.data() + done, count - done);
            // A successful recovery returns 0, so `done` stays put and the same samples are
            // written again.
            if (put < 0) put = snd_pcm_recover(pcm.get(), static_cast<int>(put), 1);
            if (put < 0) return;  // the device went away: the tone simply ends
            done += static_cast<snd_pcm_uframes_t>(put);
        }
        frame += count;
    }
    // Writes return once the samples are buffered; draining waits until they have been played.
    snd_pcm_drain(pcm.get());
}

}  // namespace tolvarin
