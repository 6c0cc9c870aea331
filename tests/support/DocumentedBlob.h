#pragma once

#include "plugin/ParameterIds.h"
#include "tests/support/ParameterValues.h"
#include "tests/support/ValueTreeBytes.h"

/** The saved state, written out by hand from its documented layout: the root (of type
    "PARAMETERS" unless told otherwise) with no properties and one "PARAM" child per parameter,
    in code-point order of the IDs, each with its "id" as text and its "value" as a double. */
inline ValueTreeBytes::Bytes documentedBlob (const ParameterValues& v, const char* rootType = "PARAMETERS")
{
    using namespace Params::ids;
    ValueTreeBytes blob;
    blob.name (rootType).count (0).count (5).param (bypass, v.bypass).param (depth, v.depth).param (freq, v.freq).param (harmonics, v.harmonics).param (q, v.q);
    return blob.bytes();
}
