#pragma once

#include <complex>
#include <limits>
#include <vector>

namespace zel::host
{
/** One harmonic's steady tone as measured around one window: its complex amplitude on each
    channel at the window's time, and the variance of that estimate. */
struct SteadyTone
{
    std::vector<std::complex<double>> mean;
    double variance = std::numeric_limits<double>::max(); // the largest when nothing was measured

    bool measured() const noexcept { return variance < std::numeric_limits<double>::max(); }
};

/** Where the hum holds still for longer than one neighbourhood spans, the tones measured around
    the windows further out make a window's estimate more precise.

    They are added a pair at a time, one second either side, each counting by its precision, for
    as long as every wider mean agrees with each narrower one to within the sum of their standard
    deviations (the intersection of confidence intervals): where the hum's level or phase moves,
    or the way it went between them is known too loosely to turn one onto the other, they part,
    and the widest mean that still agreed is kept. Under music or speech this takes up to 2.5 dB
    more of a steady hum than one neighbourhood alone; a change in the hum stays where it
    happened.

    The neighbourhoods a second apart share most of their windows, so the variance of a wider
    mean, reckoned as if they did not, is smaller than the true one: the test that compares them
    is the stricter for it. */
namespace WiderNeighbourhoods
{
/** Windows between one neighbourhood's centre and the next one taken in (a second at a
    quarter-second hop), and how many are taken either side at most. */
constexpr int spacing = 4, steps = 40;

/** The steady tone at window w of one harmonic, number `number`, from its tones around every
    window; `path` is the fundamental's phase against the track at each window, as the hum went
    from window to window, by which a tone is turned to w's time. */
std::vector<std::complex<double>> around (const std::vector<SteadyTone>& tones, int w, double number,
                                          const std::vector<double>& path);
} // namespace WiderNeighbourhoods
} // namespace zel::host
