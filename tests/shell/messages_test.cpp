#include "shell/messages.h"

#include <gtest/gtest.h>

namespace growdeck {
namespace {

// The host and the UI agree on these texts only through the constants; the texts themselves
// are what a bridge on the other side of a real transport would see.
TEST(Messages, NamesAreTheWireNames) {
  EXPECT_EQ(messages::kCheckAccessibility.text, "check_accessibility");
  EXPECT_EQ(messages::kRequestAccessibility.text, "request_accessibility");
  EXPECT_EQ(messages::kStartListener.text, "start_listener");
  EXPECT_EQ(messages::kKeyPress.text, "key-press");
  EXPECT_EQ(messages::kToggleStats.text, "toggle-stats");
  EXPECT_EQ(messages::kToggleHeatmap.text, "toggle-heatmap");
  EXPECT_EQ(messages::kTogglePerspective.text, "toggle-perspective");
}

TEST(Messages, KeyPressPayloadHasExactlyTheKeyCodeAndReadsBack) {
  const nlohmann::json payload = messages::keyPressPayload("SemiColon");
  EXPECT_EQ(payload.dump(), R"({"key_code":"SemiColon"})");
  EXPECT_EQ(messages::keyPressKeyId(payload), "SemiColon");
  // What else a payload may hold or lack is read through BridgeKeyPressSource in its test.
}

TEST(Messages, KeyLabelsPayloadIsTheLabelsObjectAndReadsBack) {
  const messages::KeyLabels labels{{"KeyA", "Q"}, {"Quote", "\u00E4"}};
  const nlohmann::json payload = messages::keyLabelsPayload(labels);
  EXPECT_EQ(payload, nlohmann::json::parse(R"({"labels": {"KeyA": "Q", "Quote": "\u00E4"}})"));
  EXPECT_EQ(messages::keyLabelsFromPayload(payload), labels);
  EXPECT_EQ(messages::keyLabelsPayload({}).dump(), R"({"labels":{}})");
}

}  // namespace
}  // namespace growdeck
