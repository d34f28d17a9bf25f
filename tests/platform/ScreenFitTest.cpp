#include "ScreenFit.h"

#include <gtest/gtest.h>

#include <ostream>

// Printed by name so that a failing case shows the rectangles and margins.
void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

void PrintTo(const QMargins& margins, std::ostream* out)
{
    *out << margins.left() << ',' << margins.top() << ',' << margins.right() << ',' << margins.bottom();
}

namespace {

struct FitCase {
    const char* name;
    QRect frame;
    QRect available;
    bool placeable;
    QRect expected;
};

void PrintTo(const FitCase& row, std::ostream* out)
{
    *out << row.name;
}

// The main window's outer rectangle with a 2-pixel frame and a 20-pixel title bar.
const QRect Window(412, 206, 581, 635);

class FitFrameToAreaTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitFrameToAreaTest, MovesJustEnoughThenShrinks)
{
    const FitCase& c = GetParam();
    EXPECT_EQ(FitFrameToArea(c.frame, c.available, c.placeable), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FitFrameToAreaTest,
    testing::Values(FitCase{"FitsUnchanged", Window, {0, 0, 1920, 1080}, true, Window},
                    FitCase{"FitsExactlyToTheLastPixel", Window, {0, 0, 993, 841}, true, Window},
                    FitCase{"OnePixelTooLowMovedUpByOne", Window, {0, 0, 993, 840}, true, {412, 205, 581, 635}},
                    FitCase{"MovedUpOnly", Window, {0, 0, 1366, 768}, true, {412, 133, 581, 635}},
                    FitCase{"MovedUpAboveABottomPanel", Window, {0, 0, 1366, 740}, true, {412, 105, 581, 635}},
                    FitCase{"MovedLeftAndShrunkInHeight", Window, {0, 0, 800, 600}, true, {219, 0, 581, 600}},
                    FitCase{"ShrunkBothWaysBelowATopPanel", Window, {0, 27, 512, 357}, true, {0, 27, 512, 357}},
                    FitCase{"MovedDownAndRightOutOfPanels", Window, {500, 300, 1420, 780}, true, {500, 300, 581, 635}},
                    FitCase{"SecondScreenToTheRight", {2332, 206, 581, 635}, {1920, 0, 1366, 768}, true, {2332, 133, 581, 635}},
                    FitCase{"UnplaceableKeepsPlaceAndFittingSize", Window, {0, 0, 1366, 768}, false, Window},
                    FitCase{"UnplaceableShrinksOnly", Window, {0, 0, 800, 600}, false, {412, 206, 581, 600}}),
    [](const testing::TestParamInfo<FitCase>& row) { return row.param.name; });

struct OverhangCase {
    const char* name;
    QRect placed;
    QRect area;
    qreal scale;
    QMargins expected;
};

void PrintTo(const OverhangCase& row, std::ostream* out)
{
    *out << row.name;
}

class OverhangOfAreaTest : public testing::TestWithParam<OverhangCase> {};

TEST_P(OverhangOfAreaTest, DeviceIndependentPixelsThatCoverThePixelsPast)
{
    const OverhangCase& c = GetParam();
    EXPECT_EQ(OverhangOfArea(c.placed, c.area, c.scale), c.expected);
}

// The window as it was placed at 150 % on a 1366 x 768 screen and on a 1920
// x 1080 one, its client area's 866 pixels ending at 1367, and its 920 at
// 1081; at 200 % on 1920 x 1080, flush with both edges. A window past one
// edge alone, by a different amount from the others, tells every edge apart.
INSTANTIATE_TEST_SUITE_P(
    Screens, OverhangOfAreaTest,
    testing::Values(OverhangCase{"OnePastTheRightAt150Percent", {501, 0, 866, 768}, {0, 0, 1366, 768}, 1.5, {0, 0, 1, 0}},
                    OverhangCase{"OnePastTheBottomAt150Percent", {618, 128, 866, 953}, {0, 0, 1920, 1080}, 1.5, {0, 0, 0, 1}},
                    OverhangCase{"FlushWithTheEdgesAt200Percent", {766, 0, 1154, 1080}, {0, 0, 1920, 1080}, 2.0, {}},
                    OverhangCase{"WithinTheArea", {412, 133, 581, 635}, {0, 0, 1366, 768}, 1.0, {}},
                    OverhangCase{"ThreePastAt150PercentIsTwoToTakeOff", {503, 0, 866, 768}, {0, 0, 1366, 768}, 1.5, {0, 0, 2, 0}},
                    OverhangCase{"PastTheLeftAndTopOfAnAreaBelowAPanel", {-1, 39, 866, 729}, {0, 40, 1366, 728}, 1.5, {1, 1, 0, 0}},
                    OverhangCase{"TwoPastTheLeftOnlyAt150Percent", {-2, 0, 866, 768}, {0, 0, 1366, 768}, 1.5, {2, 0, 0, 0}},
                    OverhangCase{"ThreePastTheTopOfAnAreaBelowAPanelAt200Percent", {300, 37, 866, 700}, {0, 40, 1366, 728}, 2.0, {0, 2, 0, 0}}),
    [](const testing::TestParamInfo<OverhangCase>& row) { return row.param.name; });

} // namespace
