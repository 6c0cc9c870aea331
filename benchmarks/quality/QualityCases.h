#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <vector>

/** One generated mix for judging hum removal: the clean recording, the hum added to it (with
    its fundamental known at every moment) and where the music's onsets are. */
struct QualityCase
{
    juce::String name, description;
    double sampleRate = 48000.0;
    juce::AudioBuffer<float> clean, hum; // hummy = clean + hum
    std::function<double (double)> hzAt; // the hum's fundamental over time (none: no hum)
    int numHarmonics = 0;
    std::vector<double> onsets; // seconds
    // The steady noise under the music, where the mix has one: what no estimate of the hum can
    // see through (empty: none).
    juce::AudioBuffer<float> bed;
    // The same mix over other draws of its music's noise, where the music is noise and one draw
    // says little of what a method does with such music (empty: none).
    std::function<QualityCase (int seed)> redrawn;

    bool hasHum() const { return numHarmonics > 0; }
    juce::AudioBuffer<float> hummy() const;
};

/** Speech, a bass line on the hum's harmonics, drums, a 20-harmonic buzz, drifting hum and a
    hum-free file, at 44.1 and 48 kHz; the same samples on every run. */
std::vector<QualityCase> makeQualityCases();
