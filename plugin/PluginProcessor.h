#pragma once

#include "FilterBank.h"
#include "MeterLevels.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** ZEL MULVO's audio processor: a cascade of up to eight narrow peaking cuts, one per harmonic
    of the mains frequency, redesigned from the parameters at the start of every block. */
class MulvoProcessor : public juce::AudioProcessor
{
public:
    static constexpr int maxStages = FilterBankSize::stages;
    static constexpr int maxFilterChannels = FilterBankSize::channels;

    MulvoProcessor();
    ~MulvoProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool isMidiEffect() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;

    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    juce::AudioProcessorValueTreeState apvts;

private:
    std::atomic<float>* freqParam = nullptr;
    std::atomic<float>* harmonicsParam = nullptr;
    std::atomic<float>* depthParam = nullptr;
    std::atomic<float>* qParam = nullptr;
    std::atomic<float>* bypassParam = nullptr;

    double currentSampleRate = 48000.0;
    size_t numChannels = 2;
    FilterBank filters {};
    int activeStages = 4;

public:
    MeterLevels meterLevels;

private:
    int currentProgram = 0;

    void resetFilters() noexcept;
    void updateCoefficients() noexcept;
    void runFilters (juce::AudioBuffer<float>&) noexcept;

    friend struct MulvoProcessorTestPeer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MulvoProcessor)
};
