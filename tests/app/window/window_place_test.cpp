// Where the window goes for the place its settings hold, on the screens it finds: the rule both
// windows place themselves by.
#include "app/window/window_place.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace pixanote::window_design {
namespace {

// A title bar of 20 and borders of 1 around the main window's client area with its menu bar:
// a whole window of 492 by 304.
constexpr FrameMargins kFrame{1, 20, 1, 1};
// Both are sizes of the client area without frame or menu bar, so the widths add up as 1 + 490 + 1
// = 492 and the heights as 20 + 283 + 1 = 304.
constexpr int kClientWidth = 490, kClientHeight = 283;
// A Box holds left, top, width and height. The whole window fits this screen up to left 1280 - 492
// = 788 and top 1024 - 304 = 720, the numbers that recur in the expected places.
constexpr Box kScreen{0, 0, 1280, 1024};

// What counts is how much of the title bar can be grabbed. At left -444 the window's right edge
// lies at -444 + 492 = 48, so 48 pixels show and it stays; at -445 only 47 show and it moves to 0.
// At top -10 half of the 20 rows show and it stays, at -15 only 5 do. A window brought back moves
// no further than it must, and the left and top edges win when it is larger than the screen.
TEST(WindowPlaceOnScreens, KeepsAGrabbablePlaceAndBringsBackAnyOther) {
    struct Case {
        const char* name;
        // The outer corner of the whole window, frame included. INT_MAX must be survived too:
        // adding the width to it in an int would overflow.
        WindowPlace saved;
        // Empty margins mean a window without a title bar: it measures 490 by 283, so it comes
        // back to left 800 - 490 = 310.
        FrameMargins margins;
        // Order matters: a window equally near to two screens goes onto the first. With an empty
        // list the saved place is returned unchanged.
        std::vector<Box> screens;
        WindowPlace expected;
    };
    const Case cases[] = {
        {"an unmoved window stays where it was", {332, 257}, kFrame, {kScreen}, {332, 257}},
        {"partly off the left edge, its title bar on the screen",
         {-50, 100},
         kFrame,
         {kScreen},
         {-50, 100}},
        {"partly below the bottom edge", {100, 1010}, kFrame, {kScreen}, {100, 1010}},
        {"half the title bar above the top edge", {100, -10}, kFrame, {kScreen}, {100, -10}},
        {"too little of the title bar below the top edge", {100, -15}, kFrame, {kScreen}, {100, 0}},
        {"48 pixels of the title bar at the left edge",
         {-444, 100},
         kFrame,
         {kScreen},
         {-444, 100}},
        {"fewer at the left edge", {-445, 100}, kFrame, {kScreen}, {0, 100}},
        {"saved on a wider screen", {2500, 300}, kFrame, {kScreen}, {788, 300}},
        {"saved far below and to the right", {5000, 4000}, kFrame, {kScreen}, {788, 720}},
        {"the ends of the integer range", {INT_MAX, INT_MIN}, kFrame, {kScreen}, {788, 0}},
        {"under a panel at the top of the screen",
         {100, 10},
         kFrame,
         {{0, 30, 1280, 994}},
         {100, 30}},
        {"on the second screen",
         {2000, 500},
         kFrame,
         {kScreen, {1280, 0, 1920, 1080}},
         {2000, 500}},
        {"beyond the second screen: onto it",
         {3500, 500},
         kFrame,
         {kScreen, {1280, 0, 1920, 1080}},
         {2708, 500}},
        {"across two screens, its title bar on the taller one",
         {1700, 1050},
         kFrame,
         {{0, 0, 1920, 1200}, {1920, 0, 1280, 1024}},
         {1700, 1050}},
        {"below the shorter of two screens: onto the nearer",
         {2000, 1050},
         kFrame,
         {{0, 0, 1920, 1200}, {1920, 0, 1280, 1024}},
         {2000, 720}},
        {"as near to two screens: onto the first",
         {1300, -500},
         kFrame,
         {{0, 0, 1300, 1024}, {1300, 0, 1280, 1024}},
         {808, 0}},
        {"larger than the screen: at its left and top edges",
         {1000, 1000},
         kFrame,
         {{0, 0, 400, 300}},
         {0, 0}},
        {"no title bar: partly on the screen stays",
         {321, -40},
         {},
         {{0, 0, 800, 600}},
         {321, -40}},
        {"no title bar: off the screen comes back", {900, 100}, {}, {{0, 0, 800, 600}}, {310, 100}},
        {"no screen at all", {5000, 4000}, kFrame, {}, {5000, 4000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WindowPlace place =
            PlaceOnScreens(c.saved, kClientWidth, kClientHeight, c.margins, c.screens);
        EXPECT_EQ(place.left, c.expected.left);
        EXPECT_EQ(place.top, c.expected.top);
    }
}

}  // namespace
}  // namespace pixanote::window_design
