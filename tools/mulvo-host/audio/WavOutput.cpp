/*
 * Chooses the WAV encoding for a bit width and hands it to the AudioFileWriter that does all the
 * work.
 */
#include "audio/WavOutput.h"

#include <sndfile.h>

namespace zel::host
{
// Widths other than 16 and 24 all fall through to 32-bit float.
AudioFileFormat WavOutput::formatFor (int bitsPerSample)
{
    return AudioFileFormat (SF_FORMAT_WAV | (bitsPerSample == 16 ? SF_FORMAT_PCM_16 : bitsPerSample == 24 ? SF_FORMAT_PCM_24
                                                                                                          : SF_FORMAT_FLOAT));
}

WavOutput::WavOutput (const juce::File& target, double sampleRate, int numChannels, int bitsPerSample)
    : writer (target, formatFor (bitsPerSample), sampleRate, numChannels)
{
}
} // namespace zel::host
