#include "speech/speech_level.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kLookAheadSeconds = 0.002; // the gain is down before the peak arrives
constexpr double kReleaseSeconds = 0.08;    // and comes back over about this long
} // namespace

SpeechLevel::SpeechLevel(int sampleRate)
    : lookAhead_(std::max(1, int(std::lround(sampleRate * kLookAheadSeconds)))),
      release_(1.0 - std::exp(-1.0 / (std::max(1, sampleRate) * kReleaseSeconds)))
{
    reset();
}

void SpeechLevel::reset()
{
    delayed_.assign(size_t(lookAhead_), 0.0);
    needed_.assign(size_t(lookAhead_), 1.0);
    held_.assign(size_t(lookAhead_), 1.0);
    heldSum_ = lookAhead_;
    at_ = 0;
    filled_ = 0;
    envelope_ = 1.0;
}

// Each new sample enters a window of lookAhead_ samples, and the one it replaces goes out. The
// limiter's gain at each step is the smallest gain any sample in the window needs to stay under
// the ceiling (climbing back slowly once the peak has passed); the sample going out is scaled by
// the mean of that gain over the lookAhead_ steps it spent in the window. Each of those is no
// larger than the gain it needs, so neither is the mean: the ceiling holds, and the gain moves
// in a ramp, not a step.
void SpeechLevel::push(double sample, std::vector<short>& out)
{
    if (filled_ == lookAhead_) {
        const double gain = std::min(1.0, heldSum_ / lookAhead_);
        const double limit = double(kCeilingSample);
        out.push_back(short(std::lround(std::clamp(delayed_[size_t(at_)] * gain, -limit, limit))));
    } else {
        ++filled_;
    }
    const double magnitude = std::abs(sample);
    delayed_[size_t(at_)] = sample;
    needed_[size_t(at_)] = magnitude > double(kCeilingSample) ? double(kCeilingSample) / magnitude : 1.0;
    const double smallest = *std::min_element(needed_.begin(), needed_.end());
    envelope_ = std::min(smallest, envelope_ + (1.0 - envelope_) * release_);
    heldSum_ += envelope_ - held_[size_t(at_)];
    held_[size_t(at_)] = envelope_;
    at_ = (at_ + 1) % lookAhead_;
}

void SpeechLevel::process(const short* in, int count, int volume, std::vector<short>& out)
{
    const double scale = std::clamp(volume, 0, 100) / 100.0 * kGain;
    for (int i = 0; i < count; ++i)
        push(in[i] * scale, out);
}

void SpeechLevel::flush(std::vector<short>& out)
{
    // lookAhead_ steps of silence push every sample still in the window out.
    if (filled_ > 0)
        for (int i = 0; i < lookAhead_; ++i)
            push(0.0, out);
    reset();
}
