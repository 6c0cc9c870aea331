#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Writes WAV files byte by byte, so tests can make every encoding the tool must read
    (JUCE's writer cannot make 32-bit integer files) and every kind of broken file. */
struct WavFixture
{
    int formatTag = 1; // 1 integer PCM, 3 float
    int bitsPerSample = 24;
    double sampleRate = 48000.0;
    int declaredChannels = 0; // 0: the buffer's channel count
    int bytesCutOff = 0;      // bytes removed from the end after writing

    void write (const juce::File&, const juce::AudioBuffer<float>&) const;
};

/** Reads a whole WAV file with JUCE's reader (used on files the tool wrote). */
juce::AudioBuffer<float> readWav (const juce::File&, double* sampleRate = nullptr, int* bitsPerSample = nullptr,
                                  bool* isFloat = nullptr);

/** True when both buffers have the same shape and the same bits in every sample. */
bool identical (const juce::AudioBuffer<float>&, const juce::AudioBuffer<float>&);
