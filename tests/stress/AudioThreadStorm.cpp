#include "AudioThreadStorm.h"

#include "plugin/PluginProcessor.h"

#include <array>
#include <cmath>

namespace
{
// What hosts run at, from a phone recorder's rate to a studio's highest.
constexpr std::array<double, 7> hostSampleRates { 8000.0, 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 };

// Sizes hosts really hand over: powers of two, odd remainders of a split block, one sample, none.
constexpr std::array<int, 14> commonBlockSizes { 0, 1, 2, 3, 16, 32, 64, 100, 128, 256, 441, 512, 1024, 4096 };

bool allFinite (const float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        if (! std::isfinite (samples[i]))
            return false;

    return true;
}
} // namespace

AudioThreadStorm::AudioThreadStorm (MulvoProcessor& processorToRun, std::uint32_t seed)
    : processor (processorToRun),
      random (seed),
      signal (seed ^ 0x9e3779b9u, 48000.0),
      left (maxBlockSize),
      right (maxBlockSize)
{
}

AudioThreadStorm::~AudioThreadStorm()
{
    stop();
}

void AudioThreadStorm::start()
{
    restartAtRandomRate();
    keepRunning = true;
    thread = std::thread ([this] { run(); });
}

void AudioThreadStorm::stop()
{
    keepRunning = false;

    if (thread.joinable())
        thread.join();
}

void AudioThreadStorm::run()
{
    while (keepRunning)
    {
        if (random() % 500 == 0)
            restartAtRandomRate();

        if (random() % 8 == 0)
            automateOneParameter();

        processOneBlock();
    }
}

void AudioThreadStorm::restartAtRandomRate()
{
    const auto rate = hostSampleRates[random() % hostSampleRates.size()];
    processor.releaseResources();
    processor.prepareToPlay (rate, maxBlockSize);
    signal.setSampleRate (rate);
    signal.setMainsFrequency (random() % 2 == 0 ? 50.0 : 60.0);
    ++prepares;
}

int AudioThreadStorm::nextBlockSize()
{
    if (random() % 4 == 0)
        return static_cast<int> (random() % (maxBlockSize + 1));

    return commonBlockSizes[random() % commonBlockSizes.size()];
}

void AudioThreadStorm::processOneBlock()
{
    const auto numSamples = nextBlockSize();
    std::array<float*, 2> channels { left.data(), right.data() };

    // Mostly ordinary levels, now and then a block far above full scale: floats allow it.
    const auto gain = random() % 16 == 0 ? 8.0f : 1.0f;
    signal.render (channels.data(), 2, numSamples, gain);

    juce::AudioBuffer<float> buffer (channels.data(), 2, numSamples);

    // A host may hand over a block it knows to be silent, flagged as cleared.
    if (random() % 32 == 0)
        buffer.clear();

    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    if (! allFinite (left.data(), numSamples) || ! allFinite (right.data(), numSamples))
        ++badBlocks;

    ++blocks;
    samples += static_cast<std::uint64_t> (numSamples);
}

void AudioThreadStorm::automateOneParameter()
{
    // JUCE's VST3 wrapper applies the host's automation from the process call, on this thread.
    const auto& parameters = processor.getParameters();
    auto* parameter = parameters[static_cast<int> (random() % static_cast<std::uint32_t> (parameters.size()))];
    const auto value = std::uniform_real_distribution<float> (0.0f, 1.0f) (random);

    if (! juce::approximatelyEqual (parameter->getValue(), value))
        parameter->setValueNotifyingHost (value);

    ++automations;
}
