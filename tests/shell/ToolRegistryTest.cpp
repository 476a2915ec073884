// The shell knows tools only through the registry it is given: one description per index, a tool's
// own in place of its stand-in, released in the order of their facts.

#include <gtest/gtest.h>

#include "common/ToolIndex.h"
#include "shell/ToolRegistry.h"

namespace {

// Builds a description with only the facts these tests read. Every other field keeps its default,
// so the release order is 0 unless one is given.
ToolDescription described(int index, bool standIn, const char* name, int releaseOrder = 0) {
    ToolDescription d;
    d.facts.index = index;
    d.facts.viewClassName = name;
    d.facts.releaseOrder = releaseOrder;
    d.standIn = standIn;
    return d;
}

TEST(ToolRegistry, AToolsOwnDescriptionReplacesItsStandInWhicheverComesFirst) {
    const ToolRegistry tools({
        described(1, true, "StandInFirst"),
        described(1, false, "Own"),
        described(2, false, "OwnFirst"),
        described(2, true, "StandInLater"),
        described(3, true, "FirstStandIn"),
        described(3, true, "SecondStandIn"),
        described(4, false, "FirstOwn"),
        described(4, false, "SecondOwn"),
    });
    ASSERT_EQ(tools.byIndex().size(), 4u);
    EXPECT_STREQ(tools.find(1)->facts.viewClassName, "Own");
    EXPECT_STREQ(tools.find(2)->facts.viewClassName, "OwnFirst");
    EXPECT_STREQ(tools.find(3)->facts.viewClassName, "FirstStandIn");
    EXPECT_STREQ(tools.find(4)->facts.viewClassName, "FirstOwn");
    // Indices 0 and 5 have no description, so find returns null rather than a neighbouring entry.
    EXPECT_EQ(tools.find(0), nullptr);
    EXPECT_EQ(tools.find(5), nullptr);
    // The release list holds one entry per kept index, so the four losing descriptions are not in
    // it.
    EXPECT_EQ(tools.inReleaseOrder().size(), 4u);
}

TEST(ToolRegistry, ToolsAreReleasedByTheirPlaceTiesInIndexOrder) {
    const ToolRegistry tools({
        described(5, false, "E", 2),
        described(1, false, "A", 9),
        described(3, false, "C", 2),
        described(2, true, "B", 0),
        described(4, false, "D", 2),
    });
    std::string order;
    for (const ToolDescription* tool : tools.inReleaseOrder())
        order += tool->facts.viewClassName;
    EXPECT_EQ(order, "BCDEA");
}

TEST(ToolRegistry, ACatalogDescriptionCarriesItsToolsFacts) {
    // fromCatalog copies the facts the catalog holds for the index. The meter's description comes
    // back with its view class and resume rule but no create function.
    const ToolDescription meter = ToolDescription::fromCatalog(ToolDecibel);
    EXPECT_STREQ(meter.facts.viewClassName, "DecibelView");
    EXPECT_TRUE(meter.facts.rules.resumesAtNextTurn);
    EXPECT_FALSE(meter.create);
    // An index the catalog lacks keeps its number and nothing else.
    const ToolDescription none = ToolDescription::fromCatalog(ToolSettings);
    // The index is still set even though nothing else was found for it.
    EXPECT_EQ(none.facts.index, ToolSettings);
    EXPECT_STREQ(none.facts.viewClassName, "");
}

} // namespace
