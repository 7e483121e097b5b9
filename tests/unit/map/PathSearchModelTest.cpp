// The search against a plain model of its rules: a linear membership test, pairwise swaps in
// the heap and a full reset of every cell before each search. Any shortcut the search takes for
// speed must leave the same paths, the same blocker lists and the same cells behind.
#include "map/path/PathFinder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <utility>
#include <vector>

using Map::CellPath;
using Map::CellPoint;
using Map::cPathFinder;

namespace {

// What a search knows of one cell. g and h are 16 bits wide so that the costs of long paths wrap;
// a parent of -1, -1 means none. Search resets everything but ownerId and flags, which describe
// the obstacles: bit 1 marks a static cell, bit 2 one held by the object ownerId.
struct ModelCell {
    int16_t g = 0;
    int16_t h = 0;
    int16_t parentX = -1;
    int16_t parentY = -1;
    uint8_t closed = 0;
    int32_t ownerId = -1;
    uint8_t flags = 0;
};

struct ModelEntry {
    int key;
    int x;
    int y;
};

// An A* search used as the yardstick for cPathFinder. Tests write the same obstacles into both,
// then Search runs over cells_ with open_ as a binary heap. Ties between equal keys are settled by
// the exact sequence of swaps in SiftUp and Pop, so a change there can change which of several
// equally good paths comes out.
class Model {
public:
    Model(int columns, int rows)
        : columns_(columns)
        , rows_(rows)
        , cells_(static_cast<size_t>(columns * rows))
    {
    }

    // Listed cells reached again at a lower cost, over every search so far.
    int cheaperReaches = 0;

    // Coordinates outside the grid yield a scratch cell that is reset on each such call: writes to
    // it are lost and reads see a free cell without a parent. This lets Search take a start or
    // goal outside the grid.
    ModelCell& At(int x, int y)
    {
        if (x < 0 || y < 0 || x >= columns_ || y >= rows_) {
            outside_ = ModelCell{};
            return outside_;
        }
        return cells_[static_cast<size_t>(y * columns_ + x)];
    }

    // Fills out with the cells from s to t, both included, and returns true; on failure out stays
    // empty. Cells whose flags share a bit with mask are closed to the path, so mask 1 lets it
    // through object cells and mask 3 does not. blockers may be null; ids are appended to what it
    // already holds.
    bool Search(
        CellPoint s, CellPoint t, std::vector<CellPoint>& out, uint8_t mask, std::vector<int>* blockers)
    {
        out.clear();
        // Equal ends give a path of two equal points and return before the reset, so the cells
        // keep the values of the previous search.
        if (s == t) {
            out = {s, t};
            return true;
        }
        for (ModelCell& cell : cells_) {
            cell.g = 0;
            cell.h = 0;
            cell.parentX = -1;
            cell.parentY = -1;
            cell.closed = 0;
        }
        open_.clear();
        Push(0, s.x, s.y);
        At(s.x, s.y).h = Root((t.x - s.x) * (t.x - s.x) + (t.y - s.y) * (t.y - s.y));
        // This order decides which of two equally cheap neighbours enters the heap first and in
        // what order blockers are met. A straight step costs 10 and a diagonal one 14, while h
        // counts plain cells: ten cells to the right cost 100 in g but 10 in h.
        static const int steps[8][3] = {{0, -1, 10}, {0, 1, 10}, {-1, 0, 10}, {1, 0, 10}, {-1, -1, 14},
            {-1, 1, 14}, {1, -1, 14}, {1, 1, 14}};
        for (;;) {
            if (open_.empty()) {
                return false;
            }
            CellPoint c = Pop();
            // The search ends when the goal is popped, not when it is first reached, so a cheaper
            // way can still replace its parent. The break comes before closed is set, which leaves
            // the goal's closed at 0 for the cell comparison.
            if (c == t) {
                break;
            }
            At(c.x, c.y).closed = 1;
            std::vector<std::pair<CellPoint, int>> neighbours;
            for (const auto& step : steps) {
                int x = c.x + step[0];
                int y = c.y + step[1];
                // The outermost ring of cells is never entered. A search may start on it and step
                // inwards, but a goal there is never listed, and the heap runs empty.
                if (!(0 < x && x < columns_ - 1 && 0 < y && y < rows_ - 1) || At(x, y).closed) {
                    continue;
                }
                const ModelCell& n = At(x, y);
                if (n.flags & mask) {
                    // A cell with both flags reports its owner even under mask 1: the static bit
                    // closes it and the object bit gets it listed. Owners are kept once, in the
                    // order in which they are met.
                    if (blockers && (n.flags & 2)) {
                        bool held = false;
                        for (int id : *blockers) {
                            held = held || id == n.ownerId;
                        }
                        if (!held) {
                            blockers->push_back(n.ownerId);
                        }
                    }
                    continue;
                }
                neighbours.push_back({CellPoint{x, y}, step[2]});
            }
            for (const auto& [n, cost] : neighbours) {
                ModelCell& cell = At(n.x, n.y);
                // The cast wraps the cost into 16 bits: 32760 + 10 becomes -32766, and the
                // comparison below works on the wrapped values.
                int16_t g = static_cast<int16_t>(At(c.x, c.y).g + cost);
                int found = Find(n.x, n.y);
                if (found >= 0) {
                    if (g < cell.g) {
                        ++cheaperReaches;
                        cell.g = g;
                        // The key has just dropped, so the entry can only need to move up. A cell
                        // reached again at the same cost keeps its first parent.
                        open_[static_cast<size_t>(found)].key = cell.h + g;
                        SiftUp(found);
                        cell.parentX = static_cast<int16_t>(c.x);
                        cell.parentY = static_cast<int16_t>(c.y);
                    }
                } else {
                    cell.h = Root((n.x - t.x) * (n.x - t.x) + (n.y - t.y) * (n.y - t.y));
                    cell.g = g;
                    Push(cell.h + g, n.x, n.y);
                    cell.parentX = static_cast<int16_t>(c.x);
                    cell.parentY = static_cast<int16_t>(c.y);
                }
            }
        }
        std::vector<CellPoint> reversed{t};
        CellPoint at = t;
        // Follows the parents back from the goal. The test for s comes after the step, because s
        // has no parent itself and would otherwise be taken for a broken chain.
        for (int steps = 0;; ++steps) {
            const ModelCell& cell = At(at.x, at.y);
            if ((cell.parentX == -1 && cell.parentY == -1) || steps >= 99999) {
                return false;
            }
            at = CellPoint{cell.parentX, cell.parentY};
            reversed.push_back(at);
            if (at == s) {
                break;
            }
        }
        out.assign(reversed.rbegin(), reversed.rend());
        return true;
    }

private:
    static int16_t Root(int squared)
    {
        return static_cast<int16_t>(static_cast<int>(std::sqrt(double(squared))));
    }

    int Find(int x, int y) const
    {
        for (size_t i = 0; i < open_.size(); ++i) {
            if (open_[i].x == x && open_[i].y == y) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    void Push(int key, int x, int y)
    {
        open_.push_back({key, x, y});
        SiftUp(static_cast<int>(open_.size()) - 1);
    }
    // Moves an entry up while its key is strictly lower than its parent's, so an equal key stays
    // below.
    void SiftUp(int i)
    {
        for (int swaps = 0; i > 0 && swaps < 9999; ++swaps) {
            int parent = (i - 1) / 2;
            if (!(open_[i].key < open_[parent].key)) {
                break;
            }
            std::swap(open_[i], open_[parent]);
            i = parent;
        }
    }
    // open_ must not be empty. The last entry takes the root's place; a single entry is assigned
    // to itself before it is dropped.
    CellPoint Pop()
    {
        CellPoint top{open_[0].x, open_[0].y};
        open_[0] = open_.back();
        open_.pop_back();
        int n = static_cast<int>(open_.size());
        int i = 0;
        for (int swaps = 0; swaps < 9999; ++swaps) {
            int left = 2 * i + 1;
            int right = left + 1;
            if (right < n) {
                // The moved entry changes places with the lower of two children without being
                // compared to it, and the right one is taken when both keys are equal. A lone left
                // child at the bottom is compared first.
                int child = open_[left].key < open_[right].key ? left : right;
                std::swap(open_[i], open_[child]);
                i = child;
            } else {
                if (left < n && open_[left].key < open_[i].key) {
                    std::swap(open_[i], open_[left]);
                }
                break;
            }
        }
        return top;
    }

    int columns_;
    int rows_;
    std::vector<ModelCell> cells_;
    ModelCell outside_;
    std::vector<ModelEntry> open_;
};

// x is drawn before y, since a braced list is evaluated from left to right, so a fixed seed gives
// the same cells again. One pick in twenty ranges from -3 to two past the grid's size.
CellPoint RandomCell(std::mt19937& random, int columns, int rows)
{
    // Mostly inside, sometimes on the ring, now and then outside the grid.
    int pick = static_cast<int>(random() % 20);
    if (pick == 0) {
        return CellPoint{
            static_cast<int>(random() % (columns + 6)) - 3, static_cast<int>(random() % (rows + 6)) - 3};
    }
    return CellPoint{static_cast<int>(random() % columns), static_cast<int>(random() % rows)};
}

// One search on both, compared in result and blockers.
void ExpectSameResult(
    cPathFinder& finder, Model& model, CellPoint s, CellPoint t, uint8_t mask, bool withBlockers)
{
    std::vector<CellPoint> expected;
    std::vector<int> expectedBlockers;
    // Without blockers both lists stay empty and compare equal. A failing ASSERT leaves just this
    // function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    bool expectedFound = model.Search(s, t, expected, mask, withBlockers ? &expectedBlockers : nullptr);
    CellPath cells;
    Map::BlockerList blockers;
    ASSERT_EQ(finder.AStarSearch(s, t, cells, mask, withBlockers ? &blockers : nullptr), expectedFound);
    ASSERT_EQ(std::vector<CellPoint>(cells.begin(), cells.end()), expected);
    ASSERT_EQ(std::vector<int>(blockers.begin(), blockers.end()), expectedBlockers);
}

// Every cell as the last search left it, on both.
void ExpectSameCells(const cPathFinder& finder, Model& model)
{
    for (int y = 0; y < finder.Grid().Rows(); ++y) {
        for (int x = 0; x < finder.Grid().Columns(); ++x) {
            const Map::PathSearchState a = finder.SearchState(x, y);
            const ModelCell& b = model.At(x, y);
            ASSERT_TRUE(a.g == b.g && a.h == b.h && a.parentX == b.parentX && a.parentY == b.parentY
                && a.closed == b.closed)
                << "cell " << x << "," << y;
        }
    }
}

// One search on both, compared in result, blockers and every cell.
void ExpectSameSearch(
    cPathFinder& finder, Model& model, CellPoint s, CellPoint t, uint8_t mask, bool withBlockers)
{
    ASSERT_NO_FATAL_FAILURE(ExpectSameResult(finder, model, s, t, mask, withBlockers));
    ExpectSameCells(finder, model);
}

} // namespace

TEST(PathSearchModel, SameResultsAndCellsAsThePlainRules)
{
    std::mt19937 random(20261215);
    const IntPoint sizes[] = {{110, 90}, {200, 60}, {90, 250}, {300, 300}, {1024, 768}};
    for (const IntPoint size : sizes) {
        for (int layout = 0; layout < 4; ++layout) {
            cPathFinder finder;
            finder.LoadGrid(size, nullptr);
            int columns = finder.Grid().Columns();
            int rows = finder.Grid().Rows();
            Model model(columns, rows);
            // Static cells, and object rectangles of a few owners, at a density per layout.
            int density = 5 + layout * 8;
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < columns; ++x) {
                    int roll = static_cast<int>(random() % 100);
                    // In layout 3 the density is 29: rolls 0 to 13 make a static cell, 14 to 28 an
                    // object cell, and the other 71 leave it free.
                    if (roll < density / 2) {
                        finder.Grid().At(x, y).flags |= Map::PathCellStatic;
                        model.At(x, y).flags |= 1;
                    } else if (roll < density) {
                        int owner = 1 + static_cast<int>(random() % 6);
                        finder.MarkCell(IntPoint{x * 10 + 5, y * 10 + 5}, owner, true);
                        model.At(x, y).flags |= 2;
                        model.At(x, y).ownerId = owner;
                    }
                }
            }
            // Several searches on one finder: each starts from what the last one left.
            for (int search = 0; search < 12; ++search) {
                SCOPED_TRACE(testing::Message()
                    << "size " << size.x << "x" << size.y << " layout " << layout << " search " << search);
                CellPoint s = RandomCell(random, columns, rows);
                CellPoint t = RandomCell(random, columns, rows);
                uint8_t mask = (random() % 3 == 0) ? 1 : 3;
                bool withBlockers = random() % 2 == 0;

                ASSERT_NO_FATAL_FAILURE(ExpectSameResult(finder, model, s, t, mask, withBlockers));
                if (s == t) {
                    continue;
                }
                ASSERT_NO_FATAL_FAILURE(ExpectSameCells(finder, model));
            }
        }
    }
}

// Many searches on one grid of a level's size: water along an edge, a river with fords and
// rows of buildings, plus scattered cells. Each search must reuse what the last one left
// exactly as if the grid had been cleared, and the list must have found listed cells again.
TEST(PathSearchModel, ManySearchesOnALevelGrid)
{
    std::mt19937 random(7031);
    cPathFinder finder;
    finder.LoadGrid(IntPoint{1024, 768}, nullptr);
    const int columns = finder.Grid().Columns();
    const int rows = finder.Grid().Rows();
    Model model(columns, rows);
    // Writes one obstacle to both sides. Flags add up, so a cell may be static and held by an
    // object at once, with the last object as its owner.
    auto block = [&](int x, int y, uint8_t flags, int owner) {
        if (flags == Map::PathCellStatic) {
            finder.Grid().At(x, y).flags |= Map::PathCellStatic;
        } else {
            finder.MarkCell(IntPoint{x * 10 + 5, y * 10 + 5}, owner, true);
            model.At(x, y).ownerId = owner;
        }
        model.At(x, y).flags |= flags;
    };
    for (int y = 1; y < rows - 1; ++y) {
        for (int x = 1; x < 8; ++x) {
            block(x, y, 1, 0);
        }
        if (y != 20 && y != 21 && y != 60 && y != 61) {
            block(50, y, 1, 0);
            block(51, y, 1, 0);
        }
    }
    // Forty buildings of 6 by 5 cells in five rows of eight. b = 11 has left = 12 + 3 * 11 = 45
    // and top = 6 + 14 = 20, so it covers column 50 and closes the ford in rows 20 and 21 to
    // searches with mask 3.
    for (int b = 0; b < 40; ++b) {
        int left = 12 + (b % 8) * 11;
        int top = 6 + (b / 8) * 14;
        for (int y = top; y < top + 5; ++y) {
            for (int x = left; x < left + 6; ++x) {
                block(x, y, 2, b + 1);
            }
        }
    }
    for (int i = 0; i < 300; ++i) {
        block(static_cast<int>(random() % columns), static_cast<int>(random() % rows), 1, 0);
    }
    for (int search = 0; search < 100; ++search) {
        SCOPED_TRACE(testing::Message() << "search " << search);
        CellPoint s = RandomCell(random, columns, rows);
        CellPoint t = RandomCell(random, columns, rows);
        // The first search gets fixed ends on opposite sides of the river. The random cells are
        // drawn before they are replaced, so the draws for later searches do not shift.
        if (search == 0) {
            s = CellPoint{9, 1};
            t = CellPoint{101, 75};
        }
        uint8_t mask = (random() % 4 == 0) ? 1 : 3;
        bool withBlockers = random() % 3 == 0;
        ASSERT_NO_FATAL_FAILURE(ExpectSameResult(finder, model, s, t, mask, withBlockers));
        if (search % 20 == 0 && !(s == t)) {
            ASSERT_NO_FATAL_FAILURE(ExpectSameCells(finder, model));
        }
    }
    // Guards the test itself: if no listed cell was reached again at a lower cost, the branch that
    // moves an entry up the heap went unchecked.
    EXPECT_GT(model.cheaperReaches, 0);
}

// Obstacles come and go between searches in every way the grid can be written: object cells
// marked and cleared, rectangles, static flags set and removed through the grid itself. A
// search must see each change, whatever it kept from the search before.
TEST(PathSearchModel, ObstacleChangesBetweenSearchesAreSeen)
{
    std::mt19937 random(4242);
    cPathFinder finder;
    finder.LoadGrid(IntPoint{400, 300}, nullptr);
    const int columns = finder.Grid().Columns();
    const int rows = finder.Grid().Rows();
    Model model(columns, rows);
    for (int round = 0; round < 60; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const int x = 1 + static_cast<int>(random() % (columns - 2));
        const int y = 1 + static_cast<int>(random() % (rows - 2));
        switch (random() % 4) {
        case 0: {
            const int owner = 1 + static_cast<int>(random() % 5);
            finder.MarkCell(IntPoint{x * 10 + 5, y * 10 + 5}, owner, true);
            model.At(x, y).flags |= 2;
            model.At(x, y).ownerId = owner;
            break;
        }
        case 1:
            finder.MarkCell(IntPoint{x * 10 + 5, y * 10 + 5}, -1, false);
            model.At(x, y).flags &= static_cast<uint8_t>(~2);
            model.At(x, y).ownerId = -1;
            break;
        case 2: {
            // A wall across most of a row or a column, then opened again half the time.
            const bool across = random() % 2 == 0;
            const bool set = random() % 2 == 0;
            // The wall covers cells 1 to size - 4 while the interior ends at size - 2, which
            // leaves a gap of two cells at the far end.
            const int length = across ? columns - 4 : rows - 4;
            for (int i = 1; i <= length; ++i) {
                const int cx = across ? i : x;
                const int cy = across ? y : i;
                if (set) {
                    finder.Grid().At(cx, cy).flags |= Map::PathCellStatic;
                    model.At(cx, cy).flags |= 1;
                } else {
                    finder.Grid().At(cx, cy).flags &= static_cast<uint8_t>(~Map::PathCellStatic);
                    model.At(cx, cy).flags &= static_cast<uint8_t>(~1);
                }
            }
            break;
        }
        default: {
            const bool set = random() % 3 != 0;
            const int owner = 10 + round;
            // The corners are 30 by 20 px apart, which the model takes as 3 by 2 cells without the
            // far edge: x = 5 spans 50 to 80 px, cells 5 to 7. The model clips at the grid's edge,
            // since x can be as high as columns - 2.
            finder.MarkObstacleRect(IntPoint{x * 10 + 30, y * 10 + 20}, IntPoint{x * 10, y * 10}, owner, set);
            for (int cy = y; cy < y + 2 && cy < rows; ++cy) {
                for (int cx = x; cx < x + 3 && cx < columns; ++cx) {
                    model.At(cx, cy).flags = static_cast<uint8_t>(
                        set ? (model.At(cx, cy).flags | 2) : (model.At(cx, cy).flags & ~2));
                    model.At(cx, cy).ownerId = set ? owner : -1;
                }
            }
            break;
        }
        }
        // Two searches after each change, the second with the other mask.
        const CellPoint s = RandomCell(random, columns, rows);
        const CellPoint t = RandomCell(random, columns, rows);
        const uint8_t mask = (random() % 2 == 0) ? 1 : 3;
        ExpectSameSearch(finder, model, s, t, mask, random() % 2 == 0);
        // The way back runs with the other mask: mask ^ 2 turns 1 into 3 and 3 into 1.
        ExpectSameSearch(finder, model, t, s, static_cast<uint8_t>(mask ^ 2), random() % 2 == 0);
    }
}

// A winding corridor longer than 16-bit costs can count: the costs wrap as the plain rules keep
// them, and the search must take the same turns through the wrapped values.
TEST(PathSearchModel, CostsPastSixteenBitsWrapTheSameWay)
{
    cPathFinder finder;
    finder.LoadGrid(IntPoint{1024, 768}, nullptr);
    const int columns = finder.Grid().Columns();
    const int rows = finder.Grid().Rows();
    Model model(columns, rows);
    // Walls on every other row, open at the right and left end in turn.
    for (int y = 2; y < rows - 1; y += 2) {
        // y = 2 opens at the right end and y = 4 at the left, so the path runs nearly the full
        // width of each open row. About 100 cells at 10 each over some 38 rows come to about
        // 38000, past the 32767 a signed 16-bit cost can hold.
        const int gap = (y / 2) % 2 == 1 ? columns - 2 : 1;
        for (int x = 1; x < columns - 1; ++x) {
            if (x != gap) {
                finder.Grid().At(x, y).flags |= Map::PathCellStatic;
                model.At(x, y).flags |= 1;
            }
        }
    }
    ExpectSameSearch(finder, model, CellPoint{1, 1}, CellPoint{columns - 2, rows - 2}, 3, false);
    // Makes sure the corridor is long enough to test the wrap: a total of 38000 would read as
    // -27536.
    EXPECT_LT(finder.SearchState(columns - 2, rows - 2).g, 0) << "the goal's cost did not wrap";
    ExpectSameSearch(finder, model, CellPoint{columns - 2, rows - 2}, CellPoint{1, 1}, 3, true);
}
