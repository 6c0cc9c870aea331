/*
 * Times the processor's processBlock per kernel, channel count, stage count and block size beside
 * reference cascades, and separately a block of no frames and the filter design alone. main first
 * proves that the bit-exact reference loops agree with the processor, then registers the kernels
 * this machine can run and passes the results to RatioTable. The variants that filter audio share
 * runBlocks, so they carry the same copying cost and report their block length alike. Benchmark
 * names and argument labels double as RatioTable's lookup keys, so a rename here needs the same
 * change there.
 */
#include "BenchmarkAudio.h"
#include "RatioTable.h"
#include "ReferenceCascades.h"
#include "TightestAvx2Loop.h"
#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/ProcessorState.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
constexpr auto sampleRate = BenchmarkAudio::sampleRate;

const BenchmarkAudio& sharedAudio()
{
    // Rendered on the first call, which main's bit check makes before anything is timed.
    static const BenchmarkAudio audio;
    return audio;
}

/** Every variant pays the same copy of the next block into its buffer, then filters it. */
template <typename Filter>
void runBlocks (benchmark::State& state, int numChannels, int blockSize, Filter&& filter)
{
    // A private copy, because copyNextBlock moves the read position: each run starts at frame 0
    // and the shared audio stays const. Copying the two channels happens outside the timed loop.
    auto audio = sharedAudio();
    juce::AudioBuffer<float> buffer (numChannels, blockSize);

    for (auto _ : state)
    {
        // The filters work in place, so without a fresh block each iteration would filter its own
        // output again and the hum would fade from the input.
        audio.copyNextBlock (buffer.getArrayOfWritePointers(), blockSize, numChannels);
        filter (buffer);
        // Together these make the compiler treat the samples as read, so it cannot drop the
        // filter's writes as unused.
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    // RatioTable divides the time of an iteration by this counter to get ns per frame; a benchmark
    // without it appears only in the per-block figures.
    state.counters["frames"] = blockSize;
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void prepare (MulvoProcessor& processor, int numChannels, int stages, int blockSize)
{
    const auto layout = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    // Input and output get the same layout, and before prepareToPlay, which has to prepare for the
    // channel count that will be played.
    processor.setBusesLayout ({ { layout }, { layout } });
    processor.prepareToPlay (sampleRate, blockSize);
    ProcessorState::setRaw (processor, Params::ids::harmonics, static_cast<float> (stages));
}

/** processBlock with the given kernel. Automated, the frequency moves by a hundredth of a hertz
    every block, so every block designs. */
void processBlock (benchmark::State& state, CascadeKernel kernel, int numChannels, bool automated)
{
    // Argument 0 is the stage count and argument 1 the block size, in the order of the ArgNames
    // given at registration.
    const auto blockSize = static_cast<int> (state.range (1));
    MulvoProcessor processor (kernel);
    prepare (processor, numChannels, static_cast<int> (state.range (0)), blockSize);
    auto* freq = processor.apvts.getRawParameterValue (Params::ids::freq);
    juce::MidiBuffer midi;
    auto block = 0;

    runBlocks (state, numChannels, blockSize, [&] (auto& buffer) {
        // The value alternates instead of drifting: block 1 gets 50.01 Hz, block 2 gets 50.0 Hz,
        // so each block differs from the one before while the cuts stay practically in place.
        if (automated)
            freq->store ((++block & 1) != 0 ? 50.01f : 50.0f);

        processor.processBlock (buffer, midi);
    });
}

// The block size is argument 0 here, as the references have a fixed stage count. This cascade
// designs its coefficients inside process, so its time includes one design per block, unlike the
// loops below.
void juceDspCascade (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    JuceDspCascade cascade (sampleRate, blockSize);

    runBlocks (state, 2, blockSize, [&] (auto& buffer) { cascade.process (buffer); });
}

void tightestLoop (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    // The loop's scratch frames are sized here, so process must not get more than blockSize
    // frames, and it steps by four: 32, 512 and 4096 all fit.
    TightestLoop loop (sampleRate, blockSize);

    runBlocks (state, 2, blockSize, [&] (auto& buffer) { loop.process (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize); });
}

// Registered at run time behind canRun, not by the BENCHMARK macro, since its instructions would
// fault on a CPU without AVX2.
void tightestAvx2Loop (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    TightestAvx2Loop loop (designEightCuts (sampleRate));

    runBlocks (state, 2, blockSize, [&] (auto& buffer) { loop.process (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize); });
}

void plainScalarLoop (benchmark::State& state)
{
    const auto blockSize = static_cast<int> (state.range (0));
    PlainScalarLoop loop (sampleRate);

    runBlocks (state, 2, blockSize, [&] (auto& buffer) { loop.process (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize); });
}

/** The fixed cost of a block through the real path, parameters unchanged: the peaks, the
    floating-point mode, the check that the design still holds. */
void emptyBlock (benchmark::State& state)
{
    MulvoProcessor processor;
    prepare (processor, 2, 8, 32);
    // Two channels of zero frames leave processBlock no samples to filter. runBlocks is avoided
    // because its copy and its frames counter would make no sense here.
    juce::AudioBuffer<float> buffer (2, 0);
    juce::MidiBuffer midi;

    for (auto _ : state)
        processor.processBlock (buffer, midi);
}

/** The design alone: one decimal power and eight sine-and-cosine pairs. */
void designEightStages (benchmark::State& state)
{
    FilterBank bank {};
    auto freq = 50.0, depth = 24.0, q = 20.0;

    for (auto _ : state)
    {
        // Marks the inputs as possibly changed, so the compiler can neither fold the design into
        // constants nor move it out of the loop.
        benchmark::DoNotOptimize (freq);
        benchmark::DoNotOptimize (depth);
        benchmark::DoNotOptimize (q);
        const auto A = HumFilterDesign::cutAmplitude (depth);

        for (size_t s = 0; s < bank.size(); ++s)
        {
            // Stage s cuts harmonic s + 1: 50 Hz for s = 0 up to 400 Hz for s = 7. The second
            // channel copies the coefficients instead of designing them again.
            HumFilterDesign::designPeak (bank[s][0], static_cast<double> (s + 1) * freq, sampleRate, A, q);
            HumFilterDesign::copyCoefficients (bank[s][0], bank[s][1]);
        }

        benchmark::DoNotOptimize (bank);
    }
}

/** The references only count if they compute what the processor computes: run a few seconds of
    the same audio through each and compare the bits before timing anything. */
bool referencesMatchTheProcessor()
{
    // 300 blocks of 512 are 153600 frames, 3.2 s at 48 kHz. The audio holds 128 such blocks, so it
    // wraps twice while the filter states run on.
    constexpr int blockSize = 512;
    MulvoProcessor processor;
    prepare (processor, 2, 8, blockSize);
    TightestLoop tightest (sampleRate, blockSize);
    PlainScalarLoop plain (sampleRate);
    auto audio = sharedAudio();
    juce::AudioBuffer<float> ours (2, blockSize), theirs (2, blockSize), plainBuffer (2, blockSize), avx2Buffer (2, blockSize);
    juce::MidiBuffer midi;

    // Stays null on a machine without AVX2, so the loop is neither built nor run there.
    std::unique_ptr<TightestAvx2Loop> tightestAvx2;

    if (canRun (CascadeKernel::avx2))
        tightestAvx2 = std::make_unique<TightestAvx2Loop> (designEightCuts (sampleRate));

    for (int block = 0; block < 300; ++block)
    {
        // The copies must be taken before processBlock overwrites ours with its output.
        audio.copyNextBlock (ours.getArrayOfWritePointers(), blockSize);
        theirs.makeCopyOf (ours);
        plainBuffer.makeCopyOf (ours);
        avx2Buffer.makeCopyOf (ours);

        processor.processBlock (ours, midi);
        tightest.process (theirs.getWritePointer (0), theirs.getWritePointer (1), blockSize);
        plain.process (plainBuffer.getWritePointer (0), plainBuffer.getWritePointer (1), blockSize);

        // Without AVX2 the buffer takes the processor's own output, so the comparison below passes
        // for it and the other two loops still decide the result.
        if (tightestAvx2 != nullptr)
            tightestAvx2->process (avx2Buffer.getWritePointer (0), avx2Buffer.getWritePointer (1), blockSize);
        else
            avx2Buffer.makeCopyOf (ours);

        for (int c = 0; c < 2; ++c)
        {
            const auto bytes = sizeof (float) * blockSize;
            const auto* expected = ours.getReadPointer (c);

            // Comparing bytes is stricter than comparing floats: 0.0 and -0.0 count as different.
            if (std::memcmp (expected, theirs.getReadPointer (c), bytes) != 0 || std::memcmp (expected, plainBuffer.getReadPointer (c), bytes) != 0
                || std::memcmp (expected, avx2Buffer.getReadPointer (c), bytes) != 0)
                return false;
        }
    }

    return true;
}

void registerProcessorBenchmarks()
{
    for (const auto kernel : allCascadeKernels)
    {
        if (! canRun (kernel))
            continue;

        // The name becomes part of the key, for example ProcessBlock/sse2/stages:8/block:512,
        // which RatioTable rebuilds from its own list of kernel names.
        const std::string name = nameOf (kernel);

        // Three stage counts times three block sizes give 9 runs; with 9 in mono and 3 automated,
        // a kernel adds 21.
        benchmark::RegisterBenchmark (("ProcessBlock/" + name).c_str(), processBlock, kernel, 2, false)
            ->ArgNames ({ "stages", "block" })
            ->ArgsProduct ({ { 1, 4, 8 }, { 32, 512, 4096 } })
            ->Unit (benchmark::kNanosecond);

        benchmark::RegisterBenchmark (("ProcessBlockMono/" + name).c_str(), processBlock, kernel, 1, false)
            ->ArgNames ({ "stages", "block" })
            ->ArgsProduct ({ { 1, 4, 8 }, { 32, 512, 4096 } })
            ->Unit (benchmark::kNanosecond);

        benchmark::RegisterBenchmark (("ProcessBlockAutomated/" + name).c_str(), processBlock, kernel, 2, true)
            ->ArgNames ({ "stages", "block" })
            ->ArgsProduct ({ { 8 }, { 32, 512, 4096 } })
            ->Unit (benchmark::kNanosecond);
    }

    if (canRun (CascadeKernel::avx2))
        benchmark::RegisterBenchmark ("TightestAvx2Loop", tightestAvx2Loop)->ArgName ("block")->Arg (32)->Arg (512)->Arg (4096)->Unit (benchmark::kNanosecond);
}
} // namespace

// These register themselves before main runs. With one labelled argument their keys look like
// JuceDspCascade/block:32.
BENCHMARK (juceDspCascade)->Name ("JuceDspCascade")->ArgName ("block")->Arg (32)->Arg (512)->Arg (4096)->Unit (benchmark::kNanosecond);
BENCHMARK (tightestLoop)->Name ("TightestLoop")->ArgName ("block")->Arg (32)->Arg (512)->Arg (4096)->Unit (benchmark::kNanosecond);
BENCHMARK (plainScalarLoop)->Name ("PlainScalarLoop")->ArgName ("block")->Arg (32)->Arg (512)->Arg (4096)->Unit (benchmark::kNanosecond);
BENCHMARK (emptyBlock)->Name ("EmptyBlock")->Unit (benchmark::kNanosecond);
BENCHMARK (designEightStages)->Name ("DesignEightStages")->Unit (benchmark::kNanosecond);

int main (int argc, char** argv)
{
    // The parameter tree expects a message manager, as in a host.
    juce::ScopedJuceInitialiser_GUI juce;

    // Removes the flags the library knows from argv, so whatever is left afterwards is reported as
    // unrecognised.
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    // Runs before registration and timing, so a mismatch ends the program with no figures printed.
    if (! referencesMatchTheProcessor())
    {
        std::fprintf (stderr, "the reference loops do not give the processor's bits; their timings would mean nothing\n");
        return 1;
    }

    const auto chosen = cascadeKernelForThisMachine();
    std::printf ("reference loops checked: bit-identical to processBlock over 300 blocks\n");
    std::printf ("cascade kernel chosen for this machine: %s\n", nameOf (chosen));

    registerProcessorBenchmarks();

    // Colour only when stdout is a terminal, which keeps escape codes out of redirected output.
    RatioTable table (isatty (fileno (stdout)) != 0);
    benchmark::RunSpecifiedBenchmarks (&table);
    table.printSummary (nameOf (chosen));
    benchmark::Shutdown();
    return 0;
}
