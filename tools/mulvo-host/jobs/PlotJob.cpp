/*
 * Measures a plug-in's magnitude response by sending an impulse through a session with the wanted
 * settings, then evaluates the recorded response at each frequency asked for. One entry point
 * returns the bare gains, the other draws them as a picture with the cuts marked. In both, the
 * settings must be applied before the impulse is sent, as the response holds only what was
 * recorded then.
 */
#include "jobs/PlotJob.h"

#include "base/OutputFile.h"
#include "base/ToolError.h"
#include "hosting/CutFrequencies.h"
#include "hosting/EffectSession.h"
#include "hosting/HostView.h"
#include "hosting/HostedParameters.h"
#include "hosting/ImpulseResponse.h"
#include "output/ResponsePlot.h"

namespace zel::host
{
namespace
{
juce::String describeForSubtitle (juce::AudioPluginInstance& plugin)
{
    juce::StringArray shown;
    // Null when no such parameter is found, in which case the comparison below excludes nothing.
    // The program is already named at the front of the subtitle.
    const auto* programChange = HostedParameters::findProgramChangeParameter (plugin);

    for (auto* parameter : plugin.getParameters())
        if (parameter != plugin.getBypassParameter() && parameter != programChange)
            shown.add (parameter->getName (32) + " " + parameter->getCurrentValueAsText());

    return (plugin.getNumPrograms() > 0 ? "program \"" + plugin.getProgramName (plugin.getCurrentProgram()) + "\": "
                                        : juce::String())
         + shown.joinIntoString (", ");
}
} // namespace

std::vector<double> measureGains (const juce::PluginDescription& plugin, const PluginSettings& settings,
                                  double sampleRate, const std::vector<double>& frequencies)
{
    EffectSession session (plugin, sampleRate, 2, 4096);
    session.apply (settings);
    const ImpulseResponse response (session);

    std::vector<double> gains;

    // Frequencies from half the sample rate up get 0 dB instead of being dropped, so the gains
    // stay aligned with the request: at 48 kHz this starts at 24000 Hz.
    for (auto hz : frequencies)
        gains.push_back (hz < 0.5 * sampleRate ? response.gainInDecibels (hz) : 0.0);

    return gains;
}

PlotResult plot (const PlotJob& job)
{
    EffectSession session (job.plugin, job.sampleRate, 2, 4096);
    session.apply (job.settings);
    auto& plugin = session.getPlugin();

    PlotResult result;
    result.settings = HostView::describeSettings (plugin);

    ResponsePlot picture;

    if (const auto cuts = cutFrequenciesOf (plugin, job.sampleRate))
        picture.markers = cuts->frequencies;

    // Recorded once and then queried for both the curve and the cuts, so the two agree.
    const ImpulseResponse response (session);

    for (auto hz : ResponsePlot::frequenciesToMeasure (picture.markers))
    {
        // Leaving the loop here, and not just skipping one entry, relies on the frequencies being
        // in ascending order.
        if (hz >= 0.5 * job.sampleRate)
            break;

        picture.frequencies.push_back (hz);
        picture.gainsInDecibels.push_back (response.gainInDecibels (hz));
    }

    for (auto hz : picture.markers)
        result.cuts.emplace_back (hz, response.gainInDecibels (hz));

    picture.title = plugin.getName() + " magnitude response, measured through the VST3 at "
                  + juce::String (job.sampleRate / 1000.0) + " kHz";
    picture.subtitle = describeForSubtitle (plugin);

    OutputFile file (job.output);

    if (! juce::PNGImageFormat().writeImageToStream (picture.draw(), file.getStream()))
        throw ToolError (ExitCode::cannotWriteOutput, "cannot write " + quoted (job.output) + ": PNG encoding failed");

    // Reached only once the PNG has been encoded in full; a failure throws before the commit.
    file.commit();
    return result;
}
} // namespace zel::host
