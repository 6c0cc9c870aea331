// What reading a saved state costs: our own 204 bytes against the framework's reader, and 1 MB
// blobs forged to make a reader reserve, loop or recurse beyond what their bytes hold.
#include "plugin/PluginProcessor.h"
#include "plugin/state/StateBlob.h"
#include "tests/support/ProcessorState.h"
#include "tests/support/ValueTreeBytes.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using Bytes = ValueTreeBytes::Bytes;

constexpr size_t megabyte = 1 << 20;
constexpr int claimsEverything = std::numeric_limits<int>::max();

Bytes freshState()
{
    MulvoProcessor processor;
    return ProcessorState::save (processor);
}

/** A root that claims two billion children, followed by a megabyte of small ones. */
Bytes childrenClaimingEverything()
{
    ValueTreeBytes w;
    w.name ("ROOT").count (0).count (claimsEverything);

    while (w.size() < megabyte)
        w.name ("K").count (0).count (0);

    return w.bytes();
}

/** Nested arrays that each claim two billion elements, then a megabyte of empty elements. */
Bytes arraysClaimingEverything()
{
    ValueTreeBytes w;
    w.name ("ROOT").count (1).name ("a");

    for (int i = 0; i < StateBlob::maxNestingDepth - 2; ++i)
        w.count (1).raw ({ 7 }).count (claimsEverything);

    auto blob = w.bytes();
    blob.resize (megabyte, 0);
    return blob;
}

/** As many distinct property names as a state may hold, repeated over a megabyte: every property
    is searched for among all the others. */
Bytes namesAtTheLimit()
{
    const auto distinct = static_cast<int> (StateBlob::maxDistinctNames) - 1;
    ValueTreeBytes body;
    int numProperties = 0;

    while (body.size() < megabyte)
        body.name ("n" + std::to_string (numProperties++ % distinct)).count (0);

    ValueTreeBytes w;
    w.name ("ROOT").count (numProperties);
    return w.append (body).count (0).bytes();
}

/** A megabyte of distinct property names: refused once the limit is passed. */
Bytes namesBeyondTheLimit()
{
    ValueTreeBytes w;
    w.name ("ROOT").count (claimsEverything);

    for (int i = 0; w.size() < megabyte; ++i)
        w.name ("n" + std::to_string (i)).count (0);

    return w.bytes();
}

/** A megabyte of trees nested in each other: refused past the nesting limit. */
Bytes nestedEverDeeper()
{
    ValueTreeBytes w;

    while (w.size() < megabyte)
        w.name ("N").count (0).count (1);

    return w.bytes();
}

void read (benchmark::State& state, const Bytes& blob)
{
    for (auto _ : state)
        benchmark::DoNotOptimize (StateBlob::read (blob.data(), static_cast<int> (blob.size())));

    state.SetBytesProcessed (state.iterations() * static_cast<juce::int64> (blob.size()));
}
} // namespace

static void ourReader_freshState (benchmark::State& state) { read (state, freshState()); }

static void frameworkReader_freshState (benchmark::State& state)
{
    const auto blob = freshState();

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::ValueTree::readFromData (blob.data(), blob.size()));

    state.SetBytesProcessed (state.iterations() * static_cast<juce::int64> (blob.size()));
}

static void ourReader_childrenClaimingEverything (benchmark::State& state) { read (state, childrenClaimingEverything()); }
static void ourReader_arraysClaimingEverything (benchmark::State& state) { read (state, arraysClaimingEverything()); }
static void ourReader_namesAtTheLimit (benchmark::State& state) { read (state, namesAtTheLimit()); }
static void ourReader_namesBeyondTheLimit (benchmark::State& state) { read (state, namesBeyondTheLimit()); }
static void ourReader_nestedEverDeeper (benchmark::State& state) { read (state, nestedEverDeeper()); }

/** The whole load a host triggers: parse, prepare, replace the parameter tree, bind parameters. */
static void processorLoad_freshState (benchmark::State& state)
{
    const auto blob = freshState();
    MulvoProcessor processor;

    for (auto _ : state)
        processor.setStateInformation (blob.data(), static_cast<int> (blob.size()));
}

BENCHMARK (ourReader_freshState);
BENCHMARK (frameworkReader_freshState);
BENCHMARK (processorLoad_freshState);
BENCHMARK (ourReader_childrenClaimingEverything)->Unit (benchmark::kMillisecond);
BENCHMARK (ourReader_arraysClaimingEverything)->Unit (benchmark::kMillisecond);
BENCHMARK (ourReader_namesAtTheLimit)->Unit (benchmark::kMillisecond);
BENCHMARK (ourReader_namesBeyondTheLimit)->Unit (benchmark::kMillisecond);
BENCHMARK (ourReader_nestedEverDeeper)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    // Parameters and the parameter tree's timer expect a message manager.
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
