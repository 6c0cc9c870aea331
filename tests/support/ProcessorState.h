#pragma once

#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/ParameterValues.h"

#include <cstdint>
#include <iterator>
#include <vector>

/** A processor's saved state and parameter values, read and written the ways a host does. */
namespace ProcessorState
{
using Bytes = std::vector<std::uint8_t>;

/** What getStateInformation writes. */
inline Bytes save (MulvoProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* data = static_cast<const std::uint8_t*> (block.getData());
    return { data, data + block.getSize() };
}

inline void load (MulvoProcessor& processor, const Bytes& blob)
{
    processor.setStateInformation (blob.data(), static_cast<int> (blob.size()));
}

inline void load (MulvoProcessor& processor, const juce::MemoryBlock& blob)
{
    processor.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
}

/** A parameter's plain value, as the audio thread reads it. */
inline float valueOf (MulvoProcessor& processor, juce::StringRef id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

inline ParameterValues valuesOf (MulvoProcessor& processor)
{
    using namespace Params::ids;
    auto get = [&processor] (const char* id) { return static_cast<double> (valueOf (processor, id)); };
    return { get (freq), get (harmonics), get (depth), get (q), get (bypass) };
}

/** Moves a parameter to a plain value as a host or a knob does, and tells the host. */
inline void setPlain (MulvoProcessor& processor, juce::StringRef id, float value)
{
    auto* parameter = processor.apvts.getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

/** Moves all five, one after the other in the order hosts list them. */
inline void setValues (MulvoProcessor& processor, const ParameterValues& values)
{
    for (size_t i = 0; i < std::size (Params::ids::all); ++i)
        setPlain (processor, Params::ids::all[i], static_cast<float> (values[i]));
}

/** Writes the parameter's atomic plain value directly, as the audio thread reads it. This is the
    only way to reach values between the parameter's steps (a harmonics count of 4.5). */
inline void setRaw (MulvoProcessor& processor, juce::StringRef id, float value)
{
    processor.apvts.getRawParameterValue (id)->store (value);
}
} // namespace ProcessorState
