/*
 * Translates between the plain values people type and the normalised 0 to 1 values a host
 * exchanges with a plug-in. A hosted parameter does not state its units, so `plainRangeOf` infers
 * limits and steps from the texts at both ends of its travel. Describing, reading and setting
 * values all build on that range, so they follow the same rules. IDs are matched both as the
 * plug-in reports them and as hashes of readable names.
 */
#include "hosting/HostedParameters.h"

#include "base/ToolError.h"

#include "plugin/ParameterIds.h"

namespace zel::host
{
namespace HostedParameters
{
namespace
{
bool isWholeNumberText (const juce::String& text)
{
    const auto digits = text.trimCharactersAtStart ("-");
    return digits.isNotEmpty() && digits.containsOnly ("0123456789");
}

/** A parameter whose texts are bare whole numbers all along its travel counts in ones, even
        when the plug-in does not publish it as stepped (JUCE's integer parameters do not). */
bool showsWholeNumbers (const juce::AudioProcessorParameter& parameter)
{
    // The inner positions matter: a parameter from 0 to 1 may show whole numbers at its ends but
    // "0.5" in the middle.
    for (auto position : { 0.0f, 0.3f, 0.5f, 0.7f, 1.0f })
        if (! isWholeNumberText (parameter.getText (position, 128)))
            return false;

    return true;
}

juce::String formatNumber (double value)
{
    // Three decimals are always written, so trimming zeros stops at the point at the latest:
    // 100.000 becomes "100." and then "100", and 0.100 becomes "0.1".
    return juce::String (value, 3).trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
}
}

juce::String vst3IdFor (const juce::String& stringId)
{
    // The hash can be negative. The unsigned cast and the mask keep its low 31 bits, so a hash of
    // -1 gives "2147483647".
    return juce::String (static_cast<juce::uint32> (stringId.hashCode()) & 0x7fffffffu);
}

juce::String displayIdOf (const juce::AudioProcessorParameter& parameter)
{
    if (auto* hosted = dynamic_cast<const juce::HostedAudioProcessorParameter*> (&parameter))
    {
        // A hash cannot be reversed, so each known name is hashed and compared. An ID that matches
        // none is shown as reported.
        for (auto* id : Params::ids::all)
            if (vst3IdFor (id) == hosted->getParameterID())
                return id;

        return hosted->getParameterID();
    }

    return juce::String (parameter.getParameterIndex());
}

juce::AudioProcessorParameter* find (juce::AudioProcessor& processor, const juce::String& id)
{
    for (auto* parameter : processor.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter))
            if (hosted->getParameterID() == id || hosted->getParameterID() == vst3IdFor (id))
                return parameter;

    return nullptr;
}

// Accepts text around one number, so "-12.5 dB" gives -12.5. Text with digits left over after the
// number, such as "3:1", gives nothing, because it is unclear which number is meant.
std::optional<double> numberIn (const juce::String& text)
{
    const auto s = text.toStdString();
    const auto isDigit = [] (char c) { return c >= '0' && c <= '9'; };
    const auto firstDigit = std::find_if (s.begin(), s.end(), isDigit);

    if (firstDigit == s.end())
        return std::nullopt;

    auto start = static_cast<size_t> (firstDigit - s.begin());

    if (start > 0 && s[start - 1] == '-')
        --start;

    char* end = nullptr;
    const auto value = std::strtod (s.c_str() + start, &end);

    // The pointer is rebuilt from `c_str()` because `end` is a `char*` and the algorithm needs two
    // iterators of the same type.
    if (std::any_of (s.c_str() + (end - s.c_str()), s.c_str() + s.size(), isDigit))
        return std::nullopt;

    return value;
}

juce::String PlainRange::describe() const
{
    auto text = formatNumber (minimum) + " to " + formatNumber (maximum);

    if (isStepIndex || juce::exactlyEqual (step, 1.0))
        return "whole numbers from " + text;

    if (step > 0.0)
        return text + " in steps of " + formatNumber (step);

    return text;
}

// Tries three readings in turn: numbers in the end texts, then step indices, then the bare
// normalised value. Numeric texts count only if they rise, since a limit pair must be ordered.
// Texts "1" and "8" with 8 steps give a step of 7 / 7 = 1; "Off" and "On" with 2 steps become
// indices 0 and 1.
PlainRange plainRangeOf (const juce::AudioProcessorParameter& parameter)
{
    const auto numSteps = parameter.getNumSteps();
    const auto isDiscrete = parameter.isDiscrete() && numSteps > 1;
    const auto low = numberIn (parameter.getText (0.0f, 128));
    const auto high = numberIn (parameter.getText (1.0f, 128));

    PlainRange range;

    if (low && high && *high > *low)
    {
        range.minimum = *low;
        range.maximum = *high;

        if (isDiscrete)
            range.step = (*high - *low) / (numSteps - 1);
        else if (showsWholeNumbers (parameter))
            range.step = 1.0;
    }
    else if (isDiscrete)
    {
        range.maximum = numSteps - 1;
        range.step = 1.0;
        range.isStepIndex = true;
    }
    else
    {
        range.isNormalised = true;
    }

    return range;
}

juce::String describeValues (const juce::AudioProcessorParameter& parameter)
{
    const auto range = plainRangeOf (parameter);

    // Up to four choices are spelled out, as in "0 (Off) or 1 (On)". The maximum is at least 1
    // here, so the division is defined.
    if (range.isStepIndex && range.maximum < 4)
    {
        juce::StringArray choices;

        for (int i = 0; i <= static_cast<int> (range.maximum); ++i)
            choices.add (juce::String (i) + " (" + parameter.getText (static_cast<float> (i / range.maximum), 64) + ")");

        return choices.joinIntoString (" or ");
    }

    return range.describe();
}

std::optional<double> plainValueOf (const juce::AudioProcessorParameter& parameter)
{
    const auto range = plainRangeOf (parameter);
    const auto value = parameter.getValue();

    if (range.isNormalised)
        return value;

    // With three steps the maximum is 2, so a value of 0.5 gives index 1.
    if (range.isStepIndex)
        return std::round (value * range.maximum);

    // The result is only as precise as the text the plug-in shows.
    return numberIn (parameter.getText (value, 128));
}

float normalisedFor (juce::AudioProcessorParameter& parameter, const juce::String& id, double plainValue)
{
    const auto range = plainRangeOf (parameter);
    // The small margin lets a limit computed in floating point still count as inside the range.
    const auto tolerance = 1.0e-9 * juce::jmax (1.0, range.maximum - range.minimum);

    if (plainValue < range.minimum - tolerance || plainValue > range.maximum + tolerance)
        throw ToolError (ExitCode::badCommandLine, id + "=" + formatNumber (plainValue)
                                                       + " is out of range: " + id + " takes " + describeValues (parameter));

    if (range.step > 0.0)
    {
        const auto steps = (plainValue - range.minimum) / range.step;

        // With a minimum of 40 and a step of 0.1, 50.3 lies about 103 steps up and passes despite
        // rounding error, while 50.25 lies at 102.5 and is refused.
        if (std::abs (steps - std::round (steps)) > 1.0e-6)
            throw ToolError (ExitCode::badCommandLine, id + "=" + formatNumber (plainValue)
                                                           + " is not allowed: " + id + " takes " + describeValues (parameter));
    }

    if (range.isNormalised)
        return static_cast<float> (plainValue);

    if (range.isStepIndex)
        return static_cast<float> (plainValue / range.maximum);

    // Only the plug-in knows how its values map onto the normalised travel (skews, steps), so
    // the value goes to it as text, the way a host passes a value typed into a parameter field.
    return parameter.getValueForText (juce::String (plainValue, 6));
}

// Finds the parameter by experiment: the current program is selected again, and the first
// parameter to report a change is taken as the one that selects programs. Later reports may be the
// program's own values, so they are ignored. The result is null if there are no programs or
// nothing reports during the call.
juce::AudioProcessorParameter* findProgramChangeParameter (juce::AudioPluginInstance& plugin)
{
    if (plugin.getNumPrograms() <= 0)
        return nullptr;

    struct FirstToMove final : juce::AudioProcessorParameter::Listener
    {
        juce::AudioProcessorParameter* parameter = nullptr;
        juce::AudioProcessor* processor = nullptr;

        void parameterValueChanged (int index, float) override
        {
            if (parameter == nullptr)
                parameter = processor->getParameters()[index];
        }

        void parameterGestureChanged (int, bool) override {}
    };

    FirstToMove watcher;
    watcher.processor = &plugin;

    for (auto* parameter : plugin.getParameters())
        parameter->addListener (&watcher);

    plugin.setCurrentProgram (plugin.getCurrentProgram());

    // The watcher is a local object, so it must be removed from every parameter before it goes out
    // of scope.
    for (auto* parameter : plugin.getParameters())
        parameter->removeListener (&watcher);

    return watcher.parameter;
}
} // namespace HostedParameters
} // namespace zel::host
