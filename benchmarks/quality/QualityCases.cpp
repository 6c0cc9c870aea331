/*
 * Builds the fixed list of test cases in memory, each from a piece of generated music and a hum
 * whose frequency is a known function of time. The helpers make 20 seconds of music at the case's
 * own rate; withHum adds a hum of the same channel count, and makeQualityCases then fills in
 * onsets, bed and redrawn where a case has them. Clean and hum stay apart, and hummy sums them on
 * request. Random parts take fixed seeds, so the scores of two runs can be compared.
 */
#include "QualityCases.h"

#include "HumScenes.h"

namespace HumScenes = zel::host::HumScenes;

namespace
{
constexpr double twoPi = juce::MathConstants<double>::twoPi;
// Shared by the music, the hum and the bed, which therefore line up sample for sample. It also
// sets how far a drift goes: 0.1 Hz/s over 20 seconds is 2 Hz.
constexpr double seconds = 20.0;

// Decibels to an amplitude factor, not to power: -3 dB gives about 0.708.
double gain (double db) { return std::pow (10.0, db / 20.0); }

int lengthAt (double sampleRate) { return static_cast<int> (std::round (seconds * sampleRate)); }

juce::AudioBuffer<float> speechAt (double sampleRate, int numChannels)
{
    double speechRate = 22050.0;
    const auto spoken = HumScenes::speech (speechRate);
    const auto n = lengthAt (sampleRate);
    juce::AudioBuffer<float> buffer (numChannels, n);
    buffer.clear();

    // Without any speech the case becomes silence of full length. Leaving here also avoids a
    // negative length and a division by a peak of 0 below.
    if (spoken.getNumSamples() == 0)
        return buffer;

    // Resampled, and repeated after a pause until the file is full.
    juce::LagrangeInterpolator interpolator;
    // Input samples used per output sample, 0.5 from 22050 to 44100 Hz. The length below stops
    // eight output samples short, so the interpolator does not run past the end of the speech.
    const auto ratio = speechRate / sampleRate;
    const auto resampledLength = static_cast<int> (spoken.getNumSamples() / ratio) - 8;
    juce::AudioBuffer<float> resampled (1, resampledLength);
    interpolator.process (ratio, spoken.getReadPointer (0), resampled.getWritePointer (0), resampledLength);
    const auto peak = resampled.getMagnitude (0, resampledLength);

    // Begins after half a second and leaves one second between repeats. jmin cuts the last repeat
    // at the end of the buffer, and dividing by the peak puts the loudest sample at -3 dBFS
    // whatever the level of the source.
    for (int start = static_cast<int> (0.5 * sampleRate); start < n; start += resampledLength + static_cast<int> (sampleRate))
        for (int ch = 0; ch < numChannels; ++ch)
            buffer.addFrom (ch, start, resampled, 0, 0, juce::jmin (resampledLength, n - start), static_cast<float> (gain (-3.0) / peak));

    return buffer;
}

/** Kick and snare: a falling low thump and a noise burst, on a beat played by hand (a few
    milliseconds early or late, a little higher or lower each time): a loop exact to the sample
    would repeat at a rate whose harmonics land on the mains, and be as steady as hum there. */
juce::AudioBuffer<float> drums (double sampleRate, std::vector<double>& onsets)
{
    const auto n = lengthAt (sampleRate);
    juce::AudioBuffer<float> buffer (1, n);
    buffer.clear();
    // One generator supplies the timing, the tuning and then a noise value per sample, in that
    // order. Adding or removing a draw anywhere changes every beat after it, and with them the
    // scores.
    juce::Random random (3);

    for (int beat = 0; 0.4 + beat * 0.45 < seconds - 0.5; ++beat)
    {
        // Up to 8 ms either way. Two beats are then at least 434 ms apart, so the 400 ms written
        // for each never overlap.
        const auto start = 0.4 + beat * 0.45 + 0.008 * (2.0 * random.nextDouble() - 1.0);
        const auto first = static_cast<int> (start * sampleRate);
        const auto kick = beat % 2 == 0;
        const auto tuning = 1.0 + 0.05 * (2.0 * random.nextDouble() - 1.0);
        // Kept in seconds and unrounded; onsetError multiplies by the same rate and truncates in
        // the same way, so its window opens on the first sample of the hit.
        onsets.push_back (start);
        double phase = 0.0;

        for (int i = 0; i < static_cast<int> (0.4 * sampleRate) && first + i < n; ++i)
        {
            const auto t = i / sampleRate;
            // The phase is summed step by step because the kick's pitch falls, from 135 Hz towards
            // 45 Hz before tuning; a sine of frequency times time would bend the pitch wrongly.
            // The snare stays at 180 Hz.
            phase += twoPi * tuning * (kick ? 45.0 + 90.0 * std::exp (-t / 0.03) : 180.0) / sampleRate;
            const auto body = std::sin (phase) * std::exp (-t / (kick ? 0.15 : 0.05));
            const auto noise = (2.0 * random.nextDouble() - 1.0) * std::exp (-t / (kick ? 0.01 : 0.08));
            buffer.addSample (0, first + i, static_cast<float> (gain (-8.0) * (kick ? 0.9 * body + 0.2 * noise : 0.4 * body + 0.6 * noise)));
        }
    }

    return buffer;
}

QualityCase withHum (juce::String name, juce::String description, double sampleRate, juce::AudioBuffer<float> clean,
                     double fundamentalDb, int harmonics, double slopeDb, std::function<double (double)> hzAt)
{
    QualityCase c;
    c.name = std::move (name);
    c.description = std::move (description);
    c.sampleRate = sampleRate;
    // Must come before the two moves below: it reads the channel count from clean and uses hzAt,
    // and both are emptied by them.
    c.hum = HumScenes::slopedHum (clean.getNumChannels(), sampleRate, seconds, fundamentalDb, harmonics, slopeDb, hzAt);
    c.clean = std::move (clean);
    c.hzAt = std::move (hzAt);
    c.numHarmonics = harmonics;
    return c;
}
} // namespace

// Builds a new mix on each call, so callers that need it more than once keep the result.
juce::AudioBuffer<float> QualityCase::hummy() const
{
    juce::AudioBuffer<float> mix (clean);

    if (hasHum())
        HumScenes::mixInto (mix, hum);

    return mix;
}

std::vector<QualityCase> makeQualityCases()
{
    std::vector<QualityCase> cases;
    const auto steady = [] (double hz) { return [hz] (double) { return hz; }; };

    // Slightly off the nominal 50 Hz. Over 20 seconds 0.02 Hz adds up to 0.4 of a cycle at the
    // fundamental and 3.2 cycles at the eighth harmonic, so a method that assumes exactly 50 Hz
    // loses step with the hum.
    cases.push_back (withHum ("speech-50", "speech, 50 Hz hum at -30 dBFS, 8 harmonics, 48 kHz", 48000.0,
                              speechAt (48000.0, 1), -30.0, 8, 3.0, steady (50.02)));
    cases.push_back (withHum ("speech-stereo-60", "speech (stereo), 60 Hz hum at -30 dBFS, 8 harmonics, 44.1 kHz", 44100.0,
                              speechAt (44100.0, 2), -30.0, 8, 3.0, steady (59.97)));

    std::vector<double> bassOnsets;
    cases.push_back (withHum ("bass-on-harmonics", "bass notes on 50/100/150 Hz, hum at -35 dBFS, 44.1 kHz", 44100.0,
                              HumScenes::pluckedBassOnHarmonics (44100.0, seconds, bassOnsets), -35.0, 6, 3.0, steady (50.0)));
    cases.back().onsets = bassOnsets;
    // Having a bed is what makes humCeilingDb return a value for this case.
    cases.back().bed = HumScenes::pluckedBassBed (44100.0, seconds);
    // Emptied so that the onsets of the first bass case cannot carry over into the second.
    bassOnsets.clear();
    cases.push_back (withHum ("bass-on-harmonics-48k", "bass notes on 50/100/150 Hz, hum at -30 dBFS, 48 kHz", 48000.0,
                              HumScenes::pluckedBassOnHarmonics (48000.0, seconds, bassOnsets), -30.0, 6, 3.0, steady (50.0)));
    cases.back().onsets = bassOnsets;
    cases.back().bed = HumScenes::pluckedBassBed (48000.0, seconds);

    std::vector<double> drumOnsets;
    cases.push_back (withHum ("drums-60", "kick and snare, 60 Hz hum at -30 dBFS, 48 kHz", 48000.0,
                              drums (48000.0, drumOnsets), -30.0, 8, 3.0, steady (60.0)));
    cases.back().onsets = drumOnsets;

    cases.push_back (withHum ("buzz-20", "speech, 60 Hz buzz with 20 harmonics at -30 dBFS, 48 kHz", 48000.0,
                              speechAt (48000.0, 1), -30.0, 20, 0.5, steady (60.0)));

    // Builds the whole case from a seed, so the draw in the table and the later ones differ in
    // nothing but their noise. The music is all noise here, so it serves as its own bed.
    const auto driftUnderNoise = [] (int seed) {
        auto music = HumScenes::pinkNoise (1, 44100.0, seconds, -20.0, seed);
        auto c = withHum ("drift-0.1", "pink-noise music at -20 dBFS, hum 49 -> 51 Hz (0.1 Hz/s) at -30 dBFS, 44.1 kHz", 44100.0,
                          music, -30.0, 8, 3.0, [] (double t) { return 49.0 + 0.1 * t; });
        c.bed = music;
        return c;
    };
    cases.push_back (driftUnderNoise (11));
    cases.back().redrawn = driftUnderNoise;
    cases.push_back (withHum ("drift-0.1-48k", "speech, hum 51 -> 49 Hz (-0.1 Hz/s) at -30 dBFS, 48 kHz", 48000.0,
                              speechAt (48000.0, 1), -30.0, 8, 3.0, [] (double t) { return 51.0 - 0.1 * t; }));

    // hum and hzAt stay empty and numHarmonics stays 0, which is what hasHum tests; code that
    // calls hzAt has to ask hasHum first.
    QualityCase clean;
    clean.name = "no-hum";
    clean.description = "speech over a bass line, no hum, 48 kHz";
    clean.sampleRate = 48000.0;
    clean.clean = speechAt (48000.0, 1);
    HumScenes::mixInto (clean.clean, HumScenes::bassLine (1, 48000.0, seconds, -12.0, 5));
    cases.push_back (std::move (clean));
    return cases;
}
