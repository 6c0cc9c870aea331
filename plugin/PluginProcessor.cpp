#include "PluginProcessor.h"

#include "HumFilterDesign.h"
#include "MeasurePeak.h"
#include "Params.h"
#include "PluginEditor.h"
#include "Presets.h"
#include "SavedProgram.h"
#include "StateBlob.h"

#include <cmath>

MulvoProcessor::MulvoProcessor (CascadeKernel kernel)
    : AudioProcessor (BusesProperties()
                          .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                          .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      apvts (*this, nullptr, "PARAMETERS", Params::createLayout()),
      cascadeKernel (canRun (kernel) ? kernel : cascadeKernelForThisMachine())
{
    freqParam = apvts.getRawParameterValue ("freq");
    harmonicsParam = apvts.getRawParameterValue ("harmonics");
    depthParam = apvts.getRawParameterValue ("depth");
    qParam = apvts.getRawParameterValue ("q");
    bypassParam = apvts.getRawParameterValue ("bypass");
}

MulvoProcessor::~MulvoProcessor() = default;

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
    auto state = apvts.copyState();

    if (state.isValid())
    {
        SavedProgram::write (state, currentProgram);
        juce::MemoryOutputStream stream (destData, false);
        state.writeToStream (stream);
    }
}

namespace
{
juce::StringArray parameterIdsInCodePointOrder (const juce::AudioProcessor& processor)
{
    juce::StringArray ids;

    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            ids.add (withId->paramID);

    ids.sort (false);
    return ids;
}

/** Prepares a loaded tree so that the parameters end up as a saved state promises.

    A parameter that the tree does not name keeps its current value. Left alone, the parameter
    tree would add an empty child for it and, finding no value there, reset it to its default;
    a child that carries the current value keeps it, and the next save holds that value too.
    The children are added in the order the parameter tree would add its own.

    A value that is not a number (a forged NaN, or text such as "nan") counts as missing: the
    parameter gets its default. The tree's range snapping lets NaN through, and the filter design
    would then fill the host's buffers with NaN.

    An "id" that is a NaN double names no parameter and is dropped. */
void prepareLoadedState (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    static const juce::Identifier idKey { "id" }, valueKey { "value" }, childType { "PARAM" };

    // The parameter tree reads every child's "id" as text, and the framework's text of a NaN
    // double is undefined behaviour (it casts NaN to int). No parameter is named by NaN, so such
    // an "id" is dropped.
    for (auto child : state)
        if (const auto* id = child.getPropertyPointer (idKey); id != nullptr && id->isDouble() && std::isnan (static_cast<double> (*id)))
            child.removeProperty (idKey, nullptr);

    for (const auto& id : parameterIdsInCodePointOrder (parameters.processor))
    {
        auto* parameter = parameters.getParameter (id);
        bool named = false;

        // The parameter tree's own match: the "id" as text, in a child of any type. Each match is
        // applied in turn, so each one is checked.
        for (auto child : state)
        {
            if (child[idKey].toString() != id)
                continue;

            named = true;
            const auto* value = child.getPropertyPointer (valueKey);

            if (value != nullptr && std::isnan (static_cast<float> (*value)))
                child.setProperty (valueKey, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
        }

        if (! named)
            state.appendChild (juce::ValueTree (childType, { { idKey, id },
                                                             { valueKey, parameters.getRawParameterValue (id)->load() } }),
                               nullptr);
    }
}
} // namespace

void MulvoProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    auto tree = StateBlob::read (data, sizeInBytes);

    if (! tree.isValid())
        return;

    currentProgram = SavedProgram::take (tree, getNumPrograms());
    prepareLoadedState (tree, apvts);
    apvts.replaceState (tree);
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
