// Ardour 7 on a mono track: it asks for a stereo input and a mono output, is refused, and then
// passes two channels of each anyway, the track's channel in place on the first, silence in and a
// scratch buffer out on the second. The track must come out cleaned, exactly as a host that keeps
// to a mono arrangement gets it, not silenced.
#include "ComponentInstance.h"
#include "QueryInterface.h"
#include "tests/support/HumAndNoise.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <vector>

using namespace Steinberg;

namespace
{
constexpr int blockSize = 512;
constexpr int numBlocks = 40;

std::vector<float> hummyChannel()
{
    std::vector<float> samples (blockSize * numBlocks);
    float* channels[] = { samples.data() };
    HumAndNoise (7, 48000.0).render (channels, 1, static_cast<int> (samples.size()), 0.25f);
    return samples;
}

/** Runs the samples through the component block by block, the track's channel in place, with
    the arrangement the host asks for and the channel counts it then passes. */
std::vector<float> processInPlace (Vst::IComponent& component, Vst::SpeakerArrangement askedInput,
                                   Vst::SpeakerArrangement askedOutput, int channelsPassed, std::vector<float> track)
{
    auto processor = query<Vst::IAudioProcessor> (&component, Vst::IAudioProcessor_iid);
    EXPECT_TRUE (processor);

    component.activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component.activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    processor->setBusArrangements (&askedInput, 1, &askedOutput, 1);

    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, blockSize, 48000.0 };
    EXPECT_EQ (processor->setupProcessing (setup), kResultOk);
    EXPECT_EQ (component.setActive (true), kResultOk);
    processor->setProcessing (true);

    std::vector<float> silence (blockSize, 0.0f), scratch (blockSize);

    for (int block = 0; block < numBlocks; ++block)
    {
        std::fill (scratch.begin(), scratch.end(), 0.5f); // whatever the host last left there
        float* trackChannel = track.data() + block * blockSize;
        float* ins[] = { trackChannel, silence.data() };
        float* outs[] = { trackChannel, scratch.data() };

        Vst::AudioBusBuffers input {}, output {};
        input.numChannels = output.numChannels = channelsPassed;
        input.channelBuffers32 = ins;
        output.channelBuffers32 = outs;

        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        EXPECT_EQ (processor->process (data), kResultOk);

        if (channelsPassed > 1)
        {
            EXPECT_EQ (scratch, silence) << "the channel beyond the arrangement is not cleared in block " << block;
        }
    }

    processor->setProcessing (false);
    component.setActive (false);
    return track;
}
} // namespace

using ExtraOutputChannels = ComponentInstance;

TEST_F (ExtraOutputChannels, AMonoTrackInArdourComesOutAsAMonoHostGetsIt)
{
    const auto input = hummyChannel();

    // What a host that keeps to the arrangement it asked for gets, from an instance of its own.
    auto monoHost = makeComponent();
    ASSERT_TRUE (monoHost);
    const auto expected = processInPlace (*monoHost, Vst::SpeakerArr::kMono, Vst::SpeakerArr::kMono, 1, input);
    monoHost->terminate();
    ASSERT_NE (expected, input) << "the mono render does not cut anything";

    const auto inArdour = processInPlace (*component, Vst::SpeakerArr::kStereo, Vst::SpeakerArr::kMono, 2, input);
    EXPECT_EQ (inArdour, expected);
}
