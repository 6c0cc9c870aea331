// The subtraction's measuring windows, in process: a hum of known amplitudes and phases,
// measured at the lowered rate, must come out as it went in.
#include "subtraction/HarmonicWindowFit.h"

#include <gtest/gtest.h>

namespace zel::host
{
namespace
{

struct FitCase
{
    const char* name;
    double sampleRate;
    std::function<double (double)> path;
    double aboveHz; // a loud tone far above the hum, which the low-pass must keep out; 0 for none
};

// Each harmonic gets its own size and phase, so one mistaken for another cannot pass: harmonic 1
// is 0.01 at 0.9 rad, harmonic 2 is 0.005 at 3.6 rad.
std::complex<double> amplitudeOf (int k)
{
    return std::polar (0.01 / k, 0.9 * k * k);
}

TEST (HarmonicWindowFit, MeasuresEachHarmonicAsItWentIn)
{
    const FitCase cases[] = {
        { "steady 50 Hz at 48 kHz", 48000.0, [] (double) { return 50.0; }, 0.0 },
        { "0.1 Hz/s drift at 44.1 kHz", 44100.0, [] (double t) { return 59.5 + 0.1 * t; }, 0.0 },
        { "steady 60 Hz at 96 kHz, a loud tone at 11 kHz", 96000.0, [] (double) { return 60.0; }, 11000.0 },
        { "50 Hz at 4 kHz, where the rate is not lowered", 4000.0, [] (double) { return 50.0; }, 0.0 },
    };
    const std::vector<int> harmonics { 1, 2, 3, 5, 8, 13, 20 };
    constexpr double lengthSeconds = 4.0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<int> below;

        // 61 Hz lies above the highest point of every path, so k * 61 bounds where harmonic k can
        // be. At 4 kHz the limit is 1800 Hz and harmonic 20 counts as 1220 Hz, so it still fits.
        for (auto k : harmonics)
            if (k * 61.0 < 0.45 * c.sampleRate)
                below.push_back (k);

        const auto highestHz = below.back() * 61.0;
        const auto decimation = HarmonicWindowFit::decimationFor (c.sampleRate, highestHz);
        // About a quarter of a second, rounded to a whole number of rotor blocks at the lowered
        // rate.
        const auto hop = juce::roundToInt (0.25 * c.sampleRate / (HarmonicRotors::blockLength * decimation)) * HarmonicRotors::blockLength * decimation;
        const auto numFrames = static_cast<int> (lengthSeconds * c.sampleRate);

        // The same phase the fit follows: the path's frequency integrated block by block.
        HarmonicRotors rotors (c.sampleRate, c.path, { 1 });
        juce::AudioBuffer<float> audio (1, numFrames);

        for (int start = 0; start < numFrames; start += HarmonicRotors::blockLength)
        {
            // Each call moves on by one block, so it must come exactly once before that block is
            // read. The inner loop stops at numFrames because the last block may be cut short.
            rotors.next();

            for (int n = 0; n < HarmonicRotors::blockLength && start + n < numFrames; ++n)
            {
                const std::complex<double> fundamental (rotors.realOf (0)[n], rotors.imagOf (0)[n]);
                // Multiplying by the fundamental once per pass makes this its k-th power, which
                // turns k times as fast. The loop therefore has to step through every k, including
                // those that add nothing.
                auto phasor = fundamental;
                double x = c.aboveHz > 0.0 ? 0.5 * std::sin (juce::MathConstants<double>::twoPi * c.aboveHz * (start + n) / c.sampleRate) : 0.0;

                for (int k = 1; k <= harmonics.back(); ++k, phasor *= fundamental)
                    if (std::find (below.begin(), below.end(), k) != below.end())
                        x += (amplitudeOf (k) * phasor).real();

                audio.setSample (0, start + n, static_cast<float> (x));
            }
        }

        HarmonicWindowFit fit (c.sampleRate, c.path, below, 1, hop, numFrames, highestHz);

        // In uneven pieces, as a file is read.
        for (int position = 0, piece = 1000; position < numFrames; position += piece, piece = piece * 3 % 7919 + 500)
        {
            // The pieces run 1000, 3500, 3081, 1824 and so on, out of step with the hop; the last
            // is shortened to what is left.
            const auto length = juce::jmin (piece, numFrames - position);
            juce::AudioBuffer<float> part (1, length);
            part.copyFrom (0, 0, audio, 0, position, length);
            fit.add (part, length);
        }

        const auto windows = fit.finish();

        // The first and last windows are left out, and so is any whose following hop would end
        // past the audio, since they are not filled on both sides.
        for (int w = 1; w + 1 < windows.numWindows && (w + 1) * hop <= numFrames; ++w)
            for (size_t i = 0; i < below.size(); ++i)
            {
                const auto wanted = amplitudeOf (below[i]);
                // The error is relative to the harmonic's own size and covers phase as well as
                // level: harmonic 20, at 0.0005, may be off by 1.5e-7.
                EXPECT_LT (std::abs (windows.at (w, 0, static_cast<int> (i)) - wanted), 3.0e-4 * std::abs (wanted))
                    << "window " << w << ", harmonic " << below[i];
            }
    }
}
} // namespace
} // namespace zel::host
