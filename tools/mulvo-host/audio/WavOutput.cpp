#include "audio/WavOutput.h"

#include "audio/WavFileCheck.h"
#include "base/ToolError.h"

namespace
{
[[noreturn]] void fail (const juce::File& target, const juce::String& problem)
{
    throw ToolError (ExitCode::cannotWriteOutput, "cannot write " + quoted (target) + ": " + problem);
}
} // namespace

WavOutput::WavOutput (const juce::File& target, double sampleRate, int numChannels, int bitsPerSample)
    : file (target)
{
    stream = &file.getStream();
    writer.reset (juce::WavAudioFormat().createWriterFor (stream, sampleRate, static_cast<unsigned int> (numChannels),
                                                          bitsPerSample, {}, 0));

    if (writer == nullptr)
        fail (target, "WAV cannot hold " + juce::String (numChannels) + " channels of "
                          + juce::String (bitsPerSample) + "-bit audio at " + juce::String (sampleRate) + " Hz");

    file.releaseStream();
}

WavOutput::~WavOutput()
{
    // The writer finishes the header and closes the stream; the unfinished file is then
    // deleted by OutputFile unless commit() moved it into place.
    writer.reset();
}

void WavOutput::write (const juce::AudioBuffer<float>& buffer, int numSamples)
{
    if (! writer->writeFromAudioSampleBuffer (buffer, 0, numSamples) || stream->getStatus().failed())
        fail (file.getTarget(), stream->getStatus().failed() ? stream->getStatus().getErrorMessage()
                                                              : juce::String ("the writer refused the audio"));

    framesWritten += numSamples;
}

void WavOutput::commit()
{
    if (! writer->flush() || stream->getStatus().failed())
        fail (file.getTarget(), stream->getStatus().getErrorMessage());

    writer.reset();

    // The header is rewritten when the writer closes; read it back before trusting it.
    juce::int64 framesInFile = -1;

    try
    {
        framesInFile = checkWavFile (file.getTemporaryFile()).numFrames;
    }
    catch (const ToolError&) {}

    if (framesInFile != framesWritten)
        fail (file.getTarget(), "the file came out shorter than the audio (disk full?)");

    file.commit();
}
