#pragma once

#include "plugin/MeterLevels.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>

/** A reader of the level taps on a thread of its own, loading both fields the way the meters do
    (one relaxed load each) but far more often than their 33 ms, so that every write of the audio
    thread meets a read. A tap must never read as negative or not finite. */
class LevelTapReader
{
public:
    explicit LevelTapReader (const MeterLevels& levelsToRead) : levels (levelsToRead) {}
    ~LevelTapReader() { stop(); }

    void start()
    {
        keepRunning = true;
        thread = std::thread ([this] { run(); });
    }

    void stop()
    {
        keepRunning = false;

        if (thread.joinable())
            thread.join();
    }

    std::uint64_t readings() const noexcept { return numReadings.load(); }
    std::uint64_t badReadings() const noexcept { return numBad.load(); }

private:
    static bool plausible (float peak) noexcept { return std::isfinite (peak) && peak >= 0.0f; }

    void run()
    {
        while (keepRunning)
        {
            const auto in = levels.inputPeak.load (std::memory_order_relaxed);
            const auto out = levels.outputPeak.load (std::memory_order_relaxed);

            if (! plausible (in) || ! plausible (out))
                ++numBad;

            ++numReadings;
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    }

    const MeterLevels& levels;
    std::atomic<bool> keepRunning { false };
    std::atomic<std::uint64_t> numReadings { 0 }, numBad { 0 };
    std::thread thread;
};
