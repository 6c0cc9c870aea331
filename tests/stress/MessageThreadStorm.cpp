/*
 * Plays a host's message thread by running one randomly chosen action per call of step() and
 * timing it. The actions change programs and parameters, save states, load them whole or broken,
 * and open, use and close the editor. They share the processor, one random generator, a short list
 * of saved states and an editor that may or may not be open. The constructor saves a state first,
 * because the loading actions pick from that list and need an entry in it.
 */
#include "MessageThreadStorm.h"

#include "ForgedStates.h"
#include "plugin/ParameterIds.h"
#include "plugin/PluginProcessor.h"
#include "tests/support/ProcessorState.h"

#include <array>
#include <functional>

namespace
{
constexpr size_t savedStatesKept = 8;

// A quarter of the draws give exactly 0, a quarter exactly 1, and the other half fall anywhere
// between.
float randomNormalisedValue (std::mt19937& random)
{
    // The ends of the range are where rounding and clamping go wrong; visit them often.
    switch (random() % 4)
    {
        case 0: return 0.0f;
        case 1: return 1.0f;
        default: return std::uniform_real_distribution<float> (0.0f, 1.0f) (random);
    }
}
} // namespace

MessageThreadStorm::MessageThreadStorm (MulvoProcessor& processorToDrive, std::uint32_t seed)
    : processor (processorToDrive), random (seed)
{
    saveState();
}

MessageThreadStorm::~MessageThreadStorm()
{
    // An editor refers to its processor, so it must be gone before the processor is destroyed.
    closeEditor();
}

void MessageThreadStorm::step()
{
    using Action = void (MessageThreadStorm::*)();
    // Every entry is equally likely. The size must match the list: with too few entries the rest
    // would be null member pointers, which the call below could pick.
    static constexpr std::array<Action, 12> actions {
        &MessageThreadStorm::selectProgram,
        &MessageThreadStorm::saveState,
        &MessageThreadStorm::loadSavedState,
        &MessageThreadStorm::loadCutShortState,
        &MessageThreadStorm::loadDamagedState,
        &MessageThreadStorm::loadForgedState,
        &MessageThreadStorm::moveEveryParameter,
        &MessageThreadStorm::switchBypass,
        &MessageThreadStorm::openOrCloseEditor,
        &MessageThreadStorm::paintEditor,
        &MessageThreadStorm::useEditorControls,
        &MessageThreadStorm::readParametersAsHost
    };

    const auto start = std::chrono::steady_clock::now();
    (this->*actions[random() % actions.size()])();
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start);

    // Times are cut to whole milliseconds and only a longer one replaces the record, so of equal
    // times the first keeps its name.
    if (took > slowestTime)
    {
        slowestTime = took;
        slowestName = lastAction;
    }
}

// The draw of 0 to 6 becomes -1 to 5, with 0 to 4 valid. It is cast to int before the subtraction
// because random() is unsigned and 0 - 1 would wrap.
void MessageThreadStorm::selectProgram()
{
    // One index below and one above the five programs: a host may send either.
    processor.setCurrentProgram (static_cast<int> (random() % 7) - 1);
    count ("select program");
}

void MessageThreadStorm::saveState()
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);

    // Dropping the oldest entry before adding one caps the list at eight, and it is never left
    // empty, which the modulo in the loading actions depends on.
    if (savedStates.size() == savedStatesKept)
        savedStates.erase (savedStates.begin());

    savedStates.push_back (std::move (state));
    count ("save state");
}

void MessageThreadStorm::loadSavedState()
{
    const auto& state = savedStates[random() % savedStates.size()];
    ProcessorState::load (processor, state);
    count ("load saved state");
}

void MessageThreadStorm::loadCutShortState()
{
    const auto& state = savedStates[random() % savedStates.size()];
    // The length runs from 0 to one less than the full size, so the result is always shorter than
    // the saved state and may be empty.
    const auto cut = ForgedStates::cutShort (state, random() % state.getSize());
    ProcessorState::load (processor, cut);
    count ("load cut-short state");
}

void MessageThreadStorm::loadDamagedState()
{
    // Works on a copy, so the entry in savedStates stays intact for later loads.
    const auto damaged = ForgedStates::withDamagedBytes (savedStates[random() % savedStates.size()], random);
    ProcessorState::load (processor, damaged);
    count ("load damaged state");
}

void MessageThreadStorm::loadForgedState()
{
    const auto& forgeries = ForgedStates::all();
    const auto& forgery = forgeries[random() % forgeries.size()];
    ProcessorState::load (processor, forgery.blob);
    count ("load forged state");
}

void MessageThreadStorm::moveEveryParameter()
{
    for (auto* parameter : processor.getParameters())
    {
        // JUCE expects each begin to be matched by an end on the same parameter. The one to four
        // values between them resemble a drag.
        parameter->beginChangeGesture();

        for (auto moves = 1 + random() % 4; moves > 0; --moves)
            parameter->setValueNotifyingHost (randomNormalisedValue (random));

        parameter->endChangeGesture();
    }

    count ("move every parameter");
}

void MessageThreadStorm::switchBypass()
{
    auto* bypass = processor.apvts.getParameter (Params::ids::bypass);
    bypass->beginChangeGesture();
    // Compares with the middle, so a value in between still flips to an end: 0.3 becomes 1 and 0.7
    // becomes 0.
    bypass->setValueNotifyingHost (bypass->getValue() < 0.5f ? 1.0f : 0.0f);
    bypass->endChangeGesture();
    count ("switch bypass");
}

void MessageThreadStorm::openOrCloseEditor()
{
    if (editor != nullptr)
    {
        closeEditor();
        count ("close editor");
        return;
    }

    // As the plug-in wrapper opens it; the caller owns what it returns.
    editor.reset (processor.createEditorIfNeeded());
    count ("open editor");
}

void MessageThreadStorm::closeEditor()
{
    // Does nothing when no editor is open, so the destructor can call it either way.
    editor.reset();
}

void MessageThreadStorm::paintEditor()
{
    // With no editor open the action ends without being counted, so the counts show real paints
    // only.
    if (editor == nullptr)
        return;

    // Paints the whole window, meters included, into an image: what a repaint draws on screen.
    [[maybe_unused]] const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    count ("paint editor");
}

void MessageThreadStorm::useEditorControls()
{
    if (editor == nullptr)
        return;

    // What a user's mouse does to each control, delivered synchronously like a real click.
    std::function<void (juce::Component&)> use = [&] (juce::Component& component) {
        // The normalised value is stretched over the slider's own range, so 0 and 1 land on its
        // ends. For a combo box, jmax keeps the modulo from dividing by zero when the box has no
        // items.
        if (auto* slider = dynamic_cast<juce::Slider*> (&component))
            slider->setValue (juce::jmap (static_cast<double> (randomNormalisedValue (random)), slider->getMinimum(), slider->getMaximum()),
                              juce::sendNotificationSync);
        else if (auto* box = dynamic_cast<juce::ComboBox*> (&component))
            box->setSelectedItemIndex (static_cast<int> (random() % static_cast<std::uint32_t> (juce::jmax (1, box->getNumItems()))),
                                       juce::sendNotificationSync);
        else if (auto* button = dynamic_cast<juce::Button*> (&component))
            button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);

        // Also runs for a component that was just used, so parts nested inside a control are
        // visited too. The std::function is captured by reference so that it can call itself.
        for (auto* child : component.getChildren())
            use (*child);
    };

    use (*editor);
    count ("use editor controls");
}

void MessageThreadStorm::readParametersAsHost()
{
    // The results are dropped; what matters is that the value and text conversions run on whatever
    // the other actions left behind.
    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        [[maybe_unused]] const auto text = parameter->getText (value, 32);
        [[maybe_unused]] const auto shown = parameter->getCurrentValueAsText();
    }

    [[maybe_unused]] const auto program = processor.getProgramName (processor.getCurrentProgram());
    count ("read parameters");
}
