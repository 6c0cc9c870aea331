#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>

/** What openAndCloseEditor returns when the editor opened but closing it did not return. */
constexpr int editorCloseHung = 3;

/** Opens the controller's editor in a window of its own, lets it run briefly and closes it, as a
    host does. 0 when the editor attached and detached without error; Windows only. */
int openAndCloseEditor (Steinberg::Vst::IEditController& controller);
