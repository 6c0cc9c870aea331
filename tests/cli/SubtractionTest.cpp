// render --subtract: the tool's own hum subtraction, through the real executable.
#include "HumScenes.h"
#include "ToolTestSupport.h"

#include "../support/WavFixture.h"
#include "analysis/FollowedHarmonicLevels.h"

#include <cstring>

namespace zel::host
{
namespace
{
constexpr double seconds = 12.0;

void writeWav (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, bool floatingPoint)
{
    WavFixture wav;
    wav.formatTag = floatingPoint ? 3 : 1;
    wav.bitsPerSample = floatingPoint ? 32 : 24;
    wav.sampleRate = sampleRate;
    wav.write (file, audio);
}

juce::AudioBuffer<float> minus (juce::AudioBuffer<float> a, const juce::AudioBuffer<float>& b)
{
    for (int ch = 0; ch < a.getNumChannels(); ++ch)
        a.addFrom (ch, 0, b, ch, 0, a.getNumSamples(), -1.0f);

    return a;
}

/** The power of harmonics 1 to 8 that keeps to the hum's known phase, in dB: the hum a
    listener hears, whatever else sounds near it. */
double humAlong (const juce::AudioBuffer<float>& audio, double sampleRate, const std::function<double (double)>& path)
{
    FollowedHarmonicLevels levels (sampleRate, path, 8, audio.getNumChannels(), 0, audio.getNumSamples());
    levels.add (audio, audio.getNumSamples(), 0);
    double power = 0.0;

    for (auto db : levels.levelsInDecibels())
        power += std::pow (10.0, db / 10.0);

    return 10.0 * std::log10 (power);
}

class SubtractionTest : public ScratchFolder
{
protected:
    juce::AudioBuffer<float> subtract (const juce::AudioBuffer<float>& hummy, double sampleRate, bool floatingPoint = true)
    {
        writeWav (file ("in.wav"), hummy, sampleRate, floatingPoint);
        const auto run = runTool (folder, { "render", "in.wav", "out.wav", "--subtract" });
        EXPECT_EQ (run.exitCode, 0) << run.err;
        return readWav (file ("out.wav"));
    }
};

struct HumCase
{
    const char* name;
    double sampleRate;
    std::function<double (double)> path;
    bool music;    // pink noise under the hum; without it the hum sounds alone, in a 24-bit file
    double hitsDb; // loud bursts every 0.45 s over the music, like drum hits; 0 for none
    double leastReductionDb;
};

/** Bursts of pink noise 80 ms long every 0.45 s: every half-second window holds one. */
juce::AudioBuffer<float> hits (double sampleRate, double rmsDb)
{
    auto bursts = HumScenes::pinkNoise (2, sampleRate, seconds, rmsDb, 6);
    std::vector<std::pair<double, double>> stretches;

    for (double t = 0.2; t < seconds; t += 0.45)
        stretches.emplace_back (t, t + 0.08);

    HumScenes::keepOnly (bursts, sampleRate, stretches);
    return bursts;
}

TEST_F (SubtractionTest, TakesSteadyAndDriftingHumOutOfMusic)
{
    const HumCase cases[] = {
        // A little under what it takes (43, 42, 35 and 82 dB), so that a fault shows and noise does not;
        // under the hits, weighing every moment of a window alike would reach only 26 dB.
        { "steady 50 Hz at 44.1 kHz", 44100.0, [] (double) { return 50.0; }, true, 0.0, 36.0 },
        { "0.1 Hz/s drift at 48 kHz", 48000.0, [] (double t) { return 49.4 + 0.1 * t; }, true, 0.0, 26.0 },
        { "steady 60 Hz under loud hits at 48 kHz", 48000.0, [] (double) { return 60.0; }, true, -10.0, 28.0 },
        // Alone, the harmonics the hum lacks hold only its rounding to 24 bits, as steady as the hum
        // and clear of a floor as low; the clear fundamental must still steer the fit (4 dB when
        // they did).
        { "steady 50 Hz alone at 44.1 kHz", 44100.0, [] (double) { return 50.0; }, false, 0.0, 60.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto music = HumScenes::pinkNoise (2, c.sampleRate, seconds, -40.0, 5);

        if (! c.music)
            music.clear();

        if (c.hitsDb < 0.0)
            HumScenes::mixInto (music, hits (c.sampleRate, c.hitsDb));

        const auto hum = HumScenes::hum (2, c.sampleRate, seconds, -30.0, c.path);
        auto hummy = music;
        HumScenes::mixInto (hummy, hum);

        const auto left = minus (subtract (hummy, c.sampleRate, c.music), music);
        const auto reduction = humAlong (hum, c.sampleRate, c.path) - humAlong (left, c.sampleRate, c.path);
        EXPECT_GE (reduction, c.leastReductionDb);
    }
}

TEST_F (SubtractionTest, LeavesABassNoteOnAHarmonic)
{
    // Plucked notes exactly on the hum's second harmonic, each with a phase of its own: the
    // hum goes, the notes stay.
    constexpr double rate = 48000.0;
    const auto steady = [] (double) { return 50.0; };
    auto music = HumScenes::pinkNoise (1, rate, seconds, -40.0, 9);
    juce::AudioBuffer<float> notes (1, music.getNumSamples());
    notes.clear();

    for (int note = 0; note < 5; ++note)
        for (int i = 0; i < static_cast<int> (1.2 * rate); ++i)
        {
            const auto t = i / rate;
            const auto start = static_cast<int> ((1.0 + 2.0 * note) * rate);
            notes.setSample (0, start + i, static_cast<float> (0.1 * std::exp (-t / 0.4) * std::sin (juce::MathConstants<double>::twoPi * 100.0 * t + note)));
        }

    HumScenes::mixInto (music, notes);
    auto hummy = music;
    HumScenes::mixInto (hummy, HumScenes::hum (1, rate, seconds, -35.0, steady));

    const auto error = minus (subtract (hummy, rate), music);
    const auto errorDb = juce::Decibels::gainToDecibels (error.getRMSLevel (0, 0, error.getNumSamples()));
    const auto notesDb = juce::Decibels::gainToDecibels (notes.getRMSLevel (0, 0, notes.getNumSamples()));
    EXPECT_LT (errorDb, notesDb - 25.0) << "the notes lost more than a trace";
}

TEST_F (SubtractionTest, LeavesTheStretchesWithoutHumAsTheyCame)
{
    // Hum switched on for the middle 12 s of 30, music throughout: well away from where the
    // hum starts and stops (analysis places those to within 1.5 s, the model reaches 1.5 s
    // beyond, and fades out over a window), the samples come out as they went in.
    constexpr double rate = 48000.0, length = 30.0, on = 9.0, off = 21.0, margin = 4.0;
    const auto music = HumScenes::pinkNoise (2, rate, length, -30.0, 11);
    auto hum = HumScenes::hum (2, rate, length, -30.0, [] (double) { return 50.0; });
    HumScenes::keepOnly (hum, rate, { { on, off } });
    auto hummy = music;
    HumScenes::mixInto (hummy, hum);

    const auto cleaned = subtract (hummy, rate);
    ASSERT_EQ (cleaned.getNumSamples(), hummy.getNumSamples());

    const auto unchangedWithin = [&] (double from, double to) {
        const auto start = static_cast<int> (from * rate);
        const auto bytes = static_cast<size_t> (static_cast<int> (to * rate) - start) * sizeof (float);

        for (int ch = 0; ch < hummy.getNumChannels(); ++ch)
            if (std::memcmp (cleaned.getReadPointer (ch, start), hummy.getReadPointer (ch, start), bytes) != 0)
                return false;

        return true;
    };

    EXPECT_TRUE (unchangedWithin (0.0, on - margin)) << "before the hum";
    EXPECT_TRUE (unchangedWithin (off + margin, length)) << "after the hum";

    const auto steady = [] (double) { return 50.0; };
    const auto left = minus (cleaned, music);
    // The hum itself still goes, if less than a steady hum does (about 27 dB): near where it
    // starts and stops, the model's eight seconds either side straddle hum and no hum.
    EXPECT_GE (humAlong (hum, rate, steady) - humAlong (left, rate, steady), 15.0) << "the hum itself";
}

TEST_F (SubtractionTest, KeepsAChangeInTheHumWhereItHappened)
{
    // Halfway, another device on the same mains switches on: the hum rises 4 dB and turns half a
    // cycle. Away from the change, each side steady for longer than a neighbourhood spans, each
    // is taken out as a steady hum is; the model must not carry one side's hum into the other
    // (averaged across the change, it took 2 dB off one side and added 2 to the other).
    constexpr double rate = 48000.0, length = 40.0, change = 20.0, margin = 9.0;
    const auto steady = [] (double) { return 50.0; };
    const auto music = HumScenes::pinkNoise (2, rate, length, -40.0, 13);
    auto hum = HumScenes::hum (2, rate, length, -30.0, steady);
    auto before = hum;
    before.applyGain (-1.6f);
    HumScenes::keepOnly (before, rate, { { 0.0, change } });
    HumScenes::mixInto (hum, before);
    auto hummy = music;
    HumScenes::mixInto (hummy, hum);

    const auto left = minus (subtract (hummy, rate), music);
    const auto within = [rate] (const juce::AudioBuffer<float>& audio, double from, double to) {
        const auto start = static_cast<int> (from * rate), count = static_cast<int> ((to - from) * rate);
        juce::AudioBuffer<float> part (audio.getNumChannels(), count);

        for (int ch = 0; ch < audio.getNumChannels(); ++ch)
            part.copyFrom (ch, 0, audio, ch, start, count);

        return part;
    };

    for (const auto& [from, to] : { std::pair { 0.0, change - margin }, std::pair { change + margin, length } })
    {
        const auto reduction = humAlong (within (hum, from, to), rate, steady) - humAlong (within (left, from, to), rate, steady);
        EXPECT_GE (reduction, 30.0) << from << " s to " << to << " s";
    }
}

TEST_F (SubtractionTest, CopiesAFileWithoutHumByteForByte)
{
    auto music = HumScenes::pinkNoise (2, 44100.0, 8.0, -24.0, 2);
    HumScenes::mixInto (music, HumScenes::bassLine (2, 44100.0, 8.0, -12.0, 4));
    writeWav (file ("in.wav"), music, 44100.0, true);

    const auto run = runTool (folder, { "render", "in.wav", "out.wav", "--subtract" });
    ASSERT_EQ (run.exitCode, 0) << run.err;
    EXPECT_TRUE (run.out.contains ("left as it is")) << run.out;
    EXPECT_EQ (bytesOf (file ("out.wav")), bytesOf (file ("in.wav")));
}

TEST_F (SubtractionTest, GivesTheSameBytesAloneAndInABatchOfAnyWidth)
{
    for (int i = 0; i < 3; ++i)
    {
        auto hummy = HumScenes::pinkNoise (2, 48000.0, 6.0, -26.0, 20 + i);
        HumScenes::mixInto (hummy, HumScenes::hum (2, 48000.0, 6.0, -30.0, [i] (double t) { return 49.8 + 0.1 * i + 0.02 * t; }));
        writeWav (file ("in" + juce::String (i) + ".wav"), hummy, 48000.0, true);
    }

    const juce::StringArray inputs { "in0.wav", "in1.wav", "in2.wav" };
    juce::StringArray one { "render" }, three { "render" };
    one.addArray (inputs);
    three.addArray (inputs);
    one.addArray ({ "--out-dir", "one", "--jobs", "1", "--subtract" });
    three.addArray ({ "--out-dir", "three", "--jobs", "3", "--subtract" });

    folder.getChildFile ("one").createDirectory();
    folder.getChildFile ("three").createDirectory();
    ASSERT_EQ (runTool (folder, one).exitCode, 0);
    ASSERT_EQ (runTool (folder, three).exitCode, 0);
    ASSERT_EQ (runTool (folder, { "render", "in1.wav", "alone.wav", "--subtract" }).exitCode, 0);

    for (const auto& name : inputs)
        EXPECT_EQ (bytesOf (folder.getChildFile ("one").getChildFile (name)), bytesOf (folder.getChildFile ("three").getChildFile (name))) << name;

    EXPECT_EQ (bytesOf (file ("alone.wav")), bytesOf (folder.getChildFile ("one").getChildFile ("in1.wav")));
}
} // namespace
} // namespace zel::host
