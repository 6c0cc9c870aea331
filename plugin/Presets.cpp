#include "Presets.h"

#include "ParameterIds.h"

namespace Presets
{
const std::vector<Preset>& getFactoryPresets()
{
    using namespace Params::ids;

    // Row 0 equals the parameter defaults, so a fresh instance already sounds like program 0.
    // No row holds "bypass": choosing a program never switches the plug-in off or on.
    static const std::vector<Preset> presets {
        { "50 Hz (EU)", { { freq, 50.0f }, { harmonics, 4.0f }, { depth, 24.0f }, { q, 20.0f } } },
        { "60 Hz (US)", { { freq, 60.0f }, { harmonics, 4.0f }, { depth, 24.0f }, { q, 20.0f } } },
        { "Strong 50 Hz", { { freq, 50.0f }, { harmonics, 6.0f }, { depth, 40.0f }, { q, 28.0f } } },
        { "Gentle 60 Hz", { { freq, 60.0f }, { harmonics, 3.0f }, { depth, 14.0f }, { q, 16.0f } } },
        { "Buzz Kill", { { freq, 50.0f }, { harmonics, 8.0f }, { depth, 44.0f }, { q, 32.0f } } },
    };

    return presets;
}
} // namespace Presets
