#pragma once

#include "tests/support/WrapperOwnedEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

class MulvoProcessor;

/** Everything a host and a user do on the message thread, one random action per step: select
    programs (valid indices and not), save states and load them back (whole, cut short, damaged
    and forged), move every parameter inside a change gesture, switch bypass, open, paint and
    close the editor, turn its knobs, pick its presets and click its bypass button, and read the
    parameters' values and texts. */
class MessageThreadStorm
{
public:
    MessageThreadStorm (MulvoProcessor&, std::uint32_t seed);
    ~MessageThreadStorm();

    /** Runs one random action. */
    void step();

    void closeEditor();

    /** How often each action ran, by name. */
    const std::map<std::string, int>& actionCounts() const noexcept { return counts; }

    /** The longest any one action kept the message thread busy, and which action it was. */
    std::chrono::milliseconds slowestActionTime() const noexcept { return slowestTime; }
    const std::string& slowestAction() const noexcept { return slowestName; }

private:
    void selectProgram();
    void saveState();
    void loadSavedState();
    void loadCutShortState();
    void loadDamagedState();
    void loadForgedState();
    void moveEveryParameter();
    void switchBypass();
    void openOrCloseEditor();
    void paintEditor();
    void useEditorControls();
    void readParametersAsHost();

    void count (const char* action)
    {
        ++counts[action];
        lastAction = action;
    }

    MulvoProcessor& processor;
    std::mt19937 random;
    std::vector<juce::MemoryBlock> savedStates;
    WrapperOwnedEditor<> editor;
    std::map<std::string, int> counts;
    const char* lastAction = "";
    std::chrono::milliseconds slowestTime { 0 };
    std::string slowestName;
};
