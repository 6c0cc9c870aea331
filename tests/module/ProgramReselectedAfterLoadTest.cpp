// A host reopening a project loads the state into a new instance and selects, through the
// program-change parameter, the program it remembers the user choosing: some hosts after the
// load, others (Ardour) before it. Neither order may put the program's values over the ones the
// user saved.
#include "ComponentState.h"
#include "QueryInterface.h"
#include "Vst3Module.h"
#include "plugin/ParameterIds.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Steinberg::Vst
{
DEF_CLASS_IID (IEditController)
DEF_CLASS_IID (IConnectionPoint)
DEF_CLASS_IID (IParameterChanges)
DEF_CLASS_IID (IParamValueQueue)
} // namespace Steinberg::Vst

using namespace Steinberg;

namespace
{
constexpr Vst::ParamID programParameter = 0x70727374; // the wrapper's 'prst', five steps

// Spreads the five programs evenly over the normalised range 0 to 1: index 1 gives 0.25 and index
// 4 gives 1.0.
Vst::ParamValue programValue (int index) { return index / 4.0; }

/** The parameter changes a plug-in reports from one process call: the last point of each. */
class ReportedChanges : public Vst::IParameterChanges
{
public:
    // A push_back that outgrew the reserved space would move the queues and leave the pointers
    // already given out dangling, so the addresses hold for up to 64 queues.
    ReportedChanges() { queues.reserve (64); } // the queues are handed out by address

    // Queues without points are skipped. If one parameter was added twice, the later queue wins,
    // because it overwrites the map entry.
    std::map<Vst::ParamID, Vst::ParamValue> lastValues() const
    {
        std::map<Vst::ParamID, Vst::ParamValue> values;

        for (const auto& queue : queues)
            if (! queue.points.empty())
                values[queue.id] = queue.points.back();

        return values;
    }

    int32 PLUGIN_API getParameterCount() override { return static_cast<int32> (queues.size()); }

    Vst::IParamValueQueue* PLUGIN_API getParameterData (int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<size_t> (index)] : nullptr;
    }

    // Appends a new queue on every call, even for an ID that already has one; the index handed
    // back is the size before the push.
    Vst::IParamValueQueue* PLUGIN_API addParameterData (const Vst::ParamID& id, int32& index) override
    {
        index = getParameterCount();
        queues.push_back (Queue { id, {} });
        return &queues.back();
    }

    tresult PLUGIN_API queryInterface (const TUID, void** object) override
    {
        *object = nullptr;
        return kNoInterface;
    }
    // The object lives on the test's stack, so the counts are constants and a release by the
    // plug-in can never delete it.
    uint32 PLUGIN_API addRef() override { return 1; }
    uint32 PLUGIN_API release() override { return 1; }

private:
    struct Queue final : public Vst::IParamValueQueue
    {
        Queue (Vst::ParamID idIn, std::vector<Vst::ParamValue> pointsIn) : id (idIn), points (std::move (pointsIn)) {}

        Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        int32 PLUGIN_API getPointCount() override { return static_cast<int32> (points.size()); }

        tresult PLUGIN_API getPoint (int32 index, int32& offset, Vst::ParamValue& value) override
        {
            if (index < 0 || index >= getPointCount())
                return kResultFalse;

            // The sample offset is not stored, since only the last value of a block matters here;
            // each point reads back as if it fell on sample 0.
            offset = 0;
            value = points[static_cast<size_t> (index)];
            return kResultTrue;
        }

        // Points stay in the order they arrive and are not sorted by offset, so the last one added
        // is what lastValues reports.
        tresult PLUGIN_API addPoint (int32, Vst::ParamValue value, int32& index) override
        {
            index = getPointCount();
            points.push_back (value);
            return kResultTrue;
        }

        tresult PLUGIN_API queryInterface (const TUID, void** object) override
        {
            *object = nullptr;
            return kNoInterface;
        }
        uint32 PLUGIN_API addRef() override { return 1; }
        uint32 PLUGIN_API release() override { return 1; }

        Vst::ParamID id;
        std::vector<Vst::ParamValue> points;
    };

    std::vector<Queue> queues;
};

/** A component and its edit controller, made, initialised and connected as a host does. */
struct Instance
{
    explicit Instance (Vst3Module& module)
    {
        PClassInfo info {};
        EXPECT_EQ (module.factory()->getClassInfo (0, &info), kResultOk);

        Vst::IComponent* createdComponent = nullptr;
        module.factory()->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&createdComponent));
        // createInstance has already counted a reference for the caller. owned takes that one over
        // without adding another, so the pointer's release balances it.
        component = owned (createdComponent);
        EXPECT_TRUE (component);
        EXPECT_EQ (component->initialize (nullptr), kResultOk);

        TUID controllerId {};
        // The controller is a class of its own in the factory, and only the component knows its
        // ID, so the component has to exist first.
        EXPECT_EQ (component->getControllerClassId (controllerId), kResultOk);
        Vst::IEditController* createdController = nullptr;
        module.factory()->createInstance (controllerId, Vst::IEditController_iid, reinterpret_cast<void**> (&createdController));
        controller = owned (createdController);
        EXPECT_TRUE (controller);
        EXPECT_EQ (controller->initialize (nullptr), kResultOk);

        componentPoint = query<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
        controllerPoint = query<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
        EXPECT_TRUE (componentPoint && controllerPoint);
        // Each side is told of the other, because a connection point sends its messages only to
        // the peer it was given.
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }

    // Undoes the constructor: the peers part while both are still initialised, then each is
    // terminated. The references go after this body, the connection points first and the component
    // last, as members are destroyed in reverse order of declaration. The module must still be
    // loaded at that point.
    ~Instance()
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
        controller->terminate();
        component->terminate();
    }

    std::string state() { return stateOf (*component); }

    /** What a host does with a project's bytes: the component first, then the controller. */
    void load (const std::string& bytes)
    {
        EXPECT_EQ (loadState (*component, bytes), kResultOk);
        // The stream reads straight from the string's memory, which outlives it. The cast is there
        // only because the constructor takes a writable pointer; the controller is expected to
        // read.
        MemoryStream forController (const_cast<char*> (bytes.data()), static_cast<TSize> (bytes.size()));
        EXPECT_EQ (controller->setComponentState (&forController), kResultOk);
    }

    /** The user's own settings, sent as a host sends knob moves to the controller. */
    void turnKnobs()
    {
        // Values are normalised, not in Hz or dB. Only the first entry spells out std::pair; the
        // others take its type from the list.
        for (const auto& [id, value] : { std::pair { Params::ids::freq, 0.24 }, { Params::ids::harmonics, 5.0 / 7.0 }, { Params::ids::depth, 0.6 }, { Params::ids::q, 0.7 } })
            EXPECT_EQ (controller->setParamNormalized (parameterId (id), value), kResultOk);
    }

    /** One block of stereo silence through the processor; returns what it reports to the host. */
    std::map<Vst::ParamID, Vst::ParamValue> processOneBlock()
    {
        auto processor = query<Vst::IAudioProcessor> (component, Vst::IAudioProcessor_iid);
        Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, 64, 48000.0 };
        // The order is fixed by VST3: the setup is given while the component is inactive, then it
        // is activated, then processing starts. The two calls after process undo this in reverse.
        EXPECT_EQ (processor->setupProcessing (setup), kResultOk);
        EXPECT_EQ (component->setActive (true), kResultOk);
        processor->setProcessing (true);

        std::vector<float> left (64), right (64);
        float* channels[] = { left.data(), right.data() };
        Vst::AudioBusBuffers input {}, output {};
        input.numChannels = output.numChannels = 2;
        // Input and output share the same buffers, so the block is processed in place, as many
        // hosts do.
        input.channelBuffers32 = output.channelBuffers32 = channels;

        // The host's side stays empty, so whatever turns up in the reported changes comes from the
        // plug-in itself and not from an echo of this block's input.
        ReportedChanges none, reported;
        Vst::ProcessData data {};
        data.processMode = Vst::kRealtime;
        data.symbolicSampleSize = Vst::kSample32;
        data.numSamples = 64;
        data.numInputs = data.numOutputs = 1;
        data.inputs = &input;
        data.outputs = &output;
        data.inputParameterChanges = &none;
        data.outputParameterChanges = &reported;
        EXPECT_EQ (processor->process (data), kResultOk);

        processor->setProcessing (false);
        component->setActive (false);
        return reported.lastValues();
    }

    /** JUCE's wrapper derives a parameter's VST3 ID from a hash of its string ID. */
    static Vst::ParamID parameterId (const std::string& stringId)
    {
        uint32 hash = 0;

        // The unsigned arithmetic wraps on overflow, which the hash relies on. The text "ab" gives
        // 31 * 97 + 98 = 3105.
        for (auto c : stringId)
            hash = 31u * hash + static_cast<uint32> (c);

        // Clearing the top bit keeps the ID in the lower half of the range, as VST3 reserves the
        // upper half for hosts.
        return hash & 0x7fffffffu;
    }

    IPtr<Vst::IComponent> component;
    IPtr<Vst::IEditController> controller;
    IPtr<Vst::IConnectionPoint> componentPoint, controllerPoint;
};

class ProgramReselectedAfterLoad : public testing::Test
{
protected:
    // A fatal failure here makes the framework skip the test body, so no Instance is built on a
    // null factory.
    void SetUp() override { ASSERT_NE (module.factory(), nullptr) << module.error(); }

    // Being a member of the fixture, the module outlives the instances local to a test body; their
    // code would otherwise be unloaded before their destructors ran.
    Vst3Module module { ZEL_VST3_MODULE_FILE };
};
} // namespace

TEST_F (ProgramReselectedAfterLoad, LeavesTheSavedSettingsWhateverProgramWasChosen)
{
    for (int program = 0; program < 5; ++program)
    {
        SCOPED_TRACE (program);
        std::string saved;
        {
            Instance before (module);
            // The program goes first and the knobs second, so the saved state holds this program's
            // number together with values that are not the program's own. The other order would
            // save plain program values for those knobs and prove nothing about them.
            EXPECT_EQ (before.controller->setParamNormalized (programParameter, programValue (program)), kResultOk);
            before.turnKnobs();
            saved = before.state();
        }

        Instance reopened (module);
        reopened.load (saved);
        EXPECT_EQ (reopened.controller->getParamNormalized (programParameter), programValue (program));
        // Selecting the program that the load has already restored must change nothing; applied
        // again, it would put the program's values over the knob settings and the states would
        // differ.
        EXPECT_EQ (reopened.controller->setParamNormalized (programParameter, programValue (program)), kResultOk);
        EXPECT_EQ (reopened.state(), saved);
    }
}

TEST_F (ProgramReselectedAfterLoad, AHostSelectingTheProgramBeforeTheLoadIsToldTheLoadedValues)
{
    std::string saved;
    {
        Instance before (module);
        before.controller->setParamNormalized (programParameter, programValue (4));
        before.turnKnobs();
        saved = before.state();
    }

    // Ardour's order: the remembered program, the parameter values it keeps, then the state.
    Instance reopened (module);
    // At this point the selection is a real change for a new instance, so the plug-in may still
    // have program values waiting to be reported when the load arrives.
    reopened.controller->setParamNormalized (programParameter, programValue (4));
    reopened.turnKnobs();
    reopened.load (saved);

    // Whatever the plug-in reports next is what the host's controls take and send back.
    for (const auto& [id, value] : reopened.processOneBlock())
    {
        // The comparison is exact: a value left over from the program would differ from the loaded
        // one here, and the next line would then write it into the state, as a host's controls
        // would.
        EXPECT_EQ (value, reopened.controller->getParamNormalized (id)) << "parameter " << id;
        reopened.controller->setParamNormalized (id, value);
    }

    EXPECT_EQ (reopened.state(), saved);
}

TEST_F (ProgramReselectedAfterLoad, AnotherProgramChosenAfterTheLoadStillApplies)
{
    std::string saved, buzzKill;
    {
        Instance before (module);
        before.controller->setParamNormalized (programParameter, programValue (1));
        before.turnKnobs();
        saved = before.state();
    }
    {
        Instance fresh (module);
        fresh.controller->setParamNormalized (programParameter, programValue (4));
        // A new instance with only the last program selected gives the reference state, with no
        // knob moved.
        buzzKill = fresh.state();
    }

    Instance reopened (module);
    reopened.load (saved);
    // The load restored program 1, so this moves the parameter from 0.25 to 1.0 and counts as a
    // new choice. The whole state must then equal the reference, with none of the user's knob
    // values left.
    reopened.controller->setParamNormalized (programParameter, programValue (4));
    EXPECT_EQ (reopened.state(), buzzKill);
}
