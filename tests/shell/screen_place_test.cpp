#include "shell/screen_place.h"

#include <gtest/gtest.h>

namespace growdeck {
namespace {

// Two screens side by side, as Xinerama heads; the primary on the left.
const QRect kLeft(0, 0, 1280, 800);
const QRect kRight(1280, 0, 1920, 1080);

struct PlaceCase {
  const char* name;
  QRect saved;
  std::vector<QRect> screens;
  QRect expected;
};

class ScreenPlace : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ScreenPlace, KeepsThePlaceWhereItStillShows) {
  const PlaceCase& c = GetParam();
  EXPECT_EQ(placeOnScreens(c.saved, c.screens, kLeft), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScreenPlace,
    ::testing::Values(
        PlaceCase{"where_it_was", {259, 329, 740, 440}, {kLeft, kRight}, {259, 329, 740, 440}},
        PlaceCase{"on_the_second_screen", {1500, 200, 740, 440}, {kLeft, kRight}, {1500, 200, 740, 440}},
        PlaceCase{"straddling_goes_with_its_centre", {1000, 100, 740, 440}, {kLeft, kRight}, {1000, 100, 740, 440}},
        PlaceCase{"second_screen_gone_goes_to_the_primary", {1500, 200, 740, 440}, {kLeft}, {270, 180, 740, 440}},
        PlaceCase{"mostly_off_the_edge_keeps_a_strip", {1250, 780, 740, 440}, {kLeft}, {1280 - 64, 800 - 64, 740, 440}},
        PlaceCase{"above_and_left_keeps_a_strip", {-700, -420, 740, 440}, {kLeft}, {64 - 740, 64 - 440, 740, 440}},
        PlaceCase{"bigger_than_the_screen_is_cut_to_it", {100, 100, 3000, 2000}, {kLeft}, {100, 100, 1280, 800}},
        PlaceCase{"no_screen_overlapping_goes_to_the_primary",
                  {5000, 5000, 740, 440},
                  {kLeft, kRight},
                  {270, 180, 740, 440}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace growdeck
