/*
 * Hosts one plug-in instance from creation to release and runs audio through it in blocks. The
 * constructor fixes the layout and prepares the instance, `apply` then sets program, parameters
 * and bypass, and `process` may be called repeatedly, with filter state and the sample position
 * carrying over between calls. Parameter changes reach the processor through `processBlock`, which
 * is why `apply` ends with an empty block.
 */
#include "hosting/EffectSession.h"

#include "base/ToolError.h"
#include "hosting/HostedParameters.h"
#include "hosting/PluginBundle.h"

namespace zel::host
{
EffectSession::EffectSession (const juce::PluginDescription& description, double rate, int channels, int block)
    : plugin (PluginBundle::instantiate (description, rate, block)),
      sampleRate (rate), numChannels (channels), blockSize (block)
{
    // The layout is settled before `prepareToPlay`, since preparation depends on the channel
    // count. Input and output share one set because `process` works in place.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! plugin->setBusesLayout (layout))
        throw ToolError (ExitCode::badPlugin, description.name + " does not accept "
                                                  + (channels == 1 ? "mono" : "stereo") + " audio");

    plugin->setNonRealtime (true);
    plugin->prepareToPlay (sampleRate, blockSize);
}

EffectSession::~EffectSession()
{
    plugin->releaseResources();
}

void EffectSession::apply (const PluginSettings& settings)
{
    if (settings.program.isNotEmpty())
    {
        selectProgram (settings.program);
        // The program's values must reach the processor before single parameters override them.
        flushParameterChanges();
    }

    // Every assignment is looked up and converted before any is set, so an unknown ID or a refused
    // value throws with none of them applied. A program chosen above has already taken effect by
    // then.
    std::vector<std::pair<juce::AudioProcessorParameter*, float>> changes;

    for (const auto& assignment : settings.assignments)
    {
        auto* parameter = HostedParameters::find (*plugin, assignment.id);

        if (parameter == nullptr)
        {
            juce::StringArray ids;
            const auto* programChange = HostedParameters::findProgramChangeParameter (*plugin);

            // Bypass and program change are left out of the suggestions because they have settings
            // of their own.
            for (auto* p : plugin->getParameters())
                if (p != plugin->getBypassParameter() && p != programChange)
                    ids.add (HostedParameters::displayIdOf (*p));

            throw ToolError (ExitCode::badCommandLine, "unknown parameter " + quoted (assignment.id)
                                                           + "; " + plugin->getName() + " has " + ids.joinIntoString (", "));
        }

        changes.emplace_back (parameter, HostedParameters::normalisedFor (*parameter, assignment.id, assignment.value));
    }

    for (auto [parameter, value] : changes)
        parameter->setValueNotifyingHost (value);

    if (settings.hostBypass)
    {
        if (auto* bypass = plugin->getBypassParameter())
            bypass->setValueNotifyingHost (1.0f);
        else
            throw ToolError (ExitCode::badPlugin, plugin->getName() + " offers no bypass to its host");
    }

    flushParameterChanges();
}

void EffectSession::selectProgram (const juce::String& program)
{
    const auto numPrograms = plugin->getNumPrograms();
    juce::StringArray names;

    for (int i = 0; i < numPrograms; ++i)
        names.add (plugin->getProgramName (i));

    // Names are tried first, ignoring case, so a program whose name is a number wins over the
    // index. Otherwise up to five digits are read as an index, a length that cannot overflow an
    // int.
    auto index = names.indexOf (program, true);

    if (index < 0 && program.containsOnly ("0123456789") && program.length() < 6)
        index = program.getIntValue();

    if (index < 0 || index >= numPrograms)
    {
        auto choices = numPrograms == 0 ? juce::String ("it has no programs")
                                        : "choose 0 to " + juce::String (numPrograms - 1) + " or one of: "
                                              + names.joinIntoString (", ");
        throw ToolError (ExitCode::badCommandLine, "unknown program " + quoted (program) + "; " + choices);
    }

    plugin->setCurrentProgram (index);
}

void EffectSession::flushParameterChanges()
{
    // A block of no samples carries parameter changes to the processor and leaves the filters'
    // state untouched, so the audio that follows starts from the same state whatever was set.
    juce::AudioBuffer<float> empty (numChannels, 0);
    plugin->processBlock (empty, noMidi);
}

void EffectSession::process (juce::AudioBuffer<float>& buffer)
{
    jassert (buffer.getNumChannels() == numChannels);

    // With a block size of 512, 1000 samples run as 512 and then 488.
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto length = juce::jmin (blockSize, buffer.getNumSamples() - start);

        // `processed` is advanced only after the block, so the callback sees the position of the
        // block's first sample, counted over all calls.
        if (beforeEachBlock)
            beforeEachBlock (processed);

        // This buffer refers to the caller's samples and copies nothing, so the plug-in's output
        // lands in place.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, start, length);
        plugin->processBlock (block, noMidi);
        processed += length;
        // A plug-in may write MIDI into the buffer it is given; clearing it keeps those events out
        // of the next block.
        noMidi.clear();
    }
}
} // namespace zel::host
