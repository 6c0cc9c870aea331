// How closely analysis places a steady hum, against the Cramér–Rao bound: a 50.03 Hz hum with
// eight harmonics (the tests' pattern) in white noise at several signal-to-noise ratios and
// lengths, analysed as mulvo-host analyses a file, over several noise draws each. Not a test: it
// measures and prints a markdown table.
//
//   mulvo-tracking-accuracy WORK-FOLDER [TABLE.md]

#include "HumScenes.h"

#include "audio/AudioFileWriter.h"
#include "jobs/AnalyzeJob.h"

#include <sndfile.h>

#include <iostream>

namespace
{
constexpr double sampleRate = 48000.0, toneHz = 50.03;
constexpr int drawsPerCase = 4;
// Each point of the redrawn track is measured from three half-overlapping frames of 16384
// samples of the 6 kHz band: two frame lengths.
constexpr double pointSeconds = 2.0 * 16384.0 / 6000.0;

/** The least standard deviation the Cramér–Rao bound allows an unbiased estimate of the
    fundamental, in Hz, from T seconds of harmonics with amplitudes A_k in white noise of
    one-sided density N0: var >= 12 N0 / ((2 pi)^2 T^3 sum k^2 A_k^2). snrDbHz is the
    fundamental's power over the noise's in 1 Hz, A_1^2 / (2 N0). */
double cramerRaoHz (double seconds, double snrDbHz)
{
    double weight = 0.0; // sum k^2 (A_k / A_1)^2

    for (int k = 1; k <= 8; ++k)
        weight += k * k * std::pow (10.0, zel::host::HumScenes::harmonicLevels[k - 1] / 10.0);

    const auto snr = std::pow (10.0, snrDbHz / 10.0);
    return std::sqrt (6.0 / (std::pow (juce::MathConstants<double>::twoPi, 2.0) * std::pow (seconds, 3.0) * snr * weight));
}

/** The hum, its fundamental at -30 dBFS, in Gaussian white noise whose density makes the ratio asked for. */
juce::AudioBuffer<float> humInNoise (double seconds, double snrDbHz, int seed)
{
    const auto amplitude = std::pow (10.0, -30.0 / 20.0);
    auto audio = zel::host::HumScenes::hum (1, sampleRate, seconds, -30.0, [] (double) { return toneHz; });
    // The fundamental's power A^2/2 over the noise's per Hz, N0 = 2 sigma^2 / fs.
    const auto noiseDensity = amplitude * amplitude / 2.0 / std::pow (10.0, snrDbHz / 10.0);
    const auto sigma = std::sqrt (noiseDensity * sampleRate / 2.0);
    juce::Random random (seed);

    for (int i = 0; i < audio.getNumSamples(); i += 2)
    {
        // Box-Muller: two Gaussian draws from two uniform ones.
        const auto radius = sigma * std::sqrt (-2.0 * std::log (1.0 - random.nextDouble()));
        const auto angle = juce::MathConstants<double>::twoPi * random.nextDouble();

        for (int j = 0; j < 2 && i + j < audio.getNumSamples(); ++j)
            audio.addSample (0, i + j, static_cast<float> (radius * (j == 0 ? std::cos (angle) : std::sin (angle))));
    }

    return audio;
}

struct Errors
{
    double fundamental = 0.0, track = 0.0; // summed squares
    int found = 0;
};

void analyseOne (const juce::File& file, double seconds, double snrDbHz, int seed, Errors& errors)
{
    {
        zel::host::AudioFileWriter writer (file, zel::host::AudioFileFormat (SF_FORMAT_WAV | SF_FORMAT_FLOAT), sampleRate, 1);
        const auto audio = humInNoise (seconds, snrDbHz, seed);
        writer.write (audio, audio.getNumSamples());
        writer.commit();
    }

    const auto analysis = zel::host::analyze (file, zel::host::SettingLimits(), false, {}).analysis;

    if (! analysis.hum)
        return;

    ++errors.found;
    errors.fundamental += std::pow (analysis.fundamental - toneHz, 2.0);
    double sum = 0.0;

    for (const auto& point : analysis.track)
        sum += std::pow (point.hz - toneHz, 2.0);

    errors.track += sum / static_cast<double> (std::max<size_t> (1, analysis.track.size()));
}

juce::String hz (double value)
{
    return juce::String (value, 5);
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cerr << "usage: mulvo-tracking-accuracy WORK-FOLDER [TABLE.md]\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]);
    folder.createDirectory();
    const auto file = folder.getChildFile ("hum.wav");

    juce::String table;
    table << "| Length | Fundamental over noise in 1 Hz | Found | Fundamental: RMS error | CRB over the length | Track: RMS error | CRB over a point's "
          << juce::String (pointSeconds, 1) << " s |\n";
    table << "|---|---|---|---|---|---|---|\n";

    for (const auto seconds : { 15.0, 30.0, 60.0 })
    {
        for (const auto snrDbHz : { 10.0, 20.0, 30.0, 40.0 })
        {
            Errors errors;

            for (int draw = 0; draw < drawsPerCase; ++draw)
                analyseOne (file, seconds, snrDbHz, 100 + draw, errors);

            juce::String row;
            row << "| " << juce::String (seconds, 0) << " s | " << juce::String (snrDbHz, 0) << " dB | " << errors.found << " of "
                << drawsPerCase << " | ";

            if (errors.found > 0)
                row << hz (std::sqrt (errors.fundamental / errors.found)) << " Hz | " << hz (cramerRaoHz (seconds, snrDbHz)) << " Hz | "
                    << hz (std::sqrt (errors.track / errors.found)) << " Hz | " << hz (cramerRaoHz (pointSeconds, snrDbHz)) << " Hz |\n";
            else
                row << "— | " << hz (cramerRaoHz (seconds, snrDbHz)) << " Hz | — | " << hz (cramerRaoHz (pointSeconds, snrDbHz)) << " Hz |\n";

            table << row;
            std::cout << row << std::flush;
        }
    }

    file.deleteFile();

    if (argc > 2)
        juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]).replaceWithText (table);
    else
        std::cout << "\n"
                  << table;

    return 0;
}
