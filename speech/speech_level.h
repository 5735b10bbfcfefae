#pragma once
// How loud speech comes out. espeak-ng's samples are scaled by the player's volume and a fixed
// gain that brings speech to the loudness of the music; a look-ahead peak limiter then keeps
// every sample under a ceiling of -2 dBFS, so the louder speech never clips and its true peak
// stays under -1 dBFS. speech/README.md tells how it was measured.
#include <vector>

class SpeechLevel {
public:
    // At volume 100. The names measured -22.0 LUFS at the former 0.70 (mono; -19.0 as heard from
    // two speakers), the anthems -16.0: full scale, with the limiter, brings the names to the music.
    static constexpr double kGain = 1.0;
    static constexpr double kCeiling = 0.794; // -2 dBFS, of full scale
    static constexpr int kCeilingSample = int(kCeiling * 32768);

    explicit SpeechLevel(int sampleRate = 22050);

    // A new text: nothing held back, the limiter at rest.
    void reset();
    // Scales count samples at volume 0..100 and appends what is ready to out. The limiter looks
    // ahead, so the last few samples are held back until more come or flush() is called.
    void process(const short* in, int count, int volume, std::vector<short>& out);
    // Appends the samples still held back: the end of a text.
    void flush(std::vector<short>& out);
    int lookAhead() const { return lookAhead_; }

private:
    void push(double sample, std::vector<short>& out);

    int lookAhead_;
    double release_;              // per sample, the share of the way back to no reduction
    std::vector<double> delayed_; // the samples of the look-ahead window, a ring
    std::vector<double> needed_;  // the gain each of them needs to stay under the ceiling
    std::vector<double> held_;    // the smallest needed gain over each window, smoothed below
    int at_ = 0;
    int filled_ = 0;
    double heldSum_ = 0;
    double envelope_ = 1.0;
};
