#pragma once

#include <optional>
#include <string_view>

namespace growdeck {

// Growth stage of a plot; saved as its lower-case name.
enum class Stage { Empty, Watering, Sprout, Tree, Fruit, Fallow, Overworked };

std::string_view stageName(Stage stage);
std::optional<Stage> parseStage(std::string_view name);

}  // namespace growdeck
