// render --auto and --track: settings and automation chosen from the analysis.
#include "HumScenes.h"
#include "ToolTestSupport.h"

#include "audio/AudioFileReader.h"
#include "audio/AudioFileWriter.h"
#include "jobs/RenderJob.h"

#include <sndfile.h>

#include <complex>

namespace zel::host
{
namespace
{
// Every scene here is made, written and measured at this one rate. Neither writeWav nor the two
// measuring helpers take a rate as an argument, so audio made at another rate would be labelled
// and measured wrongly.
constexpr double recordingRate = 48000.0;

// Samples are stored as 32-bit float, so what the tool reads is the scene itself, with no rounding
// to integers that would add noise of its own.
void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio)
{
    AudioFileWriter writer (file, AudioFileFormat (SF_FORMAT_WAV | SF_FORMAT_FLOAT), recordingRate, audio.getNumChannels());
    writer.write (audio, audio.getNumSamples());
    writer.commit();
}

// The frame count is narrowed to int because an AudioBuffer counts its samples in int. The longest
// file here, 60 s at 48 kHz, has 2,880,000 frames, far inside that range.
juce::AudioBuffer<float> readAll (const juce::File& file)
{
    AudioFileReader reader (file);
    juce::AudioBuffer<float> audio (reader.getFacts().numChannels, static_cast<int> (reader.getFacts().numFrames));
    reader.readNext (audio, audio.getNumSamples());
    return audio;
}

/** The mean level of harmonics 1 to 8 along a known path, after the first two seconds: each
    harmonic is turned down to 0 Hz along the path and averaged over 2-second blocks; the
    blocks' powers are averaged, and the harmonics' levels in dB. */
double meanHumAlong (const juce::AudioBuffer<float>& audio, const std::function<double (double)>& path)
{
    // One block is 96,000 samples. The first block is taken off the count because it is not
    // measured: 60 s hold 30 blocks, so 29 are averaged. The audio must last at least 4 s, or
    // numBlocks is 0 and the division below has no meaning. Only channel 0 is read.
    const auto blockLength = static_cast<int> (2.0 * recordingRate);
    const auto numBlocks = audio.getNumSamples() / blockLength - 1;
    double total = 0.0;

    for (int k = 1; k <= 8; ++k)
    {
        double phase = 0.0, power = 0.0;
        std::complex<double> sum;

        // The loop covers the skipped block too, so that the phase is already integrated along the
        // path when measuring starts at sample blockLength.
        for (int i = 0; i < (numBlocks + 1) * blockLength; ++i)
        {
            if (i >= blockLength)
                sum += std::polar (1.0, -k * phase) * static_cast<double> (audio.getSample (0, i));

            // At the last sample of a block, 2 * sum / N is the complex amplitude of the harmonic,
            // so its squared magnitude is the peak amplitude squared: a sine of amplitude 0.01
            // reads -40 dB. Adding powers rather than amplitudes keeps blocks from cancelling when
            // their phases differ. The sum then starts afresh.
            if (i >= blockLength && (i + 1) % blockLength == 0)
            {
                power += std::norm (2.0 * sum / static_cast<double> (blockLength));
                sum = {};
            }

            // The phase advances after the sample is used, by the path's frequency at that sample.
            // Wrapping it at 2 pi does not disturb the harmonics, because k is whole and k * 2 pi
            // is again a full number of turns.
            phase = std::fmod (phase + juce::MathConstants<double>::twoPi * path (i / recordingRate) / recordingRate, juce::MathConstants<double>::twoPi);
        }

        total += 10.0 * std::log10 (power / numBlocks);
    }

    return total / 8.0;
}

/** Energy above 10 kHz in dB: an eighth-order Butterworth-like high-pass, then the mean square. */
double energyAbove10kHz (juce::AudioBuffer<float> audio)
{
    // The buffer comes in by value because the filters work in place; the caller's audio stays as
    // it was. The energy of all channels is added up and divided by samples times channels, so the
    // result does not grow with length or channel count.
    double energy = 0.0;

    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        // Four second-order sections in a row make the eighth order; the Q values are those of the
        // Butterworth pole pairs. Each section and channel gets a new filter, so no state carries
        // over from one to the next.
        for (const auto q : { 0.5098, 0.6013, 0.9000, 2.5629 })
        {
            juce::IIRFilter filter;
            filter.setCoefficients (juce::IIRCoefficients::makeHighPass (recordingRate, 10000.0, q));
            filter.processSamples (audio.getWritePointer (ch), audio.getNumSamples());
        }

        for (int i = 0; i < audio.getNumSamples(); ++i)
            energy += static_cast<double> (audio.getSample (ch, i)) * audio.getSample (ch, i);
    }

    return 10.0 * std::log10 (energy / (audio.getNumSamples() * audio.getNumChannels()));
}
} // namespace

using AutomaticRender = ScratchFolder;

// Renders two files with the same job: one with hum, where each harmonic that is found and reached
// must fall by 20 dB, and one without, which must come out byte for byte the same.
TEST_F (AutomaticRender, CutsEveryHarmonicFoundByTwentyDecibelsAndLeavesAHumFreeFileAsItIs)
{
    auto hummy = HumScenes::pinkNoise (2, recordingRate, 10.0, -40.0, 11);
    HumScenes::mixInto (hummy, HumScenes::hum (2, recordingRate, 10.0, -35.0, [] (double) { return 59.6; }));
    writeWav (file ("hummy.wav"), hummy);

    auto music = HumScenes::bassLine (2, recordingRate, 10.0, -20.0, 5);
    HumScenes::mixInto (music, HumScenes::pinkNoise (2, recordingRate, 10.0, -70.0, 5));
    writeWav (file ("music.wav"), music);

    RenderJob job;
    job.plugin = builtPlugin();
    job.automatic = true;
    job.input = file ("hummy.wav");
    job.output = file ("hummy-clean.wav");
    const auto cleaned = render (job);

    ASSERT_TRUE (cleaned.analysis.hum);
    // This comparison allows a difference of a few units in the last place only, so the suggestion
    // has to be 59.6 itself; 59.601 would fail.
    EXPECT_DOUBLE_EQ (cleaned.suggestion.freq, 59.6);
    ASSERT_FALSE (cleaned.hum.rows.empty());

    // Harmonics found above the last one the cut reaches are passed over, since nothing is meant
    // to lower them. Rows start at harmonic 1 without gaps, so harmonic n is at index n - 1.
    for (const auto number : cleaned.analysis.presentHarmonics())
    {
        if (number > cleaned.suggestion.harmonics)
            continue;

        const auto& row = cleaned.hum.rows[static_cast<size_t> (number - 1)];
        EXPECT_GE (row.beforeDb - row.afterDb, 20.0) << "harmonic " << number;
    }

    std::cout << "[ measured ] --auto chose " << cleaned.suggestion.describe() << "\n";

    // The plug-in and the automatic flag stay set from the first render; only the file names
    // change.
    job.input = file ("music.wav");
    job.output = file ("music-clean.wav");
    const auto untouched = render (job);

    EXPECT_FALSE (untouched.analysis.hum);
    EXPECT_TRUE (untouched.leftAsItIs);
    // Whole files are compared, header included, so even a rewrite with equal samples but another
    // header would fail.
    EXPECT_EQ (bytesOf (job.output), bytesOf (job.input));
}

TEST_F (AutomaticRender, CutsOnlyAsDeepAsTheStrongestHarmonicNeedsAndOnlyAsWideAsItsDriftNeeds)
{
    struct Case
    {
        const char* name;
        double humDb;
        std::function<double (double)> path;
        bool steady; // the narrowest, shallowest cut that reaches it does
    };

    // The second path climbs from 59.5 to 60.5 Hz over the 10 s, so any fixed centre is off the
    // hum for most of the file.
    const Case cases[] = {
        { "faint steady hum", -55.0, [] (double) { return 50.0; }, true },
        { "hum drifting 0.1 Hz/s", -50.0, [] (double t) { return 59.5 + 0.1 * t; }, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto audio = HumScenes::pinkNoise (1, recordingRate, 10.0, -40.0, 17);
        HumScenes::mixInto (audio, HumScenes::hum (1, recordingRate, 10.0, c.humDb, c.path));
        writeWav (file ("hummy.wav"), audio);

        RenderJob job;
        job.plugin = builtPlugin();
        job.automatic = true;
        job.input = file ("hummy.wav");
        job.output = file ("clean.wav");
        const auto result = render (job);
        ASSERT_TRUE (result.analysis.hum) << result.analysis.reason;
        const auto& chosen = result.suggestion;

        // The harmonic that needs the deepest cut: the most prominent one the cut reaches.
        HarmonicFinding strongest;

        // Only harmonics that are present and within the chosen count compete. A stronger one
        // above the last cut would ask for a depth that the cut could not apply to it.
        for (const auto& h : result.analysis.harmonics)
            if (h.present && h.number <= chosen.harmonics && h.prominenceDb > strongest.prominenceDb)
                strongest = h;

        // The depth has to bring the harmonic down by its prominence and then by the margin below
        // the floor. Staying under 45 dB keeps the need clear of the parameter's top of 48, where
        // the depth would be held at the limit and the checks below would say nothing.
        const auto needed = strongest.prominenceDb + SuggestedSettings::marginBelowFloorDb;
        ASSERT_LT (needed, 45.0) << "the case must leave the depth a choice";

        if (c.steady)
        {
            // Centred on the hum, the cut is as deep there as its depth: no deeper than needed.
            EXPECT_NEAR (chosen.depth, needed, 0.15);
            EXPECT_DOUBLE_EQ (chosen.q, 40.0);
            const auto& row = result.hum.rows[static_cast<size_t> (strongest.number - 1)];
            // The fall asked for is the prominence less 1 dB, not the full depth: a harmonic 20 dB
            // over its floor must drop by at least 19 dB.
            EXPECT_GE (row.beforeDb - row.afterDb, strongest.prominenceDb - 1.0) << "harmonic " << strongest.number;
        }
        else
        {
            // Off its centre the cut is shallower: it reaches the ends of the drift by cutting
            // deeper or wider than a steady hum needs, never both to the limit.
            EXPECT_GT (chosen.depth, needed + 0.5);
            // Depth and Q must both stay strictly inside these limits, which is how the test sees
            // that neither was simply pushed to its end.
            EXPECT_LT (chosen.depth, 48.0);
            EXPECT_GT (chosen.q, 5.0);
        }

        // What it costs, in the band from half the fundamental to half a harmonic above the last cut.
        EXPECT_NEAR (chosen.cost.fromHz, 0.5 * chosen.freq, 1.0e-9);
        // With freq 50 and six harmonics, for example, the band runs from 25 to 325 Hz. The width
        // said to be cut must then lie between 0 and 300 Hz, both ends excluded.
        EXPECT_NEAR (chosen.cost.toHz, (chosen.harmonics + 0.5) * chosen.freq, 1.0e-9);
        EXPECT_GT (chosen.cost.cutHz, 0.0);
        EXPECT_LT (chosen.cost.cutHz, chosen.cost.toHz - chosen.cost.fromHz);
        EXPECT_LT (chosen.cost.meanGainDb, 0.0);
        EXPECT_TRUE (chosen.describeCost().contains (juce::String (chosen.cost.cutHz, 1) + " of the"));

        std::cout << "[ measured ] " << c.name << ": strongest reachable harmonic " << strongest.number << ", "
                  << juce::String (strongest.prominenceDb, 1) << " dB over its floor; chose " << chosen.describe() << "; "
                  << chosen.describeCost() << "\n";
    }
}

TEST_F (AutomaticRender, FollowingADriftingHumLeavesLessOfItThanAFixedCutAndNoClicks)
{
    // The hum goes from 49 Hz at the start to 51 Hz at 60 s and crosses 50.0 at 30 s, so the fixed
    // cut sits in the middle of the sweep, the fairest place for it.
    const auto sweep = [] (double t) { return 49.0 + 2.0 * t / 60.0; };
    auto audio = HumScenes::pinkNoise (1, recordingRate, 60.0, -40.0, 21);
    HumScenes::mixInto (audio, HumScenes::hum (1, recordingRate, 60.0, -30.0, sweep));
    writeWav (file ("drift.wav"), audio);

    // What --auto --track chooses, against the same settings with freq held at 50.0 Hz.
    RenderJob job;
    job.plugin = builtPlugin();
    job.input = file ("drift.wav");
    job.output = file ("followed.wav");
    job.automatic = true;
    job.following = true;
    const auto followed = render (job);
    ASSERT_TRUE (followed.analysis.hum);

    job.output = file ("fixed.wav");
    // Both flags go off so that the second render takes its settings from the assignments. They
    // repeat the first render's harmonics, depth and Q, which leaves freq as the difference
    // between the two: held here, moved there.
    job.automatic = job.following = false;
    job.settings.assignments = { { "harmonics", static_cast<double> (followed.suggestion.harmonics) },
                                 { "depth", followed.suggestion.depth },
                                 { "q", followed.suggestion.q },
                                 { "freq", 50.0 } };
    render (job);

    // All three levels are measured along the sweep that made the hum, not along the path the
    // analysis found, so an error in that path shows up as hum left over.
    const auto before = meanHumAlong (audio, sweep);
    const auto leftFollowed = meanHumAlong (readAll (file ("followed.wav")), sweep);
    const auto leftFixed = meanHumAlong (readAll (file ("fixed.wav")), sweep);
    const auto highFollowed = energyAbove10kHz (readAll (file ("followed.wav")));
    const auto highFixed = energyAbove10kHz (readAll (file ("fixed.wav")));

    EXPECT_GE (leftFixed - leftFollowed, 10.0);
    // A click spreads over the whole spectrum, so it would raise the energy above 10 kHz, where
    // the hum's eight harmonics do not reach. The bound is one-sided: the followed render may be
    // quieter than the fixed one.
    EXPECT_LT (highFollowed - highFixed, 1.0);
    EXPECT_GT (followed.automationMoves, 10);

    std::cout << "[ measured ] drift 49 -> 51 Hz over 60 s: mean hum over harmonics 1-8 " << juce::String (before, 1)
              << " dB; left " << juce::String (leftFixed, 1) << " dB with freq fixed at 50.0, "
              << juce::String (leftFollowed, 1) << " dB followed (" << juce::String (leftFixed - leftFollowed, 1)
              << " dB less, freq moved " << followed.automationMoves << " times); above 10 kHz "
              << juce::String (highFixed, 2) << " dB fixed, " << juce::String (highFollowed, 2) << " dB followed ("
              << juce::String (highFollowed - highFixed, 3) << " dB); settings " << followed.suggestion.describe() << "\n";
}
} // namespace zel::host
