// The long run: an hour of hum and noise at 48 kHz stereo through one MulvoProcessor with all
// eight stages running and the cuts automated without pause, then a stretch of silence in which
// the filters' memory decays towards nothing. It checks what only a long run shows: the output
// stays finite and bounded, and the filter state never holds a subnormal number (which would cost
// the CPU dearly and means the flush-to-zero guard failed). It prints its figures and exits
// non-zero when a check fails.
//
//     ZelMulvoLongRun [--minutes N] [--silence-minutes N] [--seed N]

#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/HumAndNoise.h"
#include "tests/support/MulvoProcessorTestPeer.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
// Also the size announced to prepareToPlay and the length of the stream buffers, so a larger block
// size has to change all three together, as this constant does.
constexpr int maxBlockSize = 1024;
constexpr double twoPi = 6.283185307179586;

// A cascade of cuts never amplifies a steady signal; twice the input's largest possible peak
// leaves room for the transients of coefficients that change every block, and nothing more.
const double outputBound = 2.0 * HumAndNoise::peakAtUnityGain();

struct Options
{
    double minutes = 60.0;
    double silenceMinutes = 5.0;
    std::uint32_t seed = 1;
};

// Arguments are read in pairs of name and value, on top of the defaults in Options. An option that
// is not given keeps its default.
Options parse (int argc, char** argv)
{
    Options options;

    for (int i = 1; i + 1 < argc; i += 2)
    {
        if (std::strcmp (argv[i], "--minutes") == 0)
            options.minutes = std::atof (argv[i + 1]);
        else if (std::strcmp (argv[i], "--silence-minutes") == 0)
            options.silenceMinutes = std::atof (argv[i + 1]);
        else if (std::strcmp (argv[i], "--seed") == 0)
            options.seed = static_cast<std::uint32_t> (std::atol (argv[i + 1]));
        else
        {
            std::fprintf (stderr, "unknown option %s\n", argv[i]);
            // Exit code 2 marks a wrong command line, apart from the 1 that main returns for a
            // failed check.
            std::exit (2);
        }
    }

    return options;
}

/** Moves freq, depth and width along slow sine sweeps with periods that never line up, so that
    over the hour the cuts visit every combination; set before each block, as host automation
    arrives. */
class Automation
{
public:
    // The parameters belong to the processor's apvts, so the processor must outlive this object.
    // They are looked up once here, which leaves only the value changes to do per block.
    explicit Automation (MulvoProcessor& p)
        : freq (p.apvts.getParameter (Params::ids::freq)),
          depth (p.apvts.getParameter (Params::ids::depth)),
          width (p.apvts.getParameter (Params::ids::q))
    {
        // Harmonics at the top of its range and bypass off are set once and not moved again; the
        // sweeps leave both alone, so the filters stay at work for the whole run.
        p.apvts.getParameter (Params::ids::harmonics)->setValueNotifyingHost (1.0f);
        p.apvts.getParameter (Params::ids::bypass)->setValueNotifyingHost (0.0f);
    }

    void moveTo (double seconds)
    {
        // The periods are distinct primes, so the three sweeps together repeat only after 97 * 61
        // * 37 = 218929 s, about 61 hours, far beyond the default run.
        freq->setValueNotifyingHost (sweep (seconds, 97.0));
        depth->setValueNotifyingHost (sweep (seconds, 61.0));
        width->setValueNotifyingHost (sweep (seconds, 37.0));
    }

private:
    // Shifts the sine from -1..1 to 0..1, the normalised range that setValueNotifyingHost takes.
    // With a period of 97 s the value is 0.5 at 0 s, 1 at 24.25 s and 0 at 72.75 s.
    static float sweep (double seconds, double period)
    {
        return static_cast<float> (0.5 + 0.5 * std::sin (twoPi * seconds / period));
    }

    juce::RangedAudioParameter* freq;
    juce::RangedAudioParameter* depth;
    juce::RangedAudioParameter* width;
};

// Results of one stretch of the run. main keeps separate sets for the audio, the silence and the
// final state, so that each can be reported by itself.
struct Figures
{
    // frames is also the clock of the automation, so it may start above zero; see main.
    std::uint64_t frames = 0, blocks = 0, nonFiniteSamples = 0, stateChecks = 0, subnormalStates = 0, nonFiniteStates = 0, zeroStates = 0;
    // Infinity lets the first non-zero state replace it, and remains in the report if every state
    // was exactly zero.
    double maxInput = 0.0, maxOutput = 0.0, smallestNonZeroState = std::numeric_limits<double>::infinity();
};

/** Looks at every state value of the bank: counts subnormal and non-finite ones. */
void checkFilterState (const MulvoProcessor& processor, Figures& figures)
{
    for (const auto& stage : MulvoProcessorTestPeer::filters (processor))
    {
        for (const auto& section : stage)
        {
            for (auto value : { section.z1, section.z2 })
            {
                figures.subnormalStates += std::fpclassify (value) == FP_SUBNORMAL ? 1u : 0u;
                figures.nonFiniteStates += std::isfinite (value) ? 0u : 1u;
                const auto isZero = std::fpclassify (value) == FP_ZERO;
                figures.zeroStates += isZero ? 1u : 0u;

                // Zeros are left out because a state flushed to zero is the wanted end of a decay
                // and would hide the smallest remaining value. A NaN does not get in either: its
                // comparison is false, so std::min keeps the earlier number.
                if (! isZero)
                    figures.smallestNonZeroState = std::min (figures.smallestNonZeroState, std::abs (value));
            }
        }
    }

    ++figures.stateChecks;
}

double peakOf (const float* samples, int numSamples)
{
    double peak = 0.0;

    // A NaN compares false, so std::max passes over it, while an infinity does become the peak.
    // That is why a bounded peak alone proves nothing and countNonFinite runs beside it.
    for (int i = 0; i < numSamples; ++i)
        peak = std::max (peak, static_cast<double> (std::abs (samples[i])));

    return peak;
}

std::uint64_t countNonFinite (const float* samples, int numSamples)
{
    std::uint64_t count = 0;

    for (int i = 0; i < numSamples; ++i)
        count += std::isfinite (samples[i]) ? 0u : 1u;

    return count;
}

// Sends totalFrames through the processor in blocks of random size and adds what it finds to
// figures. A null signal means silence. Filter state is not reset here, so a second call carries
// on from where the first one left the processor.
void stream (MulvoProcessor& processor, HumAndNoise* signal, std::uint64_t totalFrames,
             std::mt19937& random, Automation& automation, Figures& figures)
{
    std::vector<float> left (maxBlockSize), right (maxBlockSize);
    std::array<float*, 2> channels { left.data(), right.data() };
    juce::MidiBuffer midi;
    std::uniform_int_distribution<int> blockSizes (1, maxBlockSize);
    const auto minuteInFrames = static_cast<std::uint64_t> (60.0 * sampleRate);
    // Counts the frames of this call only, since figures.frames may include those of an earlier
    // stretch.
    std::uint64_t done = 0;

    while (done < totalFrames)
    {
        // The last block is trimmed to what remains: with 300 frames left, a draw of 700 gives
        // 300. The minimum is taken in 64 bits, and the result is at most maxBlockSize, so it fits
        // an int.
        const auto n = static_cast<int> (std::min<std::uint64_t> (static_cast<std::uint64_t> (blockSizes (random)), totalFrames - done));

        if (signal != nullptr)
            signal->render (channels.data(), 2, n);
        else
            std::fill_n (left.data(), n, 0.0f), std::fill_n (right.data(), n, 0.0f);

        // Has to be measured before processBlock, which writes its output over the same samples.
        figures.maxInput = std::max ({ figures.maxInput, peakOf (left.data(), n), peakOf (right.data(), n) });

        // The time of the block's first frame, in audio time and not wall time, so the sweeps do
        // not depend on how fast the machine runs.
        automation.moveTo (static_cast<double> (figures.frames) / sampleRate);
        // Refers to left and right without copying them, so the checks below read the processor's
        // output straight from the vectors.
        juce::AudioBuffer<float> buffer (channels.data(), 2, n);
        processor.processBlock (buffer, midi);

        figures.nonFiniteSamples += countNonFinite (left.data(), n) + countNonFinite (right.data(), n);
        figures.maxOutput = std::max ({ figures.maxOutput, peakOf (left.data(), n), peakOf (right.data(), n) });
        // Done after every block because a subnormal value can decay to zero soon after and would
        // be missed by a check at the end.
        checkFilterState (processor, figures);

        const auto before = figures.frames;
        figures.frames += static_cast<std::uint64_t> (n);
        done += static_cast<std::uint64_t> (n);
        ++figures.blocks;

        // Integer division changes its result only when a block crosses a multiple of ten minutes,
        // 28800000 frames. Going from 28799900 to 28800400 takes it from 0 to 1 and prints one
        // line.
        if (figures.frames / (10 * minuteInFrames) != before / (10 * minuteInFrames))
            std::printf ("  %llu min of audio, max |output| so far %.6f\n",
                         static_cast<unsigned long long> (figures.frames / minuteInFrames), figures.maxOutput);
    }
}
} // namespace

int main (int argc, char** argv)
{
    const auto options = parse (argc, argv);
    const auto audioFrames = static_cast<std::uint64_t> (options.minutes * 60.0 * sampleRate);
    const auto silenceFrames = static_cast<std::uint64_t> (options.silenceMinutes * 60.0 * sampleRate);

    MulvoProcessor processor;
    // The processor needs its sample rate and largest block size before the first processBlock.
    processor.prepareToPlay (sampleRate, maxBlockSize);
    Automation automation (processor);
    HumAndNoise signal (options.seed, sampleRate);
    // Draws the block sizes, so the same seed gives the same sequence of them.
    std::mt19937 random (options.seed);

    std::printf ("long run: %.1f min of hum and noise, then %.1f min of silence, 48 kHz stereo, 8 stages, seed %u\n",
                 options.minutes, options.silenceMinutes, options.seed);

    const auto start = std::chrono::steady_clock::now();
    Figures audio, silence;
    stream (processor, &signal, audioFrames, random, automation, audio);
    // Lets the silence go on from the audio's clock: the sweeps continue without a jump and the
    // progress lines show the total minutes. The frame totals printed below therefore come from
    // audioFrames and silenceFrames and not from figures.
    silence.frames = audio.frames;
    stream (processor, nullptr, silenceFrames, random, automation, silence);
    const auto wallSeconds = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

    // A fresh set, so its counts describe just the state values left after the last block.
    Figures end;
    checkFilterState (processor, end);

    const auto audioSeconds = static_cast<double> (audioFrames + silenceFrames) / sampleRate;
    std::printf ("wall time            %.1f s (%.0f x real time)\n", wallSeconds, audioSeconds / wallSeconds);
    std::printf ("frames               %llu of audio + %llu of silence, in %llu blocks of 1 to %d\n",
                 static_cast<unsigned long long> (audioFrames), static_cast<unsigned long long> (silenceFrames),
                 static_cast<unsigned long long> (audio.blocks + silence.blocks), maxBlockSize);
    std::printf ("max |input|          %.6f\n", audio.maxInput);
    std::printf ("max |output|         %.6f (bound %.6f)\n", std::max (audio.maxOutput, silence.maxOutput), outputBound);
    std::printf ("non-finite samples   %llu\n", static_cast<unsigned long long> (audio.nonFiniteSamples + silence.nonFiniteSamples));
    std::printf ("state checks         %llu, after every block: %llu subnormal, %llu non-finite values\n",
                 static_cast<unsigned long long> (audio.stateChecks + silence.stateChecks),
                 static_cast<unsigned long long> (audio.subnormalStates + silence.subnormalStates),
                 static_cast<unsigned long long> (audio.nonFiniteStates + silence.nonFiniteStates));
    std::printf ("smallest |state|     %g during the audio, %g during the silence (not zero)\n",
                 audio.smallestNonZeroState, silence.smallestNonZeroState);
    std::printf ("state at the end     %llu subnormal, %llu non-finite, %llu exactly zero of 32 values\n",
                 static_cast<unsigned long long> (end.subnormalStates), static_cast<unsigned long long> (end.nonFiniteStates),
                 static_cast<unsigned long long> (end.zeroStates));

    // The counts are unsigned, so a sum of zero means that every part is zero. The non-finite
    // check must stay beside the bound, because peaks skip NaN. An output exactly at the bound
    // passes, and the smallest state is printed but not judged.
    const auto passed = audio.nonFiniteSamples + silence.nonFiniteSamples == 0
                     && std::max (audio.maxOutput, silence.maxOutput) <= outputBound
                     && audio.subnormalStates + silence.subnormalStates + end.subnormalStates == 0
                     && audio.nonFiniteStates + silence.nonFiniteStates + end.nonFiniteStates == 0;

    std::printf ("%s\n", passed ? "long run passed" : "LONG RUN FAILED");
    return passed ? 0 : 1;
}
