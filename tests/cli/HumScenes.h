#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>

namespace zel::host
{
/** Recordings for judging hum analysis, made in memory: pink noise, mains hum with harmonics
    (steady or drifting), a bass line and speech, to be mixed. Levels are in dB relative to
    full scale; every generator gives the same samples for the same arguments. */
namespace HumScenes
{
/** Harmonics 1 to 8 of a mains hum, in dB relative to the fundamental: the uneven
        pattern of a real ground loop. */
constexpr double harmonicLevels[8] = { 0.0, -10.0, -6.0, -16.0, -12.0, -22.0, -18.0, -26.0 };

/** Pink noise (equal energy per octave, above 20 Hz) at an RMS level. */
juce::AudioBuffer<float> pinkNoise (int numChannels, double sampleRate, double seconds, double rmsDb, int seed);

/** Hum whose fundamental is fundamentalDb, at a fixed frequency or following
        hzAtSeconds, the same on every channel. */
juce::AudioBuffer<float> hum (int numChannels, double sampleRate, double seconds, double fundamentalDb,
                              const std::function<double (double)>& hzAtSeconds);

/** Hum with any number of harmonics, each slopeDb under the one before and the even ones
        4 dB lower still, the same on every channel (the quality benchmark's). */
juce::AudioBuffer<float> slopedHum (int numChannels, double sampleRate, double seconds, double fundamentalDb, int harmonics,
                                    double slopeDb, const std::function<double (double)>& hzAtSeconds);

/** A synthesised bass line: notes (49, 55, 58.3, 98 Hz and others, or those given) of 0.2
        to 2 s, each with a sharp attack, a decay and ten harmonics, peaking near peakDb. No hum. */
juce::AudioBuffer<float> bassLine (int numChannels, double sampleRate, double seconds, double peakDb, int seed,
                                   const std::vector<double>& notes = {});

/** Plucked bass notes on 50, 100 and 150 Hz and between (six harmonics each, a 5 ms attack and
        a 0.5 s decay), one every 1.25 s, peaking near -10 dBFS over pink noise at -32 dBFS, mono:
        a bass line that plays the hum's own harmonics most of the time. Each note's start, in
        seconds, is appended to onsets. No hum. */
juce::AudioBuffer<float> pluckedBassOnHarmonics (double sampleRate, double seconds, std::vector<double>& onsets);

/** The pink noise under pluckedBassOnHarmonics' notes, alone. */
juce::AudioBuffer<float> pluckedBassBed (double sampleRate, double seconds);

/** Silences the audio outside the given (start, end) stretches, in seconds, with 10 ms
        fades: hum switched on and off. */
void keepOnly (juce::AudioBuffer<float>& audio, double sampleRate, const std::vector<std::pair<double, double>>& stretches);

/** English speech from espeak-ng, at its own rate (22050 Hz), mono; empty when espeak-ng is
        not installed. */
juce::AudioBuffer<float> speech (double& sampleRate);

/** Adds b into a, sample by sample, over a's length. */
void mixInto (juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);
}
} // namespace zel::host
