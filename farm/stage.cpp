/*
 * Converts a Stage to its saved lower-case name and back. stageName indexes the table by the
 * enum's value, so the table's entries must stay in the enum's order. parseStage searches the
 * names in order with exact, case-sensitive matching.
 */
#include "farm/stage.h"

#include <array>
#include <utility>

namespace growdeck {

namespace {
constexpr std::array<std::pair<Stage, std::string_view>, 7> kStageNames{{
    {Stage::Empty, "empty"},
    {Stage::Watering, "watering"},
    {Stage::Sprout, "sprout"},
    {Stage::Tree, "tree"},
    {Stage::Fruit, "fruit"},
    {Stage::Fallow, "fallow"},
    {Stage::Overworked, "overworked"},
}};
}  // namespace

std::string_view stageName(Stage stage) { return kStageNames[static_cast<std::size_t>(stage)].second; }

std::optional<Stage> parseStage(std::string_view name) {
  for (const auto& [stage, text] : kStageNames) {
    if (text == name) return stage;
  }
  return std::nullopt;
}

}  // namespace growdeck
