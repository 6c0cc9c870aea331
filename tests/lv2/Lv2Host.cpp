/*
 * A small LV2 host built on lilv for use in tests. Lv2World loads the built bundle and finds the
 * plug-in and its presets; Lv2Instance instantiates it, connects its ports, runs audio in blocks,
 * and saves or restores state. Both use the world's one UridMap, so a URI has the same number
 * everywhere. An instance keeps a reference to its world, which must therefore outlive it.
 * Problems are recorded as test failures instead of being thrown, and makeHummyAudio supplies
 * repeatable input.
 */
#include "Lv2Host.h"

#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// Ids are positions plus one, because LV2 reserves 0 for "no id": the first URI becomes 1, the
// second 2. Entries are only appended here, so an id once given keeps its meaning.
LV2_URID UridMap::map (const char* uri)
{
    const auto found = std::find (uris.begin(), uris.end(), uri);

    if (found != uris.end())
        return static_cast<LV2_URID> (found - uris.begin()) + 1;

    uris.emplace_back (uri);
    // After the append the size equals the new entry's position plus one, the same rule as above.
    return static_cast<LV2_URID> (uris.size());
}

const char* UridMap::unmap (LV2_URID urid) const
{
    // Zero and numbers not handed out yet give null. The test for zero comes first because urid -
    // 1 would wrap around.
    return urid > 0 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

//==============================================================================
Lv2World::Lv2World()
    : lilvWorld (lilv_world_new())
{
    // Only the bundle this build made: the one in ~/.lv2 may be older, under the same URI.
    auto* bundle = lilv_new_file_uri (lilvWorld, nullptr, ZEL_LV2_BUNDLE "/");
    // lilv expects a bundle URI to name a directory, so the slash at the end of the path above is
    // required.
    lilv_world_load_bundle (lilvWorld, bundle);
    lilv_node_free (bundle);

    auto* uri = lilv_new_uri (lilvWorld, ZEL_LV2_URI);
    // The plug-in found here belongs to the world and is not freed separately, unlike the URI node
    // used to look it up.
    lilvPlugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (lilvWorld), uri);
    lilv_node_free (uri);

    // lilvPlugin stays null after this failure; the Lv2Instance constructor tests for that and
    // creates nothing.
    if (lilvPlugin == nullptr)
    {
        ADD_FAILURE() << "no plug-in " ZEL_LV2_URI " in " ZEL_LV2_BUNDLE;
        return;
    }

    auto* presetClass = lilv_new_uri (lilvWorld, LV2_PRESETS__Preset);
    // Collects the resources of the preset class that the bundle's data declares as applying to
    // this plug-in.
    presetNodes = lilv_plugin_get_related (lilvPlugin, presetClass);
    lilv_node_free (presetClass);
}

Lv2World::~Lv2World()
{
    // The nodes belong to the world's data, so they are released before the world is.
    lilv_nodes_free (presetNodes);
    lilv_world_free (lilvWorld);
}

// The node pointers in the result are borrowed from presetNodes and are valid only as long as this
// Lv2World.
std::vector<std::pair<std::string, const LilvNode*>> Lv2World::presets() const
{
    std::vector<std::pair<std::string, const LilvNode*>> result;
    auto* label = lilv_new_uri (lilvWorld, LILV_NS_RDFS "label");

    LILV_FOREACH (nodes, i, presetNodes)
    {
        const auto* preset = lilv_nodes_get (presetNodes, i);
        auto* name = lilv_world_get (lilvWorld, preset, label, nullptr);
        // A preset without a label is kept under an empty name, so it still counts. The text is
        // copied into the result before its node is freed.
        result.emplace_back (name != nullptr ? lilv_node_as_string (name) : "", preset);
        lilv_node_free (name);
    }

    lilv_node_free (label);
    // Sorting by URI gives a stable order independent of lilv's collection. The comparison goes
    // byte by byte, so a URI ending in "10" comes before one ending in "2".
    std::sort (result.begin(), result.end(), [] (const auto& a, const auto& b) { return std::strcmp (lilv_node_as_uri (a.second), lilv_node_as_uri (b.second)) < 0; });
    return result;
}

//==============================================================================
namespace
{
// 2048 words of 64 bits make 16384 bytes. Whole 64-bit words also give the buffers the 8-byte
// alignment that LV2 atoms need.
constexpr size_t eventBufferWords = 2048;

bool portIs (const LilvPlugin* plugin, const LilvPort* port, LilvWorld* world, const char* classUri)
{
    auto* node = lilv_new_uri (world, classUri);
    const auto result = lilv_port_is_a (plugin, port, node);
    lilv_node_free (node);
    return result;
}
} // namespace

Lv2Instance::Lv2Instance (Lv2World& bundle, HostFeatures hostFeatures, double sampleRate, int maxBlockSize)
    : lv2 (bundle), maxBlock (maxBlockSize)
{
    auto* plugin = lv2.plugin();

    if (plugin == nullptr)
        return;

    auto& urids = lv2.urids();
    const auto intType = urids.map (LV2_ATOM__Int);
    // The block length is passed by address, which is why it is kept in the member maxBlock. An
    // all-zero entry ends the list.
    LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), intType, &maxBlock },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr }
    };
    const LV2_Feature mapFeature { LV2_URID__map, urids.mapFeature() };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
    // This feature is a bare promise about block lengths and carries no data.
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* fullFeatures[] { &mapFeature, &optionsFeature, &boundedFeature, nullptr };

    // Without the full feature set the plug-in gets no features at all, as from a very simple
    // host, and has to cope without URID mapping or options.
    instance = lilv_plugin_instantiate (plugin, sampleRate, hostFeatures == HostFeatures::full ? fullFeatures : nullptr);

    if (instance == nullptr)
    {
        ADD_FAILURE() << "lilv could not instantiate the plug-in";
        return;
    }

    const auto numPorts = lilv_plugin_get_num_ports (plugin);
    // The ports are connected to addresses inside this vector, so it gets its final size here and
    // must not be resized afterwards.
    controlValues.resize (numPorts, 0.0f);
    // Fills in the default of each port by index; minimum and maximum are not requested. Ports
    // without a default receive NaN.
    lilv_plugin_get_port_ranges_float (plugin, nullptr, nullptr, controlValues.data());
    eventInputBuffer.assign (eventBufferWords, 0);
    eventOutputBuffer.assign (eventBufferWords, 0);

    auto* world = lv2.world();

    for (uint32_t index = 0; index < numPorts; ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        const auto isInput = portIs (plugin, port, world, LILV_URI_INPUT_PORT);

        if (portIs (plugin, port, world, LILV_URI_CONTROL_PORT))
        {
            if (std::isnan (controlValues[index]))
                controlValues[index] = 0.0f;

            // Only control inputs are registered by symbol, so port() cannot be used to reach an
            // output.
            if (isInput)
                controlIndices[lilv_node_as_string (lilv_port_get_symbol (plugin, port))] = index;

            // The connection is permanent: a value written through port() is what the plug-in
            // reads on its next run.
            lilv_instance_connect_port (instance, index, &controlValues[index]);
        }
        else if (portIs (plugin, port, world, LILV_URI_AUDIO_PORT))
        {
            (isInput ? audioInputs : audioOutputs).push_back (index);
        }
        else if (hostFeatures == HostFeatures::full)
        {
            (isInput ? eventInputs : eventOutputs).push_back (index);
            // Ports that are neither control nor audio are taken as event ports. Audio ports are
            // only collected above, since process connects them anew for each block.
            lilv_instance_connect_port (instance, index, isInput ? eventInputBuffer.data() : eventOutputBuffer.data());
        }
        else
        {
            // A host without the full features offers no event buffer, so the port is explicitly
            // connected to nothing.
            lilv_instance_connect_port (instance, index, nullptr);
        }
    }

    lilv_instance_activate (instance);
}

Lv2Instance::~Lv2Instance()
{
    // There is no instance if the plug-in was not found or could not be instantiated. Otherwise it
    // has to be deactivated before it is freed, to balance the constructor.
    if (instance != nullptr)
    {
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

float& Lv2Instance::port (const std::string& symbol)
{
    const auto found = controlIndices.find (symbol);

    if (found == controlIndices.end())
    {
        ADD_FAILURE() << "no control input port \"" << symbol << "\"";
        // The caller needs some reference to go on with after the failure is recorded. This one is
        // shared by all unknown symbols and connected to no port.
        static float nowhere = 0.0f;
        return nowhere;
    }

    return controlValues[found->second];
}

// Runs the whole input through the plug-in. blockSize must be above zero, or the loop would not
// advance, and no larger than the maximum announced at construction. Both channels need the same
// length, because the loop measures the left one only.
StereoAudio Lv2Instance::process (const StereoAudio& input, int blockSize)
{
    // The input is copied because ports are connected through non-const pointers.
    StereoAudio in = input, out { std::vector<float> (input.left.size()), std::vector<float> (input.right.size()) };

    if (instance == nullptr || audioInputs.size() != 2 || audioOutputs.size() != 2)
    {
        ADD_FAILURE() << "the instance has no stereo audio ports to run";
        return out;
    }

    auto& urids = lv2.urids();
    auto* eventsIn = reinterpret_cast<LV2_Atom_Sequence*> (eventInputBuffer.data());
    auto* eventsOut = reinterpret_cast<LV2_Atom_Sequence*> (eventOutputBuffer.data());

    for (size_t start = 0; start < in.left.size(); start += (size_t) blockSize)
    {
        // The last block may be shorter: 1000 frames in blocks of 256 run as 256, 256, 256 and
        // 232.
        const auto length = std::min ((size_t) blockSize, in.left.size() - start);

        // The audio pointers move on with every block, so these four ports are connected again
        // before each run.
        lilv_instance_connect_port (instance, audioInputs[0], in.left.data() + start);
        lilv_instance_connect_port (instance, audioInputs[1], in.right.data() + start);
        lilv_instance_connect_port (instance, audioOutputs[0], out.left.data() + start);
        lilv_instance_connect_port (instance, audioOutputs[1], out.right.data() + start);

        // An empty sequence in; all of the buffer offered for the plug-in's events out.
        eventsIn->atom = { sizeof (LV2_Atom_Sequence_Body), urids.map (LV2_ATOM__Sequence) };
        // The size set above counts only the sequence's own 8-byte body header, which tells the
        // plug-in that no events follow.
        eventsIn->body = { 0, 0 };
        // For an output the size states the room available: 16384 - 8 = 16376 bytes after the atom
        // header. It is set again for each block because the plug-in replaces it with the size of
        // what it wrote.
        eventsOut->atom = { (uint32_t) (eventBufferWords * sizeof (uint64_t) - sizeof (LV2_Atom)), urids.map (LV2_ATOM__Chunk) };

        lilv_instance_run (instance, (uint32_t) length);
    }

    return out;
}

// Captures the plug-in's own state together with its current control input values. The caller owns
// the result and frees it with lilv_state_free.
LilvState* Lv2Instance::saveState()
{
    // lilv takes a plain function pointer, so the lambda captures nothing and gets the instance
    // through the self argument.
    const auto getPortValue = [] (const char* symbol, void* self, uint32_t* size, uint32_t* type) -> const void* {
        auto& host = *static_cast<Lv2Instance*> (self);
        *size = sizeof (float);
        *type = host.lv2.urids().map (LV2_ATOM__Float);
        return &host.port (symbol);
    };

    auto& urids = lv2.urids();
    // The null arguments are directories for files that belong to a state; none are offered here.
    return lilv_state_new_from_instance (lv2.plugin(), instance, urids.mapFeature(), nullptr, nullptr, nullptr, nullptr,
                                         getPortValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
}

// Without port values only the plug-in's own state is restored, and the control inputs keep what
// they had.
void Lv2Instance::restore (const LilvState* state, bool withPortValues)
{
    const auto setPortValue = [] (const char* symbol, void* self, const void* value, uint32_t size, uint32_t type) {
        auto& host = *static_cast<Lv2Instance*> (self);
        auto& urids = host.lv2.urids();

        // Each accepted type must also have the matching size before the raw bytes are read.
        // Integers and doubles are converted because a state may write a value of 4 as a whole
        // number, while ports hold floats.
        if (type == urids.map (LV2_ATOM__Float) && size == sizeof (float))
            host.port (symbol) = *static_cast<const float*> (value);
        else if (type == urids.map (LV2_ATOM__Double) && size == sizeof (double))
            host.port (symbol) = (float) *static_cast<const double*> (value);
        else if (type == urids.map (LV2_ATOM__Int) && size == sizeof (int32_t))
            host.port (symbol) = (float) *static_cast<const int32_t*> (value);
        else if (type == urids.map (LV2_ATOM__Long) && size == sizeof (int64_t))
            host.port (symbol) = (float) *static_cast<const int64_t*> (value);
        else
            ADD_FAILURE() << "port \"" << symbol << "\" restored with a value of type " << urids.unmap (type);
    };

    // The plus sign turns the lambda into a function pointer; without it the two branches of the
    // conditional would have no common type.
    lilv_state_restore (state, instance, withPortValues ? +setPortValue : nullptr, this, 0, nullptr);
}

//==============================================================================
StereoAudio makeHummyAudio (double sampleRate, double seconds)
{
    const auto length = (size_t) (sampleRate * seconds);
    StereoAudio audio { std::vector<float> (length), std::vector<float> (length) };
    // A fixed start value makes the noise, and with it the whole signal, identical on every run.
    uint32_t noise = 12345;
    const auto twoPi = 2.0 * 3.14159265358979323846;

    for (size_t n = 0; n < length; ++n)
    {
        const auto t = (double) n / sampleRate;
        // Eight harmonics from 50 to 400 Hz, each at 0.1 / k: the fourth, 200 Hz, has amplitude
        // 0.025. Adding k to the phase keeps them from all starting at zero together.
        auto hum = 0.0;

        for (int k = 1; k <= 8; ++k)
            hum += 0.1 / k * std::sin (twoPi * 50.0 * k * t + k);

        const auto tone = 0.2 * std::sin (twoPi * 1000.0 * t);
        // Unsigned arithmetic wraps modulo 2^32 by definition, which this generator relies on.
        noise = noise * 1664525u + 1013904223u;
        // The upper 24 bits are scaled to 0 up to just below 1, then centred, giving noise within
        // 0.005 either side of zero.
        const auto hiss = 0.01 * ((double) (noise >> 8) / (double) (1u << 24) - 0.5);

        audio.left[n] = (float) (hum + tone + hiss);
        // Weaker hum and an inverted tone make the channels differ, so swapped or merged channels
        // would show. The sum stays below about 0.48, well clear of full scale.
        audio.right[n] = (float) (0.8 * hum - tone + hiss);
    }

    return audio;
}
