#pragma once

/** One second-order section in transposed direct form II, coefficients already divided by a0.
    The default section is an identity. */
struct Biquad
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0;
    double a1 = 0.0, a2 = 0.0;
    double z1 = 0.0, z2 = 0.0;

    /** The signal travels between sections as a float; coefficients and state stay double. */
    float processSample (float x) noexcept
    {
        const auto d = static_cast<double> (x);
        const auto y = b0 * d + z1;
        z1 = (b1 * d - a1 * y) + z2;
        z2 = b2 * d - a2 * y;
        return static_cast<float> (y);
    }
};
