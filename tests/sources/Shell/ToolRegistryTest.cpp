// The shell knows tools only through their descriptions: every tool index has one, a tool's own
// replaces its stand-in, and the release order comes from the descriptions.

#include <gtest/gtest.h>

#include "sources/Common/ToolIndex.h"
#include "sources/Shell/ToolRegistry.h"

namespace {

ToolDescription described(int index, bool standIn, const char* name, int releaseOrder = 0) {
    ToolDescription d;
    d.index = index;
    d.standIn = standIn;
    d.viewClassName = name;
    d.releaseOrder = releaseOrder;
    return d;
}

TEST(ToolRegistry, AToolsOwnDescriptionReplacesItsStandInWhicheverComesFirst) {
    const std::vector<ToolDescription> registered = {
        described(1, true, "StandInFirst"), described(1, false, "Own"),
        described(2, false, "OwnFirst"),    described(2, true, "StandInLater"),
        described(3, true, "FirstStandIn"), described(3, true, "SecondStandIn"),
        described(4, false, "FirstOwn"),    described(4, false, "SecondOwn"),
    };
    auto tools = resolveToolDescriptions(registered);
    ASSERT_EQ(tools.size(), 4u);
    EXPECT_STREQ(tools[1]->viewClassName, "Own");
    EXPECT_STREQ(tools[2]->viewClassName, "OwnFirst");
    EXPECT_STREQ(tools[3]->viewClassName, "FirstStandIn");
    EXPECT_STREQ(tools[4]->viewClassName, "FirstOwn");
}

TEST(ToolRegistry, EveryToolIsDescribedAndReleasedInTheShellsOrder) {
    for (int index = 0; index < kToolCount; ++index) {
        const ToolDescription* tool = toolDescription(index);
        ASSERT_NE(tool, nullptr) << index;
        EXPECT_EQ(tool->index, index);
        EXPECT_TRUE(tool->create && tool->isToolView) << index;
    }
    EXPECT_EQ(toolDescription(ToolSettings), nullptr);
    EXPECT_EQ(toolDescription(-1), nullptr);
    // The meter alone is a tool of its own so far.
    EXPECT_FALSE(toolDescription(ToolDecibel)->standIn);

    std::vector<int> order;
    for (const ToolDescription* tool : toolsInReleaseOrder())
        order.push_back(tool->index);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 3, 2, 4, 5, 6, 7, 8, 10, 9, 11, 12, 13, 14}));
}

} // namespace
