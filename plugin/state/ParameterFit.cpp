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
} // namespace ParameterFit
