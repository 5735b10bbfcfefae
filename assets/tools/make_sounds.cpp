// Synthesises the two answer sounds as 8-bit mono PCM WAV files at 22,050 Hz.
//
//   make_sounds <output dir>
//
// right.wav: a short rising major arpeggio of soft bell tones. wrong.wav: a low, rounded
// "boing" that bends gently downwards, meant to say "try again" without startling a child.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

// Sample counts fix the lengths: 0.72 s and about 0.52 s.
constexpr int kRightSamples = 15876;
constexpr int kWrongSamples = 11376;

double raisedCosine(double x) // 0 -> 0, 1 -> 1, smooth at both ends
{
    return x <= 0 ? 0 : x >= 1 ? 1 : 0.5 - 0.5 * std::cos(kPi * x);
}

// The peaks below bring both sounds to about -20 dBFS gated RMS, the loudness the tune, the
// anthems and speech are set to as well (bench_platform_levels measures it).
//
// Scales to the given peak and fades both ends so playback starts and stops without a click.
void finish(std::vector<double>& samples, double peak, double fadeIn, double fadeOut)
{
    double largest = 0;
    for (double s : samples)
        largest = std::max(largest, std::abs(s));
    const double gain = largest > 0 ? peak / largest : 0;
    const int n = static_cast<int>(samples.size());
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double left = static_cast<double>(n - 1 - i) / kRate;
        samples[i] *= gain * raisedCosine(t / fadeIn) * raisedCosine(left / fadeOut);
    }
}

std::vector<double> rightChime()
{
    std::vector<double> out(kRightSamples, 0.0);
    // C6 E6 G6 C7, each a bell: a few partials, the higher ones dying away faster.
    const double notes[] = {1046.50, 1318.51, 1567.98, 2093.00};
    const double onsets[] = {0.0, 0.075, 0.15, 0.225};
    const double partials[][2] = {{1.0, 1.0}, {2.0, 0.32}, {3.0, 0.10}, {4.2, 0.05}};
    for (int k = 0; k < 4; ++k) {
        const double decay = k == 3 ? 0.28 : 0.16;
        const double loudness = k == 3 ? 1.0 : 0.8;
        const int start = static_cast<int>(onsets[k] * kRate);
        for (int i = start; i < kRightSamples; ++i) {
            const double t = static_cast<double>(i - start) / kRate;
            const double attack = raisedCosine(t / 0.006);
            double s = 0;
            for (const auto& [ratio, amplitude] : partials) {
                const double f = notes[k] * ratio;
                if (f >= kRate / 2.0 * 0.9)
                    continue;
                s += amplitude * std::exp(-t * std::pow(ratio, 0.8) / decay) * std::sin(2 * kPi * f * t);
            }
            out[i] += loudness * attack * s;
        }
    }
    finish(out, 0.37, 0.004, 0.040);
    return out;
}

std::vector<double> wrongBoing()
{
    std::vector<double> out(kWrongSamples, 0.0);
    double phase = 0;
    for (int i = 0; i < kWrongSamples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // From about B3 down towards F3, with a springy wobble that settles.
        const double glide = 0.86 + 0.40 * std::exp(-t / 0.09);
        const double wobble = 1.0 + 0.035 * std::exp(-t / 0.25) * std::sin(2 * kPi * 11.0 * t);
        const double f = 196.0 * glide * wobble;
        phase += 2 * kPi * f / kRate;
        // Mostly the fundamental: soft and round, no buzz.
        const double tone = std::sin(phase) + 0.22 * std::sin(2 * phase) + 0.06 * std::sin(3 * phase);
        const double envelope = raisedCosine(t / 0.015) * std::exp(-t / 0.24);
        out[i] = tone * envelope;
    }
    finish(out, 0.32, 0.004, 0.060);
    return out;
}

void put32(std::string& s, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void put16(std::string& s, std::uint16_t v)
{
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8));
}

bool writeWav(const std::string& path, const std::vector<double>& samples)
{
    const auto dataSize = static_cast<std::uint32_t>(samples.size());
    std::string file;
    file += "RIFF";
    put32(file, 36 + dataSize + (dataSize & 1));
    file += "WAVEfmt ";
    put32(file, 16);
    put16(file, 1); // PCM
    put16(file, 1); // mono
    put32(file, kRate);
    put32(file, kRate); // bytes per second
    put16(file, 1);     // bytes per sample frame
    put16(file, 8);     // bits per sample
    file += "data";
    put32(file, dataSize);
    for (double s : samples) {
        const long v = std::lround(128.0 + 127.0 * std::clamp(s, -1.0, 1.0));
        file.push_back(static_cast<char>(static_cast<unsigned char>(std::clamp(v, 0L, 255L))));
    }
    if (dataSize & 1)
        file.push_back('\0');

    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds <output dir>\n");
        return 1;
    }
    const std::string dir = argv[1];
    std::error_code ignored;
    std::filesystem::create_directories(dir, ignored);
    if (!writeWav(dir + "/right.wav", rightChime()) || !writeWav(dir + "/wrong.wav", wrongBoing())) {
        std::fprintf(stderr, "make_sounds: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
