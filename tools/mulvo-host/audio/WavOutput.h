#pragma once

#include "base/OutputFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** A WAV file written block by block that appears under its name only once complete. */
class WavOutput
{
public:
    /** bitsPerSample 16 or 24 writes integers, 32 writes 32-bit float (JUCE's WAV writer
        writes 32-bit files as float, which also holds every value a plug-in produces).
        Throws ToolError (ExitCode::cannotWriteOutput). */
    WavOutput (const juce::File& target, double sampleRate, int numChannels, int bitsPerSample);
    ~WavOutput();

    void write (const juce::AudioBuffer<float>&, int numSamples);

    /** Finishes the file, checks it, and moves it into place. */
    void commit();

private:
    OutputFile file;
    juce::FileOutputStream* stream = nullptr;   // owned by the writer
    std::unique_ptr<juce::AudioFormatWriter> writer;
    juce::int64 framesWritten = 0;
};
