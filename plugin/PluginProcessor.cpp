#include "PluginProcessor.h"

#include "HumFilterDesign.h"
#include "MeasurePeak.h"
#include "Params.h"
#include "PluginEditor.h"
#include "Presets.h"
#include "state/SavedState.h"

#include <cmath>

MulvoProcessor::MulvoProcessor (CascadeKernel kernel)
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", Params::createLayout()),
      cascadeKernel (canRun (kernel) ? kernel : cascadeKernelForThisMachine())
{
    freqParam = apvts.getRawParameterValue (Params::ids::freq);
    harmonicsParam = apvts.getRawParameterValue (Params::ids::harmonics);
    depthParam = apvts.getRawParameterValue (Params::ids::depth);
    qParam = apvts.getRawParameterValue (Params::ids::q);
    bypassParam = apvts.getRawParameterValue (Params::ids::bypass);

    treeLifetimeHold.release();
}

MulvoProcessor::~MulvoProcessor()
{
    treeLifetimeHold.take();
}

const juce::String MulvoProcessor::getName() const
{
    return "ZEL MULVO";
}

//==============================================================================
void MulvoProcessor::prepareToPlay (double sampleRate, int)
{
    numChannels = static_cast<size_t> (juce::jmin (getTotalNumOutputChannels(), maxFilterChannels));
    currentSampleRate = sampleRate;
    resetFilters();
    designInPlace = false;
}

void MulvoProcessor::releaseResources() {}

void MulvoProcessor::resetFilters() noexcept
{
    for (auto& stage : filters)
        for (auto& section : stage)
            section.z1 = section.z2 = 0.0;
}

void MulvoProcessor::updateCoefficients() noexcept
{
    using namespace HumFilterDesign;

    const Inputs inputs { freqParam->load(), depthParam->load(), qParam->load(), stageCount (harmonicsParam->load()), currentSampleRate };

    // A host can automate a parameter to NaN, and the framework's parameters take it. Designed
    // from it, the sections would hold NaN in their state for good, so until every value is a
    // number again the bank keeps its last design.
    if (std::isnan (inputs.freq) || std::isnan (inputs.depth) || std::isnan (inputs.q))
    {
        designInPlace = false;
        return;
    }

    // The design is a function of these inputs alone: with the same ones it would write the same
    // bits again (a third of the cost of a 32-sample block).
    if (designInPlace && sameDesign (inputs, designedFrom))
        return;

    activeStages = inputs.stages;

    const auto f0 = static_cast<double> (inputs.freq);
    const auto q = static_cast<double> (inputs.q);
    const auto A = cutAmplitude (static_cast<double> (inputs.depth));
    const auto guard = guardRatio * currentSampleRate;

    // Only the active stages are designed: the others keep their coefficients and their frozen
    // state, and any block that runs them again designs them first.
    for (int s = 0; s < activeStages; ++s)
    {
        const auto fk = static_cast<double> (s + 1) * f0;
        auto& stage = filters[static_cast<size_t> (s)];

        if (fk < guard)
            designPeak (stage[0], fk, currentSampleRate, A, q);
        else
            designPeak (stage[0], parkingFrequency, currentSampleRate, 1.0, q);

        copyCoefficients (stage[0], stage[1]);
    }

    designedFrom = inputs;
    designInPlace = true;
}

void MulvoProcessor::runFilters (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto numSamples = buffer.getNumSamples();
    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto nc = juce::jmin (getTotalNumOutputChannels(), static_cast<int> (numChannels), buffer.getNumChannels());

    runCascade (cascadeKernel, filters, activeStages, channels, nc, numSamples);
}

void MulvoProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // Flush-to-zero for the call: a decaying recursive state would otherwise crawl through
    // denormals, at many times the cost of a normal number.
    juce::ScopedNoDenormals noDenormals;

    const auto numSamples = buffer.getNumSamples();

    for (auto ch = getTotalNumInputChannels(); ch < juce::jmin (getTotalNumOutputChannels(), buffer.getNumChannels()); ++ch)
        buffer.clear (ch, 0, numSamples);

    const auto inputPeak = measurePeak (buffer);
    meterLevels.inputPeak.store (inputPeak, std::memory_order_relaxed);

    // While bypassed the bank is frozen: no design, no run, no reset, so switching back
    // resumes from exactly where the filters were, with a fresh design.
    if (! (bypassParam->load() < 0.5f))
    {
        designInPlace = false;
        meterLevels.outputPeak.store (inputPeak, std::memory_order_relaxed);
        return;
    }

    updateCoefficients();
    runFilters (buffer);

    meterLevels.outputPeak.store (measurePeak (buffer), std::memory_order_relaxed);
}

//==============================================================================
double MulvoProcessor::getTailLengthSeconds() const { return 0.0; }
bool MulvoProcessor::acceptsMidi() const { return false; }
bool MulvoProcessor::producesMidi() const { return false; }
bool MulvoProcessor::isMidiEffect() const { return false; }

juce::AudioProcessorEditor* MulvoProcessor::createEditor()
{
    return new MulvoEditor (*this);
}

bool MulvoProcessor::hasEditor() const { return true; }

//==============================================================================
int MulvoProcessor::getNumPrograms()
{
    return static_cast<int> (Presets::getFactoryPresets().size());
}

int MulvoProcessor::getCurrentProgram()
{
    return currentProgram;
}

void MulvoProcessor::setCurrentProgram (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return;

    currentProgram = index;

    for (const auto& [id, value] : Presets::getFactoryPresets()[static_cast<size_t> (index)].values)
        if (auto* parameter = apvts.getParameter (id))
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

const juce::String MulvoProcessor::getProgramName (int index)
{
    if (index < 0 || index >= getNumPrograms())
        return {};

    return Presets::getFactoryPresets()[static_cast<size_t> (index)].name;
}

void MulvoProcessor::changeProgramName (int, const juce::String&) {}

//==============================================================================
void MulvoProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    SavedState::write (apvts, currentProgram, destData);
}

void MulvoProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto loaded = SavedState::read (data, sizeInBytes, apvts, getNumPrograms());

    if (! loaded.tree.isValid())
        return;

    currentProgram = loaded.program;
    apvts.replaceState (loaded.tree);
}

//==============================================================================
bool MulvoProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto output = layouts.getMainOutputChannelSet();

    if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == output;
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new MulvoProcessor();
}
