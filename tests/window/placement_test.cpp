/*
 * Checks, as tables of monitor and expected position, where the overlay and the main window are
 * put.
 */
#include "window/placement.h"

#include <gtest/gtest.h>

namespace {

struct OverlayCase {
  host::Monitor monitor;
  host::Position expected;
};

class OverlayPlacementTest : public ::testing::TestWithParam<OverlayCase> {};

TEST_P(OverlayPlacementTest, SitsAtTheTopRightOfTheMonitor) {
  EXPECT_EQ(window::overlay_position(GetParam().monitor), GetParam().expected);
}

// At scale 2.0 the 600 wide overlay and its margins of 24 and 48 double: 3024 - 1200 - 48 = 1776,
// and 96 from the top.
INSTANTIATE_TEST_SUITE_P(
    Table, OverlayPlacementTest,
    ::testing::Values(OverlayCase{{0, 0, 3024, 1964, 2.0}, {1776, 96}},
                      OverlayCase{{0, 0, 1920, 1080, 1.0}, {1296, 48}},
                      // Each product is truncated on its own: 52.8 gives 52, 26.4 gives 26.
                      OverlayCase{{0, 0, 2112, 1188, 1.1}, {2112 - 660 - 26, 52}},
                      OverlayCase{{1920, -200, 1280, 1024, 1.0}, {1920 + 1280 - 624, -152}}));

struct MainCase {
  host::Monitor monitor;
  host::Size window;
  host::Position expected;
};

class MainWindowPlacementTest : public ::testing::TestWithParam<MainCase> {};

TEST_P(MainWindowPlacementTest, IsCentredButKeepsClearOfTheTopLeft) {
  EXPECT_EQ(window::main_window_position(GetParam().monitor, GetParam().window), GetParam().expected);
}

// Centring gives (1920 - 1280) / 2 = 320 and (1080 - 800) / 2 = 140. The minimum of 20 and 40
// applies to that offset before the monitor's origin is added, so -1920 + 320 = -1600 stands.
INSTANTIATE_TEST_SUITE_P(
    Table, MainWindowPlacementTest,
    ::testing::Values(MainCase{{0, 0, 1920, 1080, 1}, {1280, 800}, {320, 140}},
                      MainCase{{0, 0, 1921, 1081, 1}, {1280, 800}, {320, 140}},  // halves truncate
                      MainCase{{0, 0, 1024, 768, 1}, {1280, 800}, {20, 40}},     // wider and taller than the monitor
                      MainCase{{-1920, 100, 1920, 1080, 1}, {1280, 800}, {-1600, 240}}));

}  // namespace
