#pragma once

#include <atomic>

/** The level taps: linear peak magnitudes of the last processed block, written by the audio
    thread and read by the meters. Each field is read and written whole, with relaxed ordering:
    the two are not a snapshot of one block, and nothing needs them to be. */
struct MeterLevels
{
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> outputPeak { 0.0f };
};
