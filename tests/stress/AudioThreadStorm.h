#pragma once

#include "tests/support/HumAndNoise.h"

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

class MulvoProcessor;

/** The host's audio thread: processBlock without pause, on hum and noise, with a block size
    that changes every block and a restart (prepareToPlay) at another sample rate now and then.
    It also applies host automation the way JUCE's VST3 wrapper does, from the audio thread.
    Every output sample is checked: the input is always finite, so the output must be too. */
class AudioThreadStorm
{
public:
    static constexpr int maxBlockSize = 4096;

    AudioThreadStorm (MulvoProcessor&, std::uint32_t seed);
    ~AudioThreadStorm();

    void start();
    void stop();

    std::uint64_t blocksProcessed() const noexcept { return blocks.load(); }
    std::uint64_t samplesProcessed() const noexcept { return samples.load(); }
    std::uint64_t nonFiniteBlocks() const noexcept { return badBlocks.load(); }
    std::uint64_t restarts() const noexcept { return prepares.load(); }
    std::uint64_t automationPoints() const noexcept { return automations.load(); }

private:
    void run();
    void restartAtRandomRate();
    void processOneBlock();
    void automateOneParameter();
    int nextBlockSize();

    MulvoProcessor& processor;
    std::mt19937 random;
    HumAndNoise signal;
    std::vector<float> left, right;

    std::atomic<bool> keepRunning { false };
    std::atomic<std::uint64_t> blocks { 0 }, samples { 0 }, badBlocks { 0 }, prepares { 0 }, automations { 0 };
    std::thread thread;
};
