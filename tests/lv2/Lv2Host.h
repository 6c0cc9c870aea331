#pragma once

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

/** Two channels of audio. */
struct StereoAudio
{
    std::vector<float> left, right;
};

/** The URIDs of one host, the way hosts map them: the same URI always gets the same number. */
class UridMap
{
public:
    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

    LV2_URID_Map* mapFeature() { return &mapData; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }

private:
    std::vector<std::string> uris;
    LV2_URID_Map mapData { this, [] (LV2_URID_Map_Handle self, const char* uri) { return static_cast<UridMap*> (self)->map (uri); } };
    LV2_URID_Unmap unmapData { this, [] (LV2_URID_Unmap_Handle self, LV2_URID urid) { return static_cast<UridMap*> (self)->unmap (urid); } };
};

/** The LV2 bundle this build made, found through lilv exactly as a host finds it: by its URI,
    in a world that holds that bundle alone (never the one installed in ~/.lv2). */
class Lv2World
{
public:
    Lv2World();
    ~Lv2World();

    Lv2World (const Lv2World&) = delete;
    Lv2World& operator= (const Lv2World&) = delete;

    LilvWorld* world() const { return lilvWorld; }
    const LilvPlugin* plugin() const { return lilvPlugin; }
    UridMap& urids() { return uridMap; }

    /** The factory presets, as a host lists them: label and URI, in the order of the URIs. */
    std::vector<std::pair<std::string, const LilvNode*>> presets() const;

private:
    LilvWorld* lilvWorld = nullptr;
    const LilvPlugin* lilvPlugin = nullptr;
    UridMap uridMap;
    LilvNodes* presetNodes = nullptr;
};

/** One instance of the plug-in with every port connected, run block by block like a host runs it. */
class Lv2Instance
{
public:
    enum class HostFeatures
    {
        full, // a URID map, options with the block length, a bounded block length (as a DAW)
        none  // no feature array at all (as lilv's lv2apply)
    };

    Lv2Instance (Lv2World&, HostFeatures, double sampleRate = 48000.0, int maxBlockSize = 512);
    ~Lv2Instance();

    Lv2Instance (const Lv2Instance&) = delete;
    Lv2Instance& operator= (const Lv2Instance&) = delete;

    bool isLoaded() const { return instance != nullptr; }

    /** A control input port's value, by symbol, as a host holds it. */
    float& port (const std::string& symbol);

    /** Runs the audio through in blocks of the given length. */
    StereoAudio process (const StereoAudio& input, int blockSize);

    /** The state a host saves: the control ports' values and the plug-in's own state. The caller
        frees it with lilv_state_free. */
    LilvState* saveState();

    /** Restores a saved state or a preset: the plug-in's own state, and the ports' values when
        the host applies those too. */
    void restore (const LilvState*, bool withPortValues);

private:
    Lv2World& lv2;
    LilvInstance* instance = nullptr;
    std::vector<float> controlValues;
    std::map<std::string, uint32_t> controlIndices;
    std::vector<uint32_t> audioInputs, audioOutputs;
    std::vector<uint32_t> eventInputs, eventOutputs;
    std::vector<uint64_t> eventInputBuffer, eventOutputBuffer;
    int maxBlock;
};

/** A few seconds of hum (50 Hz and harmonics) under a tone and a little noise, the same every time. */
StereoAudio makeHummyAudio (double sampleRate, double seconds);
