#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** What mulvo-host needs to know about a WAV file before it trusts JUCE's reader with it. */
struct WavFileFacts
{
    int numChannels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool isFloat = false;
    juce::int64 numFrames = 0;

    juce::String describeEncoding() const;
};

/** Reads the RIFF/RF64 header of a file and checks that it holds audio mulvo-host can process:
    16-, 24- or 32-bit integer or 32-bit float PCM, one or two channels, and a data chunk that
    the file really contains. JUCE's reader would quietly pad a cut-short file with silence, so
    the check is done here, on the bytes. Throws ToolError (ExitCode::badInputFile). */
WavFileFacts checkWavFile (const juce::File& file);

/** JUCE's reader for a file that checkWavFile accepted. Throws ToolError (ExitCode::badInputFile). */
std::unique_ptr<juce::AudioFormatReader> openCheckedWavReader (const juce::File&);
