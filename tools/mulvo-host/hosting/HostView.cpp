/*
 * Builds aligned text lines from what a plug-in instance reports about itself. `describeInstance`
 * gives the full view, including layouts and the values parameters take, while `describeSettings`
 * gives only the current state. Both first ask `HostedParameters` which parameter changes
 * programs, which selects the current program again, and only then read any values.
 */
#include "hosting/HostView.h"

#include "hosting/HostedParameters.h"

namespace zel::host
{
namespace HostView
{
namespace
{
// Mono, stereo and disabled sets get fixed short words, used for both buses and layout pairs;
// other sets fall back to JUCE's own description.
juce::String describeLayout (const juce::AudioChannelSet& set)
{
    if (set == juce::AudioChannelSet::mono()) return "mono";
    if (set == juce::AudioChannelSet::stereo()) return "stereo";
    if (set.isDisabled()) return "none";
    return set.getDescription();
}

// Shows each bus with its default layout, not the one currently active. A side without buses
// yields "no input" or "no output", so the line never has an empty half.
juce::String describeBuses (juce::AudioPluginInstance& plugin, bool isInput)
{
    juce::StringArray buses;

    for (int i = 0; i < plugin.getBusCount (isInput); ++i)
        if (auto* bus = plugin.getBus (isInput, i))
            buses.add (juce::String (isInput ? "in " : "out ") + "\"" + bus->getName() + "\" "
                       + describeLayout (bus->getDefaultLayout()));

    return buses.isEmpty() ? juce::String (isInput ? "no input" : "no output") : buses.joinIntoString (", ");
}

// Proposes all four pairings of mono and stereo, input first, and sorts them by the plug-in's
// answer: "mono > stereo" means mono in and stereo out. The check only asks and does not change
// the instance's layout.
juce::String describeAcceptedLayouts (juce::AudioPluginInstance& plugin)
{
    const juce::AudioChannelSet sets[] = { juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo() };
    juce::StringArray accepted, refused;

    for (const auto& in : sets)
    {
        for (const auto& out : sets)
        {
            juce::AudioProcessor::BusesLayout layout;
            layout.inputBuses.add (in);
            layout.outputBuses.add (out);
            const auto name = describeLayout (in) + " > " + describeLayout (out);
            (plugin.checkBusesLayoutSupported (layout) ? accepted : refused).add (name);
        }
    }

    return "accepts " + (accepted.isEmpty() ? juce::String ("none") : accepted.joinIntoString (", "))
         + "; refuses " + (refused.isEmpty() ? juce::String ("none") : refused.joinIntoString (", "));
}

// Pads to the width and then adds two spaces, so text longer than its column pushes the rest of
// the line right but never runs into it. "freq" in a column of 11 takes 13 characters.
juce::String column (const juce::String& text, int width)
{
    return text.paddedRight (' ', width) + "  ";
}
}

juce::StringArray describeInstance (juce::AudioPluginInstance& plugin, const juce::File& bundle)
{
    const auto description = plugin.getPluginDescription();
    const auto* programChange = HostedParameters::findProgramChangeParameter (plugin);
    juce::StringArray lines;

    lines.add (description.name + " " + description.version + " by " + description.manufacturerName
               + " (" + description.pluginFormatName + ", " + description.category + ")");
    lines.add ("bundle      " + bundle.getFullPathName());
    lines.add ("buses       " + describeBuses (plugin, true) + "; " + describeBuses (plugin, false));
    lines.add ("layouts     " + describeAcceptedLayouts (plugin));
    lines.add ("latency     " + juce::String (plugin.getLatencySamples()) + " samples");
    lines.add ("tail        " + juce::String (plugin.getTailLengthSeconds()) + " s");
    lines.add ("midi        " + juce::String (plugin.acceptsMidi() ? "in" : "no input") + ", "
               + (plugin.producesMidi() ? "out" : "no output"));
    lines.add ("editor      " + juce::String (plugin.hasEditor() ? "yes" : "no"));
    // An empty string becomes a blank line once the caller joins the lines.
    lines.add ({});
    lines.add ("parameters  (--set ID=VALUE takes the plain values shown)");
    lines.add ("  " + column ("ID", 11) + column ("name", 10) + column ("value", 11) + "takes");

    for (auto* parameter : plugin.getParameters())
    {
        juce::String role;

        // The roles are tested in this order so that program change replaces host bypass if one
        // parameter were both.
        if (parameter == plugin.getBypassParameter()) role = "  [host bypass]";
        if (parameter == programChange) role = "  [program change]";

        // The ID shown is the readable one where it is known, and the last column comes from the
        // same range that `HostedParameters::normalisedFor` checks values against, so the listing
        // and `--set` agree.
        lines.add ("  " + column (HostedParameters::displayIdOf (*parameter), 11)
                   + column (parameter->getName (64), 10)
                   + column (parameter->getCurrentValueAsText(), 11)
                   + HostedParameters::describeValues (*parameter) + role);
    }

    lines.add ({});
    lines.add ("programs    (--program takes the number or the name)");

    // The numbers start at 0, matching the index that `--program` accepts.
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        lines.add ("  " + juce::String (i) + "  " + plugin.getProgramName (i)
                   + (i == plugin.getCurrentProgram() ? "  (current)" : ""));

    return lines;
}

juce::StringArray describeSettings (juce::AudioPluginInstance& plugin)
{
    const auto* programChange = HostedParameters::findProgramChangeParameter (plugin);
    juce::StringArray lines;

    // The program has a line of its own with number and name, which is why the parameter that
    // mirrors it is skipped in the loop below. Without programs the line is left out.
    if (plugin.getNumPrograms() > 0)
        lines.add (column ("program", 11) + juce::String (plugin.getCurrentProgram()) + " \""
                   + plugin.getProgramName (plugin.getCurrentProgram()) + "\"");

    for (auto* parameter : plugin.getParameters())
    {
        if (parameter == programChange)
            continue;

        // The bypass is named for its role here, as it is switched by a separate setting.
        const auto id = parameter == plugin.getBypassParameter() ? juce::String ("host bypass")
                                                                 : HostedParameters::displayIdOf (*parameter);
        lines.add (column (id, 11) + parameter->getCurrentValueAsText());
    }

    return lines;
}
} // namespace HostView
} // namespace zel::host
