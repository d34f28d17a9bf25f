#include "ScreenFit.h"

#include <gtest/gtest.h>

#include <ostream>

// Printed by name so that a failing case shows the rectangles.
void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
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

} // namespace
