#pragma once

#include "FilterBank.h"
#include "HumFilterDesign.h"
#include "MessageThreadHold.h"
#include "MeterLevels.h"
#include "cascade/KernelChoice.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

/** ZEL MULVO's audio processor: a cascade of up to eight narrow peaking cuts, one per harmonic
    of the mains frequency, redesigned from the parameters at the start of a block whenever they
    changed. */
class MulvoProcessor : public juce::AudioProcessor
{
public:
    static constexpr int maxStages = FilterBankSize::stages;
    static constexpr int maxFilterChannels = FilterBankSize::channels;

    /** The kernel runs the filter bank; every kernel gives the same bits. One this CPU cannot
        run is replaced by the machine's choice. */
    explicit MulvoProcessor (CascadeKernel kernel = cascadeKernelForThisMachine());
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

private:
    // Held while the parameter tree is made and destroyed, so the tree's timer never runs on a
    // tree that is not whole; declared first, so it is let go after the tree is gone.
    MessageThreadHold treeLifetimeHold;

public:
    juce::AudioProcessorValueTreeState apvts;

    CascadeKernel getCascadeKernel() const noexcept { return cascadeKernel; }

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
    CascadeKernel cascadeKernel;

    /** What the bank's active stages were designed from, while that design is known to be in
        place; a block with the same inputs keeps it. */
    HumFilterDesign::Inputs designedFrom;
    bool designInPlace = false;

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
