// States whose wrapper trailer is damaged or forged, handed to a component through
// IComponent::setState as a host hands a project's bytes. The trailer is read before the plug-in
// sees anything: its length must not lead outside the block, and its private tree (where the
// wrapper keeps the bypass switch) must not be read by whatever counts it claims.
#include "ComponentInstance.h"
#include "ComponentState.h"
#include "plugin/ParameterIds.h"
#include "tests/support/ValueTreeBytes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

using namespace Steinberg;

namespace
{
using Bytes = std::string;

const Bytes magic = "JUCEPrivateData";

/** The wrapper's private tree as it writes it: one property, "Bypass", a bool. */
Bytes privateTree (bool bypassed)
{
    return ValueTreeBytes().name (magic).count (1).boolean ("Bypass", bypassed).count (0).asString();
}

/** Our tree, eight zero bytes, the private tree, its length (or a forged one), the magic. */
Bytes withTrailer (const Bytes& tree, const Bytes& privateData, std::optional<std::uint64_t> forgedLength = {})
{
    const auto length = forgedLength.value_or (privateData.size());
    Bytes lengthBytes (8, '\0');
    std::memcpy (lengthBytes.data(), &length, 8);
    return tree + Bytes (8, '\0') + privateData + lengthBytes + magic;
}

/** The fresh tree with "freq" at 60 instead of its default 50. */
Bytes withFreqAt60 (Bytes tree)
{
    const double from = 50.0, to = 60.0;
    const auto at = tree.find (Bytes (reinterpret_cast<const char*> (&from), 8), tree.find (Params::ids::freq));
    EXPECT_NE (at, Bytes::npos);
    tree.replace (at, 8, reinterpret_cast<const char*> (&to), 8);
    return tree;
}

class DamagedStateTrailer : public ComponentInstance
{
protected:
    void SetUp() override
    {
        ComponentInstance::SetUp();
        fresh = stateOf (*component);

        const auto trailerSize = 8 + privateTree (false).size() + 8 + magic.size();
        ASSERT_GT (fresh.size(), trailerSize);
        freshTree = fresh.substr (0, fresh.size() - trailerSize);
        ASSERT_EQ (withTrailer (freshTree, privateTree (false)), fresh) << "the wrapper's trailer changed its form";

        changedTree = withFreqAt60 (freshTree);
    }

    Bytes fresh, freshTree, changedTree;
};
} // namespace

TEST_F (DamagedStateTrailer, AnIntactTrailerRestoresBypassAndTheTreeAlongside)
{
    const auto saved = withTrailer (changedTree, privateTree (true));
    loadState (*component, saved);
    EXPECT_EQ (stateOf (*component), saved);
}

TEST_F (DamagedStateTrailer, ALengthReachingOutsideTheBlockIgnoresTheState)
{
    const auto privateSize = privateTree (true).size();
    const auto longest = changedTree.size() + privateSize; // the private data starting right after the zeros' place

    const struct
    {
        const char* name;
        std::uint64_t length;
    } cases[] {
        { "wraps below the block's start", 0xFFFFFFFF80000046ull },
        { "the whole block", changedTree.size() + 8 + privateSize + 8 + magic.size() },
        { "one byte more than fits", longest + 1 },
        { "the largest value", ~std::uint64_t {} },
    };

    for (const auto& c : cases)
    {
        loadState (*component, withTrailer (changedTree, privateTree (true), c.length));
        EXPECT_EQ (stateOf (*component), fresh) << c.name;
    }
}

TEST_F (DamagedStateTrailer, APrivateTreeWithForgedCountsOrNestingLeavesBypassAsItsBytesSay)
{
    const auto deep = ValueTreeBytes().name (magic).count (0).count (1).repeat (300000, [] (ValueTreeBytes& level) { level.name ("a").count (0).count (1); });

    const struct
    {
        const char* name;
        Bytes privateData;
        bool bypassed;
    } cases[] {
        // 1.5 MB nested 300,000 levels deep: a reader recursing per level runs out of stack.
        { "nested beyond any real tree", deep.asString(), false },
        { "two billion children claimed", ValueTreeBytes().name (magic).count (1).boolean ("Bypass", true).count (0x7fffffff).asString(), true },
        { "two billion properties claimed", ValueTreeBytes().name (magic).count (0x7fffffff).boolean ("Bypass", true).asString(), true },
    };

    for (const auto& c : cases)
    {
        loadState (*component, withTrailer (changedTree, c.privateData));
        EXPECT_EQ (stateOf (*component), withTrailer (changedTree, privateTree (c.bypassed))) << c.name;
    }
}
