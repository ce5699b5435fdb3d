/*
 * Checks that BridgeKeyPressSource turns key-press messages on a MessageBridge into key ids for
 * its subscribers. A table of raw JSON payloads expects a key id only when the payload is an
 * object whose key_code member is a string: unknown ids and extra members still pass, while
 * numbers, null, nested objects, a differently named member and non-object payloads deliver
 * nothing. A second test checks order, that other messages are ignored, and that the returned
 * unsubscribe function stops delivery.
 */
#include "ui/bridge_key_press_source.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "shell/message_bridge.h"
#include "shell/messages.h"
#include "test_support.h"

namespace growdeck {
namespace {

// One row per payload: the name becomes the test suffix, and an empty expected list means the
// callback must never run.
struct PayloadCase {
  const char* name;
  const char* payload;
  std::vector<std::string> expected;
};

class BridgeKeyPressSourcePayloads : public ::testing::TestWithParam<PayloadCase> {};

TEST_P(BridgeKeyPressSourcePayloads, PassesOnlyStringKeyCodes) {
  const PayloadCase& c = GetParam();
  MessageBridge bridge;
  BridgeKeyPressSource source(bridge);
  std::vector<std::string> seen;
  auto unsubscribe = source.subscribe([&](const std::string& keyId) { seen.push_back(keyId); });
  bridge.emit(messages::kKeyPress, nlohmann::json::parse(c.payload));
  // Pending events are drained before the check, so a press delivered from the event loop has
  // reached the callback.
  test::drainEvents();
  EXPECT_EQ(seen, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BridgeKeyPressSourcePayloads,
    ::testing::Values(PayloadCase{"key_id", R"({"key_code":"KeyA"})", {"KeyA"}},
                      PayloadCase{"extra_members", R"({"key_code":"Space","other":1})", {"Space"}},
                      PayloadCase{"unknown_id_still_passed", R"({"key_code":"NotAKey"})", {"NotAKey"}},
                      PayloadCase{"number", R"({"key_code":65})", {}},
                      PayloadCase{"null_code", R"({"key_code":null})", {}},
                      PayloadCase{"object_code", R"({"key_code":{"id":"KeyA"}})", {}},
                      PayloadCase{"missing", R"({"keyCode":"KeyA"})", {}}, PayloadCase{"bare_string", R"("KeyA")", {}},
                      PayloadCase{"array", R"(["KeyA"])", {}}, PayloadCase{"null", "null", {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BridgeKeyPressSource, PressesArriveInOrderUntilUnsubscribed) {
  MessageBridge bridge;
  BridgeKeyPressSource source(bridge);
  std::vector<std::string> seen;
  auto unsubscribe = source.subscribe([&](const std::string& keyId) { seen.push_back(keyId); });
  bridge.emit(messages::kKeyPress, messages::keyPressPayload("KeyA"));
  // A message of another kind between the two presses must not add anything to the list.
  bridge.emit(messages::kToggleStats, nullptr);
  bridge.emit(messages::kKeyPress, messages::keyPressPayload("KeyB"));
  test::drainEvents();
  // After unsubscribing, the KeyC press and the second drain must leave the list at exactly KeyA
  // and KeyB.
  unsubscribe();
  bridge.emit(messages::kKeyPress, messages::keyPressPayload("KeyC"));
  test::drainEvents();
  EXPECT_EQ(seen, (std::vector<std::string>{"KeyA", "KeyB"}));
}

}  // namespace
}  // namespace growdeck
