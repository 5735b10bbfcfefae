#pragma once
// What the speech device writes out, stamped as a sound card would play it: for the benchmarks
// that time speech up to its first audible sample.
//
// The device is SDL's disk driver writing into a pipe, paced like a sound card: it takes one
// buffer of 256 samples from the engine, writes it, and waits a buffer's length. The driver
// writes through stdio, which passes the pipe 4096 bytes (eight buffers) at a time, so the
// reader stamps each arrival as the moment the last buffer in it was written and counts back a
// buffer's length for each one before it; a sample's time is its buffer's write plus its place
// in the buffer, which is when a sound card would put it out.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

struct SpeechDeviceListener {
    using Clock = std::chrono::steady_clock;

    static constexpr int kRate = 22050; // espeak-ng's
    // -30 dBFS of full scale: the threshold of the figures.
    static constexpr int kAudible = 1036;
    // -50 dBFS: where a word's quiet first consonant starts, shown beside them.
    static constexpr int kOnset = 104;
    static constexpr int kDeviceBuffer = 256; // samples, as the engine opens its device

    // Set before the sound is asked for; the reader clears it at the first audible sample.
    std::atomic<bool> armed{false};
    // Samples played before this are a previous sound's tail, still in the pipe.
    std::atomic<Clock::rep> armedAt{0};
    std::atomic<Clock::rep> heardAt{0};
    std::atomic<Clock::rep> onsetAt{0};
    std::atomic<bool> quit{false};
    std::thread reader;
    std::string path;

    // Listens from now on; the pipe's write end is opened by the device.
    void start(const std::string& pipe)
    {
        path = pipe;
        reader = std::thread([this, pipe] {
            const int fd = open(pipe.c_str(), O_RDONLY);
            if (fd < 0)
                return;
            short buffer[4096];
            ssize_t got = 0;
            while (!quit && (got = read(fd, buffer, sizeof buffer)) > 0) {
                const auto stamp = Clock::now();
                if (!armed)
                    continue;
                const auto timeOf = [&](ssize_t i) {
                    const double samplesAfterLastWrite = double(i) - double(got / 2 - kDeviceBuffer);
                    return (stamp
                            + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(samplesAfterLastWrite / kRate)))
                        .time_since_epoch()
                        .count();
                };
                for (ssize_t i = 0; i < got / 2; ++i) {
                    if (timeOf(i) < armedAt)
                        continue;
                    if (onsetAt == 0 && std::abs(int(buffer[i])) > kOnset)
                        onsetAt = timeOf(i);
                    if (std::abs(int(buffer[i])) > kAudible) {
                        heardAt = timeOf(i);
                        armed = false;
                        break;
                    }
                }
            }
            close(fd);
        });
    }

    void arm()
    {
        heardAt = 0;
        onsetAt = 0;
        armedAt = Clock::now().time_since_epoch().count();
        armed = true;
    }

    static Clock::time_point at(const std::atomic<Clock::rep>& stamp)
    {
        return Clock::time_point{Clock::duration(stamp.load())};
    }

    // Ends once the device has closed the pipe (or with the next write). A device that never
    // opened it leaves the reader waiting in open(): a write end opened and closed here ends it.
    void stop()
    {
        quit = true;
        if (const int fd = open(path.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
            close(fd);
        if (reader.joinable())
            reader.join();
    }
};
