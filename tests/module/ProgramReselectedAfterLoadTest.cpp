// A host reopening a project loads the state into a new instance and then selects, through the
// program-change parameter, the program it remembers the user choosing. That selection must not
// put the program's values over the ones the user saved.
#include "Vst3Module.h"

#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <public.sdk/source/common/memorystream.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace Steinberg::Vst
{
DEF_CLASS_IID (IEditController)
DEF_CLASS_IID (IConnectionPoint)
} // namespace Steinberg::Vst

using namespace Steinberg;

namespace
{
constexpr Vst::ParamID programParameter = 0x70727374;   // the wrapper's 'prst', five steps

Vst::ParamValue programValue (int index) { return index / 4.0; }

template <typename Interface>
IPtr<Interface> query (FUnknown* object, const TUID iid)
{
    Interface* result = nullptr;

    if (object != nullptr)
        object->queryInterface (iid, reinterpret_cast<void**> (&result));

    return owned (result);
}

/** A component and its edit controller, made, initialised and connected as a host does. */
struct Instance
{
    explicit Instance (Vst3Module& module)
    {
        PClassInfo info {};
        EXPECT_EQ (module.factory()->getClassInfo (0, &info), kResultOk);

        Vst::IComponent* createdComponent = nullptr;
        module.factory()->createInstance (info.cid, Vst::IComponent_iid, reinterpret_cast<void**> (&createdComponent));
        component = owned (createdComponent);
        EXPECT_TRUE (component);
        EXPECT_EQ (component->initialize (nullptr), kResultOk);

        TUID controllerId {};
        EXPECT_EQ (component->getControllerClassId (controllerId), kResultOk);
        Vst::IEditController* createdController = nullptr;
        module.factory()->createInstance (controllerId, Vst::IEditController_iid, reinterpret_cast<void**> (&createdController));
        controller = owned (createdController);
        EXPECT_TRUE (controller);
        EXPECT_EQ (controller->initialize (nullptr), kResultOk);

        componentPoint = query<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
        controllerPoint = query<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
        EXPECT_TRUE (componentPoint && controllerPoint);
        componentPoint->connect (controllerPoint);
        controllerPoint->connect (componentPoint);
    }

    ~Instance()
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
        controller->terminate();
        component->terminate();
    }

    std::string state()
    {
        MemoryStream stream;
        EXPECT_EQ (component->getState (&stream), kResultOk);
        return { stream.getData(), static_cast<size_t> (stream.getSize()) };
    }

    /** What a host does with a project's bytes: the component first, then the controller. */
    void load (const std::string& bytes)
    {
        MemoryStream forComponent (const_cast<char*> (bytes.data()), static_cast<TSize> (bytes.size()));
        EXPECT_EQ (component->setState (&forComponent), kResultOk);
        MemoryStream forController (const_cast<char*> (bytes.data()), static_cast<TSize> (bytes.size()));
        EXPECT_EQ (controller->setComponentState (&forController), kResultOk);
    }

    /** The user's own settings, sent as a host sends knob moves to the controller. */
    void turnKnobs()
    {
        for (const auto& [id, value] : { std::pair { "freq", 0.24 }, { "harmonics", 5.0 / 7.0 }, { "depth", 0.6 }, { "q", 0.7 } })
            EXPECT_EQ (controller->setParamNormalized (parameterId (id), value), kResultOk);
    }

    /** JUCE's wrapper derives a parameter's VST3 ID from a hash of its string ID. */
    static Vst::ParamID parameterId (const std::string& stringId)
    {
        uint32 hash = 0;

        for (auto c : stringId)
            hash = 31u * hash + static_cast<uint32> (c);

        return hash & 0x7fffffffu;
    }

    IPtr<Vst::IComponent> component;
    IPtr<Vst::IEditController> controller;
    IPtr<Vst::IConnectionPoint> componentPoint, controllerPoint;
};

class ProgramReselectedAfterLoad : public testing::Test
{
protected:
    void SetUp() override { ASSERT_NE (module.factory(), nullptr) << module.error(); }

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
            EXPECT_EQ (before.controller->setParamNormalized (programParameter, programValue (program)), kResultOk);
            before.turnKnobs();
            saved = before.state();
        }

        Instance reopened (module);
        reopened.load (saved);
        EXPECT_EQ (reopened.controller->getParamNormalized (programParameter), programValue (program));
        EXPECT_EQ (reopened.controller->setParamNormalized (programParameter, programValue (program)), kResultOk);
        EXPECT_EQ (reopened.state(), saved);
    }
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
        buzzKill = fresh.state();
    }

    Instance reopened (module);
    reopened.load (saved);
    reopened.controller->setParamNormalized (programParameter, programValue (4));
    EXPECT_EQ (reopened.state(), buzzKill);
}
