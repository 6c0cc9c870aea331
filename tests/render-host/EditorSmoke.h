#pragma once

#include <pluginterfaces/vst/ivsteditcontroller.h>

/** Opens the controller's editor in a window of its own, lets it run briefly and closes it, twice,
    as a host does. 0 when the editor attached and detached without error each time; Windows only. */
int openAndCloseEditor (Steinberg::Vst::IEditController& controller);
