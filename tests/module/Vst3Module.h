#pragma once

#include <pluginterfaces/base/ipluginbase.h>

#include <string>

/** The VST3 module loaded the way a host on this system loads it: dlopen, ModuleEntry,
    GetPluginFactory on Linux; LoadLibrary, InitDll, GetPluginFactory on Windows. */
class Vst3Module
{
public:
    explicit Vst3Module (const std::string& libraryPath);
    ~Vst3Module();

    Vst3Module (const Vst3Module&) = delete;
    Vst3Module& operator= (const Vst3Module&) = delete;

    /** The library inside a bundle, where a host on this system looks for it. */
    static std::string libraryInBundle (const std::string& bundlePath);

    Steinberg::IPluginFactory* factory() const { return pluginFactory; }
    const std::string& error() const { return loadError; }

private:
    void* symbol (const char* name) const;

    void* handle = nullptr;
    Steinberg::IPluginFactory* pluginFactory = nullptr;
    std::string loadError;
};
