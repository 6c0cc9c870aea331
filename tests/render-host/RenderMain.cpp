// Renders a fixed recording through a VST3 bundle with nothing but the VST3 interfaces, the same
// way on Linux and on Windows, so that the two builds of the plug-in can be compared bit for bit.
// The recording is made without the maths library (whose results differ between C runtimes): a
// hum from a rotating phasor and noise from an integer generator.
//
//   zel-vst3-render BUNDLE programs              prints the number of factory programs
//   zel-vst3-render BUNDLE program:N OUTPUT      program N, raw interleaved float32 stereo out
//   zel-vst3-render BUNDLE automated OUTPUT      every parameter and bypass automated, in blocks
//   zel-vst3-render BUNDLE editor                opens and closes the editor in a window (Windows)

#include "EditorSmoke.h"
#include "module/Vst3Module.h"
#include "ParameterChanges.h"
#include "module/QueryInterface.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

using namespace Steinberg;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 480;
constexpr int numBlocks = 200;

/** cos and sin of a small angle by their series: exact enough, and the same bits everywhere. */
void cosSin (double angle, double& c, double& s)
{
    c = 1.0;
    s = 0.0;
    double term = 1.0;

    for (int n = 1; n < 30; ++n)
    {
        term = term * angle / n;
        const auto k = n % 4;
        if (k == 1)
            s += term;
        else if (k == 2)
            c -= term;
        else if (k == 3)
            s -= term;
        else
            c += term;
    }
}

/** 50 Hz hum with its third and fifth harmonics, under noise; stereo, the right channel a little
    quieter. */
class HummyRecording
{
public:
    HummyRecording()
    {
        const double twoPi = 6.283185307179586;
        for (int h = 0; h < 3; ++h)
            cosSin (twoPi * 50.0 * (2 * h + 1) / sampleRate, stepCos[h], stepSin[h]);
    }

    void fill (float* left, float* right, int numSamples)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            double hum = 0.0;
            for (int h = 0; h < 3; ++h)
            {
                const auto c = phaseCos[h] * stepCos[h] - phaseSin[h] * stepSin[h];
                const auto s = phaseSin[h] * stepCos[h] + phaseCos[h] * stepSin[h];
                phaseCos[h] = c;
                phaseSin[h] = s;
                hum += s * (0.2 / (h + 1));
            }

            noiseState = noiseState * 1664525u + 1013904223u;
            const auto noise = static_cast<double> (static_cast<int32_t> (noiseState)) / 2147483648.0 * 0.05;
            left[i] = static_cast<float> (hum + noise);
            right[i] = static_cast<float> (0.8 * hum - noise);
        }
    }

private:
    double stepCos[3] {}, stepSin[3] {};
    double phaseCos[3] { 1.0, 1.0, 1.0 }, phaseSin[3] {};
    uint32_t noiseState = 12345u;
};

struct Plugin
{
    IPtr<Vst::IComponent> component;
    IPtr<Vst::IEditController> controller;
    IPtr<Vst::IAudioProcessor> processor;
    bool controllerIsSeparate = false;
};

Plugin makePlugin (IPluginFactory& factory)
{
    Plugin plugin;

    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info {};
        if (factory.getClassInfo (i, &info) != kResultOk || std::strcmp (info.category, kVstAudioEffectClass) != 0)
            continue;

        Vst::IComponent* component = nullptr;
        factory.createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&component));
        plugin.component = owned (component);
        break;
    }

    if (! plugin.component || plugin.component->initialize (nullptr) != kResultOk)
        return {};

    plugin.controller = query<Vst::IEditController> (plugin.component, Vst::IEditController_iid);

    if (! plugin.controller)
    {
        TUID controllerId {};
        Vst::IEditController* controller = nullptr;
        if (plugin.component->getControllerClassId (controllerId) == kResultOk)
            factory.createInstance (controllerId, Vst::IEditController_iid, reinterpret_cast<void**> (&controller));
        plugin.controller = owned (controller);
        plugin.controllerIsSeparate = true;

        if (! plugin.controller || plugin.controller->initialize (nullptr) != kResultOk)
            return {};

        // As hosts do: the two halves learn of each other (JUCE's controller finds its
        // parameters through the component).
        auto componentPoint = query<Vst::IConnectionPoint> (plugin.component, Vst::IConnectionPoint_iid);
        auto controllerPoint = query<Vst::IConnectionPoint> (plugin.controller, Vst::IConnectionPoint_iid);
        if (componentPoint && controllerPoint)
        {
            componentPoint->connect (controllerPoint);
            controllerPoint->connect (componentPoint);
        }
    }

    plugin.processor = query<Vst::IAudioProcessor> (plugin.component, Vst::IAudioProcessor_iid);
    return plugin;
}

struct Parameters
{
    std::vector<Vst::ParameterInfo> automatable;
    Vst::ParameterInfo program {};
    bool hasProgram = false;
};

Parameters readParameters (Vst::IEditController& controller)
{
    Parameters parameters;

    for (int32 i = 0; i < controller.getParameterCount(); ++i)
    {
        Vst::ParameterInfo info {};
        controller.getParameterInfo (i, info);

        if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
        {
            parameters.program = info;
            parameters.hasProgram = true;
        }
        else if ((info.flags & Vst::ParameterInfo::kIsReadOnly) == 0)
        {
            parameters.automatable.push_back (info);
        }
    }

    return parameters;
}

/** The normalised value of the program parameter that selects program N of "program:N". */
double programValue (const std::string& scene, const Parameters& parameters)
{
    const auto steps = parameters.program.stepCount > 0 ? parameters.program.stepCount : 1;
    return static_cast<double> (std::stoi (scene.substr (8))) / steps;
}

/** The changes of one block: a program chosen once, or every parameter moved twice a block. */
void scheduleChanges (const std::string& scene, const Parameters& parameters, int block, std::vector<ParameterQueue>& queues)
{
    queues.clear();

    if (scene.rfind ("program:", 0) == 0)
    {
        if (block == 0 && parameters.hasProgram)
        {
            queues.emplace_back (parameters.program.id);
            queues.back().add (0, programValue (scene, parameters));
        }
        return;
    }

    for (size_t p = 0; p < parameters.automatable.size(); ++p)
    {
        const auto& info = parameters.automatable[p];
        queues.emplace_back (info.id);

        if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
        {
            queues.back().add (0, (block / 16) % 4 == 3 ? 1.0 : 0.0);
            continue;
        }

        const auto at = [&] (int step) { return static_cast<double> ((step * 7 + static_cast<int> (p) * 3) % 11) / 10.0; };
        queues.back().add (0, at (block));
        queues.back().add (blockSize / 2, at (block + 1));
    }
}

int render (Plugin& plugin, const std::string& scene, const std::string& outputPath)
{
    const auto parameters = readParameters (*plugin.controller);

    // A host selects a program on the controller (which the plug-in's processor follows) and
    // passes the change with the next block too.
    if (scene.rfind ("program:", 0) == 0 && parameters.hasProgram)
        plugin.controller->setParamNormalized (parameters.program.id, programValue (scene, parameters));

    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;
    plugin.processor->setBusArrangements (&stereo, 1, &stereo, 1);
    plugin.component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    plugin.component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    Vst::ProcessSetup setup { Vst::kOffline, Vst::kSample32, blockSize, sampleRate };

    if (plugin.processor->setupProcessing (setup) != kResultOk || plugin.component->setActive (true) != kResultOk)
        return 1;

    plugin.processor->setProcessing (true);

    std::vector<float> inLeft (blockSize), inRight (blockSize), outLeft (blockSize), outRight (blockSize);
    std::vector<float> interleaved (2 * blockSize);
    float* inputs[] = { inLeft.data(), inRight.data() };
    float* outputs[] = { outLeft.data(), outRight.data() };
    Vst::AudioBusBuffers inBus {}, outBus {};
    inBus.numChannels = outBus.numChannels = 2;
    inBus.channelBuffers32 = inputs;
    outBus.channelBuffers32 = outputs;

    std::vector<ParameterQueue> queues;
    queues.reserve (parameters.automatable.size() + 1);
    ParameterChanges changes (queues);
    HummyRecording recording;
    std::ofstream output (outputPath, std::ios::binary);

    for (int block = 0; block < numBlocks; ++block)
    {
        recording.fill (inLeft.data(), inRight.data(), blockSize);
        scheduleChanges (scene, parameters, block, queues);

        Vst::ProcessData data {};
        data.processMode = Vst::kOffline;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = blockSize;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &inBus;
        data.outputs = &outBus;
        data.inputParameterChanges = &changes;

        if (plugin.processor->process (data) != kResultOk)
            return 1;

        for (int i = 0; i < blockSize; ++i)
        {
            interleaved[static_cast<size_t> (2 * i)] = outLeft[static_cast<size_t> (i)];
            interleaved[static_cast<size_t> (2 * i + 1)] = outRight[static_cast<size_t> (i)];
        }

        output.write (reinterpret_cast<const char*> (interleaved.data()), static_cast<std::streamsize> (interleaved.size() * sizeof (float)));
    }

    plugin.processor->setProcessing (false);
    plugin.component->setActive (false);
    return output.good() ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
    {
        std::cerr << "usage: zel-vst3-render BUNDLE programs|program:N OUTPUT|automated OUTPUT|editor\n";
        return 2;
    }

    const std::string scene = argv[2];
    Vst3Module module (Vst3Module::libraryInBundle (argv[1]));

    if (module.factory() == nullptr)
    {
        std::cerr << module.error() << "\n";
        return 1;
    }

    auto plugin = makePlugin (*module.factory());

    if (! plugin.processor || ! plugin.controller)
    {
        std::cerr << "the bundle made no audio effect with a controller\n";
        return 1;
    }

    auto result = 2;

    if (scene == "programs")
    {
        const auto parameters = readParameters (*plugin.controller);
        std::cout << (parameters.hasProgram ? parameters.program.stepCount + 1 : 0) << "\n";
        result = 0;
    }
    else if (scene == "editor")
    {
        result = openAndCloseEditor (*plugin.controller);
    }
    else if (argc == 4)
    {
        result = render (plugin, scene, argv[3]);
    }

    if (plugin.controllerIsSeparate)
        plugin.controller->terminate();

    plugin.component->terminate();
    return result;
}
