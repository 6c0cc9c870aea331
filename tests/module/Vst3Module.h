#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <string>

/** The VST3 module loaded the way a host loads it: dlopen, ModuleEntry, GetPluginFactory. */
class Vst3Module
{
public:
    explicit Vst3Module (const std::string& soPath);
    ~Vst3Module();

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    const std::string& error() const { return loadError; }

private:
    void* handle = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    std::string loadError;
};
