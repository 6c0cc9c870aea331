/*
 * Gets from a path on disk to a running plug-in in two steps: a scan yields a description, and a
 * description yields an instance that the caller owns. Each failure on the way becomes a ToolError
 * that says which step went wrong.
 */
#include "hosting/PluginBundle.h"

#include "base/ToolError.h"

namespace zel::host
{
namespace PluginBundle
{
juce::PluginDescription describe (const juce::File& bundle)
{
    if (! bundle.exists())
        throw ToolError (ExitCode::badPlugin, "no plug-in at " + quoted (bundle));

    juce::VST3PluginFormat format;

    if (! bundle.hasFileExtension (".vst3") || ! format.fileMightContainThisPluginType (bundle.getFullPathName()))
        throw ToolError (ExitCode::badPlugin, quoted (bundle) + " is not a VST3 bundle");

    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());

    // A bundle can pass the checks on its name and still yield nothing when scanned, so this case
    // needs its own message.
    if (types.isEmpty())
        throw ToolError (ExitCode::badPlugin, "the VST3 bundle " + quoted (bundle)
                                                  + " failed to load or holds no plug-in");

    // The array owns the descriptions and deletes them on return, so the first one is copied out.
    return *types.getFirst();
}

std::unique_ptr<juce::AudioPluginInstance> instantiate (const juce::PluginDescription& description,
                                                        double sampleRate, int blockSize)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto instance = format.createInstanceFromDescription (description, sampleRate, blockSize, error);

    if (instance == nullptr)
        throw ToolError (ExitCode::badPlugin, "could not create an instance of " + description.name
                                                  + (error.isEmpty() ? juce::String() : ": " + error));

    return instance;
}
} // namespace PluginBundle
} // namespace zel::host
