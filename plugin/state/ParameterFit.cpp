#include "ParameterFit.h"

#include <cmath>

namespace ParameterFit
{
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
} // namespace

void fitLoadedState (juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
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
        const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
        juce::ValueTree bound;

        // The parameter tree's own match: the "id" as text, in a child of any type. Each match is
        // applied in turn, so each one is checked; the last is the one the tree keeps.
        for (auto child : state)
        {
            if (child[idKey].toString() != id)
                continue;

            bound = child;
            const auto* value = child.getPropertyPointer (valueKey);

            if (value != nullptr && std::isnan (static_cast<float> (*value)))
                child.setProperty (valueKey, defaultValue, nullptr);
        }

        // The parameter tree writes a parameter's value back into its child only when the load
        // moved the parameter, so a loaded value the parameter does not take as it is (between
        // two steps, beyond the range, missing) would be saved again or not depending on what the
        // parameter held before. The child holds what the parameter takes instead.
        if (bound.isValid())
        {
            const auto* value = bound.getPropertyPointer (valueKey);
            const auto taken = parameter->convertFrom0to1 (parameter->convertTo0to1 (value != nullptr ? static_cast<float> (*value) : defaultValue));

            if (value == nullptr || ! juce::approximatelyEqual (static_cast<float> (*value), taken))
                bound.setProperty (valueKey, taken, nullptr);
        }
        else
            state.appendChild (juce::ValueTree (childType, { { idKey, id },
                                                             { valueKey, parameters.getRawParameterValue (id)->load() } }),
                               nullptr);
    }
}
} // namespace ParameterFit
