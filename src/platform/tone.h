// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace tolvarin {

class Tone {
public:
    virtual ~Tone() = default;
    // Sounds a sine of `hertz` for `milliseconds` and returns when it has ended.
    virtual void Beep(unsigned hertz, unsigned milliseconds) = 0;
};

// ALSA's default device. Without a sound device it returns at once, never an error.
class AlsaTone final : public Tone {
public:
    void Beep(unsigned hertz, unsigned milliseconds) override;
};

// No sound at all, for front-ends that were not asked for the tone.
class SilentTone final : public Tone {
public:
    void Beep(unsigned, unsigned) override {}
};

}  // namespace tolvarin
