/*
 * Lets a host hand a plug-in its parameter automation through the VST3 interfaces, from plain
 * vectors. The host fills one queue per parameter and wraps the vector of queues once; during the
 * process call the plug-in asks for the number of queues, then for each queue and its points by
 * index. Data flows one way, as the calls that would let the plug-in add to it are refused. The
 * vector must outlive the wrapper and stay unchanged while the plug-in reads.
 */
#pragma once

#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <utility>
#include <vector>

/** The parameter changes a host passes with one block: for each parameter, points at sample
    offsets. Fixed storage, reused block after block. */
class ParameterQueue final : public Steinberg::Vst::IParamValueQueue
{
public:
    explicit ParameterQueue (Steinberg::Vst::ParamID id) : parameterId (id) {}

    // Drops the points but keeps the parameter id, so the queue can be filled again.
    void clear() { points.clear(); }
    // Points are handed out in the order they were added, without sorting, so add them by rising
    // offset.
    void add (Steinberg::int32 offset, Steinberg::Vst::ParamValue value) { points.emplace_back (offset, value); }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return parameterId; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return static_cast<Steinberg::int32> (points.size()); }

    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                            Steinberg::Vst::ParamValue& value) override
    {
        // A bad index leaves the offset and value untouched.
        if (index < 0 || index >= getPointCount())
            return Steinberg::kInvalidArgument;

        offset = points[static_cast<size_t> (index)].first;
        value = points[static_cast<size_t> (index)].second;
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32, Steinberg::Vst::ParamValue, Steinberg::int32&) override
    {
        return Steinberg::kNotImplemented;
    }

    // Owned by the host, on the stack: counting references has nothing to free.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    Steinberg::Vst::ParamID parameterId;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
};

class ParameterChanges final : public Steinberg::Vst::IParameterChanges
{
public:
    // Keeps a reference, so queues changed between blocks are seen without making a new wrapper.
    explicit ParameterChanges (std::vector<ParameterQueue>& queuesToPass) : queues (queuesToPass) {}

    Steinberg::int32 PLUGIN_API getParameterCount() override { return static_cast<Steinberg::int32> (queues.size()); }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        // The pointer leads into the vector itself and ends with its element, on clearing or
        // reallocation.
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<size_t> (index)] : nullptr;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID&, Steinberg::int32&) override
    {
        return nullptr;
    }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID, void** obj) override
    {
        *obj = nullptr;
        return Steinberg::kNoInterface;
    }
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

private:
    std::vector<ParameterQueue>& queues;
};
