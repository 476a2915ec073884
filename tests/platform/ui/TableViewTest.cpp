/*
 * Drives a table view through a recording data source and delegate and checks its geometry, the
 * cells and headers it keeps as subviews, scrolling, touch selection and drawing. Source answers
 * every question from plain fields and optional functions; a height of -1 means the table should
 * use its own default. It counts how many cells it had to make and how many headers it was asked
 * for, and it logs each selected row. The fixture builds each table inside the window with the
 * same Source as both data source and delegate, and shownRows checks that every cell in view sits
 * exactly in its row's rect.
 */
#include "ClockedUiTest.h"

#include "platform/graphics/Image.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Renderer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "tests/support/Pixels.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>

using graphics::Point;
using graphics::Rect;
using ui::IndexPath;
using ui::TouchPhase;

namespace {

// Rows from a list of counts; heights and headers from optional functions; it records what the
// table asks and tells.
struct Source : ui::TableViewDataSource, ui::TableViewDelegate {
    // One entry per section, each giving that section's row count; the default is a single section
    // of three rows.
    std::vector<int> rows{3};
    std::function<double(IndexPath)> rowHeight;
    std::function<double(int)> headerHeight, footerHeight;
    std::function<std::shared_ptr<ui::View>(int)> header;
    std::function<void(ui::TableViewCell&, IndexPath)> dress;
    std::function<std::optional<IndexPath>(IndexPath)> willSelect;
    // Counts cells built because the reuse queue had none, which shows how many cells the table
    // keeps alive at once.
    int made = 0;
    int headersAsked = 0;
    std::vector<IndexPath> selected;
    bool deselectAnimated = false;

    int numberOfSectionsInTableView(ui::TableView&) override { return int(rows.size()); }
    int tableViewNumberOfRowsInSection(ui::TableView&, int s) override { return rows[size_t(s)]; }
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& table,
                                                                      IndexPath p) override {
        // Every cell shares the identifier "row", so any cell that has scrolled out can be handed
        // back here for any row.
        auto cell = table.dequeueReusableCellWithIdentifier("row");
        if (!cell) {
            cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, "row");
            ++made;
        }
        // The text is set on every call, so a reused cell never keeps the text of the row it
        // showed before.
        cell->textLabel()->setText("Row " + std::to_string(p.section) + "." + std::to_string(p.row));
        if (dress)
            dress(*cell, p);
        return cell;
    }
    double tableViewHeightForRowAtIndexPath(ui::TableView&, IndexPath p) override {
        // -1 asks for the table's default height; the third case in RowsHeadersAndFootersAddUp
        // shows one row falling back to the table's rowHeight this way.
        return rowHeight ? rowHeight(p) : -1;
    }
    double tableViewHeightForHeaderInSection(ui::TableView&, int s) override {
        return headerHeight ? headerHeight(s) : -1;
    }
    double tableViewHeightForFooterInSection(ui::TableView&, int s) override {
        return footerHeight ? footerHeight(s) : -1;
    }
    std::shared_ptr<ui::View> tableViewViewForHeaderInSection(ui::TableView&, int s) override {
        // Counted even when the answer is null, so the tests can tell whether the table asked
        // again for a header it already has.
        ++headersAsked;
        return header ? header(s) : nullptr;
    }
    std::optional<IndexPath> tableViewWillSelectRowAtIndexPath(ui::TableView&, IndexPath p) override {
        // Without a function every row is accepted as it is; returning nullopt refuses the
        // selection.
        return willSelect ? willSelect(p) : p;
    }
    void tableViewDidSelectRowAtIndexPath(ui::TableView& table, IndexPath p) override {
        selected.push_back(p);
        // Lets a test deselect, with animation, from inside the selection callback, as a list that
        // only briefly flashes its selected row would.
        if (deselectAnimated)
            table.deselectRowAtIndexPath(p, true);
    }
};

class TableViewTest : public uitest::ClockedUiTest {
protected:
    void SetUp() override {
        ClockedUiTest::SetUp();
        useScreen(ui::Screen({100, 200}, 1));
    }
    std::shared_ptr<ui::TableView> makeTable(ui::TableViewStyle style = ui::TableViewStyle::Plain,
                                             Rect frame = {0, 0, 100, 200}) {
        auto table = ui::View::create<ui::TableView>(frame);
        table->setStyle(style);
        table->setDataSource(source);
        table->setDelegate(source);
        window->addSubview(table);
        return table;
    }
    // The cells that are subviews of the table, by row.
    std::set<IndexPath> shownRows(const ui::TableView& table) {
        std::set<IndexPath> rows;
        for (auto& v : table.subviews())
            if (auto cell = std::dynamic_pointer_cast<ui::TableViewCell>(v)) {
                auto p = table.indexPathForCell(*cell);
                EXPECT_TRUE(p.has_value());
                if (p) {
                    rows.insert(*p);
                    EXPECT_EQ(cell->frame(), table.rectForRowAtIndexPath(*p));
                }
            }
        return rows;
    }
    std::shared_ptr<Source> source = std::make_shared<Source>();
};

TEST_F(TableViewTest, RowsHeadersAndFootersAddUp) {
    struct Case {
        const char* name;
        ui::TableViewStyle style;
        std::vector<int> rows;
        std::function<void(Source&, ui::TableView&)> setUp;
        std::vector<std::pair<IndexPath, Rect>> rowRects;
        std::vector<std::tuple<int, Rect, Rect>> supplements; // section, header, footer
        double contentHeight;
        std::vector<std::pair<Point, std::optional<IndexPath>>> hits;
    };
    // Third case, worked through: the table header is 50 tall; section 0 has a 30 header at 50,
    // rows of 20 and 30 at 80 and 100, and a zero footer at 130. Section 1 has only a 5 header,
    // from 130 to 135. Section 2 has a 5 header, a 20 row at 140, a row at 160 that asked for -1
    // and so takes the table's 25, and a 15 footer from 185 to 200. The table footer adds 25, for
    // a content height of 225.
    const Case cases[] = {
        {"plain defaults: rows of 44, no headers",
         ui::TableViewStyle::Plain,
         {3},
         {},
         {{{0, 0}, {0, 0, 100, 44}}, {{0, 2}, {0, 88, 100, 44}}},
         {{0, {0, 0, 100, 0}, {0, 132, 100, 0}}},
         132,
         {{{5, 0}, IndexPath{0, 0}},
          {{5, 43.9}, IndexPath{0, 0}},
          {{5, 44}, IndexPath{0, 1}},
          {{5, 131.9}, IndexPath{0, 2}},
          {{5, 132}, std::nullopt},
          {{-1, 10}, std::nullopt}}},
        {"grouped defaults: 10-point headers and footers",
         ui::TableViewStyle::Grouped,
         {2, 1},
         {},
         {{{0, 0}, {0, 10, 100, 44}}, {{0, 1}, {0, 54, 100, 44}}, {{1, 0}, {0, 118, 100, 44}}},
         {{0, {0, 0, 100, 10}, {0, 98, 100, 10}}, {1, {0, 108, 100, 10}, {0, 162, 100, 10}}},
         172,
         {{{5, 5}, std::nullopt}, {{5, 100}, std::nullopt}, {{5, 120}, IndexPath{1, 0}}}},
        {"delegate heights, an empty section, a zero footer, table header and footer",
         ui::TableViewStyle::Grouped,
         {2, 0, 2},
         [](Source& s, ui::TableView& t) {
             s.rowHeight = [](IndexPath p) {
                 return p.section == 2 && p.row == 1 ? -1.0 : 20.0 + 10 * p.row;
             };
             s.headerHeight = [](int section) { return section == 0 ? 30.0 : 5.0; };
             s.footerHeight = [](int section) { return section == 2 ? 15.0 : 0.0; };
             t.setRowHeight(25);
             t.setTableHeaderView(ui::View::create({0, 0, 1, 50}));
             t.setTableFooterView(ui::View::create({0, 0, 1, 25}));
         },
         {{{0, 0}, {0, 80, 100, 20}},
          {{0, 1}, {0, 100, 100, 30}},
          {{2, 0}, {0, 140, 100, 20}},
          {{2, 1}, {0, 160, 100, 25}},
          {{1, 0}, {}},
          {{3, 0}, {}},
          {{0, -1}, {}}},
         {{0, {0, 50, 100, 30}, {0, 130, 100, 0}},
          {1, {0, 130, 100, 5}, {0, 135, 100, 0}},
          {2, {0, 135, 100, 5}, {0, 185, 100, 15}},
          {3, {}, {}}},
         225,
         {{{5, 25}, std::nullopt},
          {{5, 132}, std::nullopt},
          {{5, 150}, IndexPath{2, 0}},
          {{5, 210}, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh Source, because the set-up functions fill its fields.
        source = std::make_shared<Source>();
        source->rows = c.rows;
        auto table = makeTable(c.style);
        if (c.setUp)
            c.setUp(*source, *table);
        // Geometry is computed from the sources only at reload, so it is read after this call and
        // after any set-up.
        table->reloadData();
        for (auto& [path, rect] : c.rowRects)
            EXPECT_EQ(table->rectForRowAtIndexPath(path), rect) << path.section << "." << path.row;
        for (auto& [section, header, footer] : c.supplements) {
            EXPECT_EQ(table->rectForHeaderInSection(section), header) << section;
            EXPECT_EQ(table->rectForFooterInSection(section), footer) << section;
        }
        EXPECT_EQ(table->contentSize().height, c.contentHeight);
        for (auto& [point, path] : c.hits)
            EXPECT_EQ(table->indexPathForRowAtPoint(point), path) << point.x << "," << point.y;
        // Taken out of the window so that the next case's table is the only one there.
        table->removeFromSuperview();
    }
}

TEST_F(TableViewTest, OnlyRowsInViewExistAndCellsAreReused) {
    source->rows = {100};
    auto table = makeTable();
    // With 100 rows of 44 the content is 4400 high, but only the rows that cross the 200-point
    // view get cells.
    window->layoutTree();
    // 200 points show rows 0 to 4 (the last one in part).
    EXPECT_EQ(shownRows(*table), (std::set<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}));
    EXPECT_EQ(source->made, 5);
    EXPECT_EQ(table->contentSize().height, 4400);

    // An offset of 460 shows 460 to 660, which is rows 10 (440 to 484) through 14 (616 to 660).
    table->setContentOffset({0, 44 * 10 + 20});
    EXPECT_EQ(shownRows(*table), (std::set<IndexPath>{{0, 10}, {0, 11}, {0, 12}, {0, 13}, {0, 14}}));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 12})->textLabel()->text(), "Row 0.12");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), nullptr);
    // The five cells that scrolled out were dequeued again for the new rows.
    EXPECT_EQ(source->made, 5); // all five came back from the pool
    // Offsets that are not multiples of 44 can show six rows in part; at y 21 the view covers 21
    // to 221, which touches rows 0 through 5. 4200 is the largest offset, 4400 - 200.
    for (double y = 0; y <= 4200; y += 7)
        table->setContentOffset({0, y});
    EXPECT_EQ(source->made, 6); // at most six rows are ever in view at once
    EXPECT_EQ(table->visibleCells().size(), shownRows(*table).size());

    // A reused cell comes back plain, whatever it showed before.
    table->selectRowAtIndexPath(IndexPath{0, 96}, false);
    auto selected = table->cellForRowAtIndexPath({0, 96});
    ASSERT_TRUE(selected && selected->isSelected());
    table->setContentOffset({0, 0});
    // The selected cell is reused for some other row once row 96 scrolls out, so it must be
    // unselected, while the table still remembers the path.
    EXPECT_FALSE(selected->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 96}));
    table->setContentOffset({0, 4200});
    // Whichever cell now shows row 96 is given the selected state back.
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 96})->isSelected());

    // Fewer rows after a reload: the table shows the end of the shorter list and makes no new cells.
    int made = source->made;
    source->rows = {6};
    table->reloadData();
    // The new content is 6 * 44 = 264, so the old offset is pulled back to the largest one
    // allowed, 64, which shows rows 1 to 5.
    EXPECT_EQ(table->contentOffset().y, 6 * 44 - 200);
    EXPECT_EQ(shownRows(*table), (std::set<IndexPath>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}));
    EXPECT_EQ(source->made, made);
    // A reload drops the selection.
    EXPECT_FALSE(table->indexPathForSelectedRow());
}

TEST_F(TableViewTest, HeadersInViewAreAskedForOnceAndSitAboveTheRows) {
    source->rows = {3, 3, 3};
    // Each section is 20 + 3 * 44 = 152 high, so sections 0 and 1 cross the first 200 points and
    // section 2 starts at 304.
    source->headerHeight = [](int) { return 20.0; };
    source->header = [](int s) { return s == 1 ? nullptr : ui::View::create(); };
    auto table = makeTable();
    window->layoutTree();
    // Sections 0 (0-152) and 1 (152-304) are in view; section 1 has no view.
    EXPECT_EQ(source->headersAsked, 2);
    // The last subview is drawn on top, so section 0's header lies above every cell.
    auto top = table->subviews().back();
    EXPECT_EQ(top->frame(), table->rectForHeaderInSection(0));
    // Small scrolls that keep the same sections in view must not ask for any header again, not
    // even section 1's null one.
    table->setContentOffset({0, 1});
    table->setContentOffset({0, 2});
    EXPECT_EQ(source->headersAsked, 2);
    // At 160 the view covers 160 to 360: section 0 (0 to 152) leaves and section 2 (from 304)
    // comes in; only section 2 is asked for, and section 0's view is taken out of the table.
    table->setContentOffset({0, 160}); // section 0's header leaves, section 2's comes in
    EXPECT_EQ(source->headersAsked, 3);
    EXPECT_EQ(top->superview(), nullptr);
}

TEST_F(TableViewTest, ScrollingToARowPlacesItAndIgnoresRowsThatDoNotExist) {
    source->rows = {50};
    auto table = makeTable();
    window->layoutTree();
    const struct {
        IndexPath row;
        ui::TableViewScrollPosition position;
        // Row 10 spans 440 to 484. Middle puts its centre, 462, at the middle of the 200-point
        // view: 462 - 100. Bottom puts its end at the bottom: 484 - 200. None scrolls only as far
        // as needed and leaves a row that is already fully in view alone.
        double from, to;
    } cases[] = {
        {{0, 10}, ui::TableViewScrollPosition::Top, 0, 440},
        {{0, 10}, ui::TableViewScrollPosition::Middle, 0, 440 + 22 - 100},
        {{0, 10}, ui::TableViewScrollPosition::Bottom, 0, 484 - 200},
        {{0, 10}, ui::TableViewScrollPosition::None, 0, 484 - 200}, // below: brought to the bottom
        {{0, 10}, ui::TableViewScrollPosition::None, 1000, 440},    // above: to the top
        {{0, 10}, ui::TableViewScrollPosition::None, 400, 400},     // in view: stays
        {{0, 49}, ui::TableViewScrollPosition::Top, 0, 2200 - 200}, // never past the end
        {{0, 50}, ui::TableViewScrollPosition::Top, 123, 123},
        {{1, 0}, ui::TableViewScrollPosition::Top, 123, 123},
    };
    for (auto& c : cases) {
        table->setContentOffset({0, c.from});
        table->scrollToRowAtIndexPath(c.row, c.position, false);
        EXPECT_EQ(table->contentOffset().y, c.to)
            << c.row.row << " " << int(c.position) << " from " << c.from;
    }
    // Scrolled before it has its size, as a list opened at its chosen row is: the row stays at the
    // top where the list is long enough, and a short list shows from its start.
    source->rows = {20};
    // An empty frame: the table has no size when told to scroll.
    auto early = makeTable(ui::TableViewStyle::Plain, {});
    early->scrollToRowAtIndexPath({0, 5}, ui::TableViewScrollPosition::Top, false);
    early->setFrame({0, 0, 100, 200});
    // The scroll request is kept and applied once the frame arrives: row 5 at 5 * 44 = 220.
    EXPECT_EQ(early->contentOffset().y, 220);
    early->scrollToRowAtIndexPath({0, 18}, ui::TableViewScrollPosition::Top, false);
    // Row 18 at the top would be 792, past the last offset allowed for 20 rows, 880 - 200 = 680.
    EXPECT_EQ(early->contentOffset().y, 20 * 44 - 200);
    early->setFrame({0, 0, 100, 0});
    early->scrollToRowAtIndexPath({0, 19}, ui::TableViewScrollPosition::Top, false);
    // A zero-height frame counts as having no size too, so the request waits again and is clamped
    // once the real height is known; 680 shows rows 15 to 19, five cells.
    early->setFrame({0, 0, 100, 200});
    EXPECT_EQ(early->contentOffset().y, 20 * 44 - 200);
    EXPECT_EQ(early->visibleCells().size(), 5u);
}

TEST_F(TableViewTest, AnAnimatedScrollHasRowsAllTheWay) {
    source->rows = {100};
    auto table = makeTable();
    window->layoutTree();
    table->scrollToRowAtIndexPath({0, 40}, ui::TableViewScrollPosition::Top, true);
    // Starts the animation clock at time zero, so each advance moves the scroll by one frame.
    stepTo(0);
    for (int frame = 0; frame < 30; ++frame) {
        advance(kFrame);
        // Every row that the drawn part of the list passes over is there.
        double y = table->presentationBounds().y();
        // Every row that crosses the drawn range, from y to y + 200, must already have a cell, so
        // no frame shows a gap while the list moves.
        for (int row = int(y / 44); row * 44 < y + 200; ++row)
            EXPECT_NE(table->cellForRowAtIndexPath({0, row}), nullptr) << "row " << row << " at " << y;
    }
    // Row 40 at the top: 40 * 44 = 1760.
    EXPECT_EQ(table->presentationBounds().y(), 40 * 44);
    EXPECT_EQ(shownRows(*table).size(), 5u);
}

TEST_F(TableViewTest, ATapHighlightsThenSelectsAndADragDoesNot) {
    source->rows = {20};
    auto table = makeTable();
    window->layoutTree();
    // y 100 falls in row 2, which spans 88 to 132.
    auto cell = table->cellForRowAtIndexPath({0, 2});
    touch(1, TouchPhase::Began, {50, 100});
    advance(0.05);
    EXPECT_FALSE(cell->isHighlighted()); // not yet: this may be the start of a drag
    // By 0.15 seconds after the touch began the highlight has come on; at 0.05 it had not.
    advance(0.1);
    EXPECT_TRUE(cell->isHighlighted());
    touch(1, TouchPhase::Ended, {50, 100});
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(cell->isSelected());
    EXPECT_EQ(source->selected, (std::vector<IndexPath>{IndexPath{0, 2}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));

    // A quick tap selects too; the earlier row is let go.
    touch(2, TouchPhase::Began, {50, 10});
    touch(2, TouchPhase::Ended, {50, 10});
    EXPECT_FALSE(cell->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 0}));

    // A drag scrolls and neither highlights nor selects.
    auto dragged = table->cellForRowAtIndexPath({0, 3});
    // The finger moves 50 points up over 0.3 s without lifting; the touch is then ended by hand,
    // after checking that the row under it was never highlighted.
    drag(3, {50, 150}, {50, 100}, 0.3, false);
    EXPECT_FALSE(dragged->isHighlighted());
    touch(3, TouchPhase::Ended, {50, 100});
    EXPECT_GT(table->contentOffset().y, 40);
    EXPECT_EQ(source->selected.size(), 2u);

    // A finger that stops the moving list selects nothing.
    drag(4, {50, 190}, {50, 100}, 0.06);
    advance(0.05);
    ASSERT_TRUE(table->isDecelerating());
    // This touch stops the moving list and, held for 0.2 s, still neither highlights nor selects.
    touch(5, TouchPhase::Began, {50, 100});
    advance(0.2);
    touch(5, TouchPhase::Ended, {50, 100});
    EXPECT_EQ(source->selected.size(), 2u);

    // On a scrolled list a tap finds the row under the finger.
    advance(1);
    ASSERT_FALSE(table->isDecelerating());
    touch(6, TouchPhase::Began, {50, 10});
    touch(6, TouchPhase::Ended, {50, 10});
    ASSERT_EQ(source->selected.size(), 3u);
    // The row is found from the content position under the finger: the offset plus the touch's 10
    // points, divided by the row height.
    EXPECT_EQ(source->selected.back().row, int((table->contentOffset().y + 10) / 44));

    // The delegate may refuse a row.
    source->willSelect = [](IndexPath) { return std::nullopt; };
    touch(7, TouchPhase::Began, {50, 10});
    touch(7, TouchPhase::Ended, {50, 10});
    EXPECT_EQ(source->selected.size(), 3u);
}

TEST_F(TableViewTest, AnAnimatedDeselectionFadesOnTheClock) {
    source->rows = {5};
    source->deselectAnimated = true;
    source->dress = [](ui::TableViewCell& cell, IndexPath) {
        auto red = ui::View::create();
        red->setBackgroundColor(graphics::Color(1, 0, 0));
        cell.setSelectedBackgroundView(red);
        // The label's text is cleared so nothing but the selected background covers the sampled
        // pixel.
        cell.textLabel()->setText("");
    };
    auto table = makeTable();
    window->layoutTree();
    auto cell = table->cellForRowAtIndexPath({0, 1});
    // 60 lies in row 1 (44 to 88), and x 90 is near the row's right edge.
    touch(1, TouchPhase::Began, {90, 60});
    touch(1, TouchPhase::Ended, {90, 60});
    // The delegate deselected the row with animation from inside didSelect, so the selected state
    // and the table's selected path are already gone while the background is still drawn.
    EXPECT_FALSE(cell->isSelected());
    EXPECT_FALSE(table->indexPathForSelectedRow());
    EXPECT_EQ(pixelAt(90, 60), testsupport::kRed); // the fade starts at the next step
    advance(0.15);
    // Partway through the fade the pixel is neither the red background nor the white beneath it.
    uint32_t middle = pixelAt(90, 60);
    EXPECT_NE(middle, testsupport::kRed);
    EXPECT_NE(middle, testsupport::kWhite);
    advance(0.2);
    EXPECT_EQ(pixelAt(90, 60), testsupport::kWhite);
    // Once the fade has ended the selected background view has been taken out of the cell.
    EXPECT_EQ(cell->selectedBackgroundView()->superview(), nullptr);
}

TEST_F(TableViewTest, AControlInACellGetsItsTouch) {
    struct Switch : ui::Control {};
    source->rows = {10};
    std::vector<std::string> events;
    source->dress = [&](ui::TableViewCell& cell, IndexPath p) {
        // Only row 1 gets the control, and only once: a cell that already has an accessory view
        // keeps it.
        if (p.row != 1 || cell.accessoryView())
            return;
        auto control = ui::View::create<Switch>({0, 0, 30, 30});
        control->addTarget(ui::ControlEventTouchDown, [&](ui::Control&) { events.push_back("down"); });
        control->addTarget(ui::ControlEventTouchCancel, [&](ui::Control&) { events.push_back("cancel"); });
        control->addTarget(ui::ControlEventTouchUpInside,
                           [&](ui::Control&) { events.push_back("up inside"); });
        cell.setAccessoryView(control);
    };
    auto table = makeTable();
    window->layoutTree();
    auto control = table->cellForRowAtIndexPath({0, 1})->accessoryView();
    ASSERT_TRUE(control);
    // At the right edge, centred in the row.
    EXPECT_EQ(control->frame(), Rect(60, 7, 30, 30));
    Point middle = control->convertPointToView({15, 15}, nullptr);
    // A drag that starts on the control: the control keeps the touch, so the table neither scrolls
    // nor selects, and the control reports touch-down and then touch-up-inside, with no cancel.
    drag(1, middle, middle + Point{-20, -40}, 0.3, false, 4);
    advance(0.2);
    touch(1, TouchPhase::Ended, middle + Point{-20, -40});
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));
    EXPECT_EQ(table->contentOffset().y, 0);
    EXPECT_TRUE(source->selected.empty());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isHighlighted());
}

TEST_F(TableViewTest, AGroupedTableDrawsItsCells) {
    // Scale 2: every point is two by two pixels, which is why at() doubles both coordinates.
    useScreen(ui::Screen({320, 480}, 2));
    source->rows = {3, 2, 35};
    source->headerHeight = [](int s) { return s == 0 ? 30.0 : 20.0; };
    source->dress = [](ui::TableViewCell& cell, IndexPath p) {
        auto back = ui::View::create();
        back->setBackgroundColor(graphics::Color::rgb255(60, 60, 70));
        cell.setBackgroundView(back);
        cell.textLabel()->setTextColor(graphics::Color::white());
        cell.detailTextLabel()->setText(p.row % 2 ? "On" : "");
        cell.setAccessoryType(p.section == 1 ? ui::TableViewCellAccessoryType::DisclosureIndicator
                              : p.row == 0   ? ui::TableViewCellAccessoryType::Checkmark
                                             : ui::TableViewCellAccessoryType::None);
    };
    // The table spans window x 10 to 310, so x 5 lies outside it and x 300 inside.
    auto table = makeTable(ui::TableViewStyle::Grouped, {10, 0, 300, 480});
    table->setBackgroundColor(graphics::Color::rgb255(30, 30, 35));
    table->setSeparatorColor(graphics::Color::rgb255(90, 90, 100));
    table->selectRowAtIndexPath(IndexPath{0, 1}, false);
    window->layoutTree();
    window->render();
    auto image = window->snapshot();
    // Writes the rendered image as a PNG only when this environment variable names a directory,
    // for looking at by eye.
    if (const char* dir = std::getenv("METROVA_SNAPSHOT_DIR")) {
        auto png = image.pngData();
        std::ofstream(std::string(dir) + "/grouped-table.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    }
    auto at = [&](double x, double y) {
        return graphics::Color::fromPremultipliedARGB(image.pixel(int(x * 2), int(y * 2)));
    };
    EXPECT_EQ(at(5, 100), graphics::Color::rgb255(0, 0, 0)) << "outside the table: the window";
    // y 15 is inside section 0's 30-point header, where nothing but the table's background is
    // drawn.
    EXPECT_EQ(at(20, 15), graphics::Color::rgb255(30, 30, 35)) << "header space: the table's background";
    EXPECT_EQ(at(300, 40), graphics::Color::rgb255(60, 60, 70)) << "a cell's own background";
    // Section 0's rows run from 30 in steps of 44; 30 + 44 + 20 falls in row 1, the row selected
    // before layout.
    EXPECT_EQ(at(300, 30 + 44 + 20), graphics::Color::rgb255(5, 140, 245)) << "the selected row";
    // Half a point above the end of row 0, in its last row of pixels, is where its separator is
    // drawn.
    EXPECT_EQ(at(300, 30 + 44 - 0.5), graphics::Color::rgb255(90, 90, 100)) << "the separator under a row";
}

} // namespace

namespace {

// A scroll step moves the table's pixels and repaints, inside the table only, the rows that come in;
// drawing everything from scratch moves nothing and repaints the table.
TEST_F(TableViewTest, AScrollStepRepaintsOnlyTheTable) {
    source->rows = {30};
    // A plain table at y 50, 100 points high, so it fills window y 50 to 150.
    auto table = makeTable(ui::TableViewStyle::Plain, {0, 50, 100, 100});
    window->layoutTree();
    window->render();
    double last = 0;
    // Offsets 3, 30 and 47 give steps of 3, 27 and 17 points, so each step brings in a strip at
    // the bottom of the table.
    for (double y : {3.0, 30.0, 47.0}) { // rows come in at the bottom and leave at the top
        table->setContentOffset({0, y});
        window->layoutTree();
        ASSERT_TRUE(ui::LayerContext::current().pendingPixelMove()) << y;
        // The pending move shifts the table's whole area, in window coordinates.
        EXPECT_EQ(ui::LayerContext::current().pendingPixelMove()->area, Rect(0, 50, 100, 100)) << y;
        // Only the strip the move uncovered needs painting: it ends at the table's bottom, 150,
        // and is as tall as the step; for the step from 3 to 30 that is 0,123,100,27.
        EXPECT_EQ(window->dirtyRect(), Rect(0, 150 - (y - last), 100, y - last)) << y;
        window->render();
        EXPECT_EQ(window->lastMovedRect(), Rect(0, 50, 100, 100));
        last = y;
    }
    // With caches off there is nothing to move, so the whole table area is dirty; caches are
    // turned back on so that later tests are not affected.
    ui::Renderer::setCachesEnabled(false);
    table->setContentOffset({0, 10});
    window->layoutTree();
    EXPECT_FALSE(ui::LayerContext::current().pendingPixelMove());
    EXPECT_EQ(window->dirtyRect(), Rect(0, 50, 100, 100));
    ui::Renderer::setCachesEnabled(true);
}

} // namespace
