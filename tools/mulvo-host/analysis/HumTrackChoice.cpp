#include "analysis/HumTrackChoice.h"

#include <algorithm>

namespace zel::host
{
namespace
{
constexpr double agreementHz = 0.02;   // neighbours this far apart pay one unit of penalty
constexpr double penaltyPerUnit = 5.0; // in score (a present harmonic adds its prominence, up to 30)
constexpr double mostPenalty = 40.0;
constexpr double neighboursAgreeWithin = 0.1; // Hz, for confirmation

double disagreement (const StretchFinding& a, const StretchFinding& b)
{
    const auto predicted = a.fundamental + a.drift * (b.centreSeconds - a.centreSeconds);
    return std::abs (predicted - b.fundamental);
}

double penalty (const StretchFinding* a, const StretchFinding* b)
{
    if (a == nullptr || b == nullptr)
        return 0.0;

    const auto units = disagreement (*a, *b) / agreementHz;
    return std::min (mostPenalty, penaltyPerUnit * units * units);
}

/** How firmly two neighbouring stretches (four frames in common) found the same hum: not at
    all; by a lone fundamental or second harmonic standing well out in both (weak: a bass note
    held at the hum's pitch can do that for two stretches); or by two or more of the same
    harmonics present in both (firm: music lined up by chance over five frames rarely lines up
    the same harmonics again one frame on, hum always does). */
enum class Link
{
    none,
    weak,
    firm
};

Link linkBetween (const StretchFinding* a, const StretchFinding* b)
{
    if (a == nullptr || b == nullptr || ! a->hum || ! b->hum || disagreement (*a, *b) > neighboursAgreeWithin)
        return Link::none;

    int common = 0;
    auto strongLow = false;

    for (size_t k = 0; k < std::min (a->harmonics.size(), b->harmonics.size()); ++k)
    {
        const auto& x = a->harmonics[k];
        const auto& y = b->harmonics[k];

        if (x.present && y.present)
        {
            ++common;
            strongLow = strongLow || (x.number <= 2 && std::min (x.prominenceDb, y.prominenceDb) >= StretchFinding::aloneProminenceDb);
        }
    }

    return common >= 2 ? Link::firm : strongLow ? Link::weak
                                                : Link::none;
}

/** The stretches of the path that confirm each other: each run of linked stretches with a firm
    link in it, or of three stretches at least (seven frames, 11 s) when its links are weak. A
    path of a single stretch has no neighbour to ask. */
std::vector<const StretchFinding*> confirmedAlong (const std::vector<const StretchFinding*>& path)
{
    std::vector<const StretchFinding*> confirmed (path.size());

    if (path.size() == 1)
    {
        confirmed[0] = path[0] != nullptr && path[0]->hum ? path[0] : nullptr;
        return confirmed;
    }

    for (size_t first = 0; first + 1 < path.size();)
    {
        auto last = first;
        auto firm = false;

        for (auto link = linkBetween (path[last], path[last + 1]); link != Link::none;
             link = last + 1 < path.size() ? linkBetween (path[last], path[last + 1]) : Link::none)
        {
            firm = firm || link == Link::firm;
            ++last;
        }

        if (firm || last - first >= 2)
            for (auto i = first; i <= last; ++i)
                confirmed[i] = path[i];

        first = last + 1;
    }

    return confirmed;
}

/** Whether a stretch next to one with hum holds on to it: the same fundamental, and a
    harmonic present in both. Hum that music half covers may show only its fundamental, too
    little to be told from music alone, but enough to be followed. */
bool holdsOn (const StretchFinding& known, const StretchFinding& next)
{
    if (disagreement (known, next) > neighboursAgreeWithin)
        return false;

    for (size_t k = 0; k < std::min (known.harmonics.size(), next.harmonics.size()); ++k)
        if (known.harmonics[k].present && next.harmonics[k].present)
            return true;

    return false;
}

/** The strongest of a stretch's fits that holds on to a neighbour with hum, if any. */
const StretchFinding* holdingOn (const StretchSearch& search, const StretchFinding* neighbour)
{
    if (neighbour == nullptr)
        return nullptr;

    for (const auto& fit : search.fits)
        if (holdsOn (*neighbour, fit))
            return &fit;

    return nullptr;
}

/** Accepts, outwards from the stretches with hum, every neighbour that holds on to it. */
void extend (std::vector<const StretchFinding*>& accepted, const std::vector<StretchSearch>& searches)
{
    for (auto changed = true; changed;)
    {
        changed = false;

        for (size_t i = 0; i < searches.size(); ++i)
        {
            if (accepted[i] != nullptr)
                continue;

            const auto* fit = holdingOn (searches[i], i > 0 ? accepted[i - 1] : nullptr);

            if (fit == nullptr)
                fit = holdingOn (searches[i], i + 1 < searches.size() ? accepted[i + 1] : nullptr);

            accepted[i] = fit;
            changed = changed || fit != nullptr;
        }
    }
}

/** The choices of each stretch: its fits with hum, then none. */
std::vector<const StretchFinding*> choicesOf (const StretchSearch& search)
{
    std::vector<const StretchFinding*> choices;

    for (const auto& f : search.fits)
        if (f.hum)
            choices.push_back (&f);

    choices.push_back (nullptr);
    return choices;
}

std::vector<const StretchFinding*> viterbi (const std::vector<StretchSearch>& searches)
{
    std::vector<std::vector<const StretchFinding*>> choices;
    std::vector<std::vector<double>> totals;
    std::vector<std::vector<size_t>> from;

    for (size_t i = 0; i < searches.size(); ++i)
    {
        choices.push_back (choicesOf (searches[i]));
        totals.emplace_back (choices[i].size(), 0.0);
        from.emplace_back (choices[i].size(), 0);

        for (size_t c = 0; c < choices[i].size(); ++c)
        {
            const auto own = choices[i][c] != nullptr ? choices[i][c]->score : 0.0;
            auto best = i == 0 ? 0.0 : -1.0e300;

            for (size_t p = 0; i > 0 && p < choices[i - 1].size(); ++p)
            {
                const auto total = totals[i - 1][p] - penalty (choices[i - 1][p], choices[i][c]);

                if (total > best)
                {
                    best = total;
                    from[i][c] = p;
                }
            }

            totals[i][c] = best + own;
        }
    }

    std::vector<const StretchFinding*> path (searches.size());
    auto c = static_cast<size_t> (std::max_element (totals.back().begin(), totals.back().end()) - totals.back().begin());

    for (auto i = searches.size(); i-- > 0;)
    {
        path[i] = choices[i][c];
        c = from[i][c];
    }

    return path;
}
} // namespace

std::vector<const StretchFinding*> chooseAlongTrack (const std::vector<StretchSearch>& searches)
{
    auto confirmed = confirmedAlong (viterbi (searches));
    extend (confirmed, searches);
    return confirmed;
}
} // namespace zel::host
