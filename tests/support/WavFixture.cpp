/*
 * Builds WAV files in memory and writes them to disk, then reads files back through JUCE and
 * compares buffers. write puts down a 44-byte header followed by interleaved samples. The sizes in
 * the header are worked out before bytesCutOff shortens the result, so a cut file still declares
 * its full length.
 */
#include "tests/support/WavFixture.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cstring>

void WavFixture::write (const juce::File& file, const juce::AudioBuffer<float>& audio) const
{
    const auto channels = declaredChannels > 0 ? declaredChannels : audio.getNumChannels();
    const auto bytesPerSample = bitsPerSample / 8;
    const auto frames = audio.getNumSamples();
    const auto dataSize = frames * channels * bytesPerSample;

    juce::MemoryOutputStream out;
    out.write ("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the fmt chunk and 8 for the
    // data chunk's header make 36.
    out.writeInt (36 + dataSize);
    out.write ("WAVEfmt ", 8);
    out.writeInt (16);
    out.writeShort (static_cast<short> (formatTag));
    out.writeShort (static_cast<short> (channels));
    out.writeInt (static_cast<int> (sampleRate));
    out.writeInt (static_cast<int> (sampleRate) * channels * bytesPerSample);
    out.writeShort (static_cast<short> (channels * bytesPerSample));
    out.writeShort (static_cast<short> (bitsPerSample));
    out.write ("data", 4);
    out.writeInt (dataSize);

    for (int i = 0; i < frames; ++i)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            // Wraps round when more channels are declared than the buffer has: a mono buffer
            // declared as stereo gives both channels the same samples.
            const auto x = audio.getSample (ch % audio.getNumChannels(), i);

            if (formatTag == 3)
            {
                out.writeFloat (x);
                continue;
            }

            const auto full = std::ldexp (1.0, bitsPerSample - 1);
            // At 24 bits full is 8388608, so 1.0 is held to 8388607 while -1.0 reaches -8388608.
            const auto value = static_cast<juce::int64> (juce::jlimit (-full, full - 1.0, std::round (x * full)));

            // Lowest byte first, as RIFF wants: 0x123456 goes out as 56, 34, 12.
            for (int b = 0; b < bytesPerSample; ++b)
                out.writeByte (static_cast<char> ((value >> (8 * b)) & 0xff));
        }
    }

    const auto size = out.getDataSize() - static_cast<size_t> (bytesCutOff);
    file.replaceWithData (out.getData(), size);
}

juce::AudioBuffer<float> readWav (const juce::File& file, double* sampleRate, int* bitsPerSample, bool* isFloat)
{
    // The reader takes over the stream released here; true has JUCE delete it even when no reader
    // can be made.
    std::unique_ptr<juce::AudioFormatReader> reader (juce::WavAudioFormat().createReaderFor (file.createInputStream().release(), true));

    // An unreadable file gives an empty buffer and leaves the caller's output variables untouched.
    if (reader == nullptr)
        return {};

    juce::AudioBuffer<float> buffer (static_cast<int> (reader->numChannels), static_cast<int> (reader->lengthInSamples));
    reader->read (&buffer, 0, buffer.getNumSamples(), 0, true, true);

    if (sampleRate != nullptr) *sampleRate = reader->sampleRate;
    if (bitsPerSample != nullptr) *bitsPerSample = static_cast<int> (reader->bitsPerSample);
    if (isFloat != nullptr) *isFloat = reader->usesFloatingPointData;

    return buffer;
}

bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    // Comparing bytes tells 0.0 from -0.0 and accepts NaNs with equal bits, unlike ==.
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        if (std::memcmp (a.getReadPointer (ch), b.getReadPointer (ch), sizeof (float) * static_cast<size_t> (a.getNumSamples())) != 0)
            return false;

    return true;
}
