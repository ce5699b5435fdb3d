/*
 * Tests MessageBridge, where named events sent with emit reach the callbacks given to listen, and
 * commands registered with registerCommand are answered through the callback given to invoke.
 * Every delivery and every answer waits for the UI thread's event loop, which drainEvents runs;
 * nothing arrives before it. The handle that listen returns stops deliveries, including ones
 * already queued. It may be called again, or after the bridge is gone.
 */
#include "shell/message_bridge.h"

#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include "shell/messages.h"
#include "test_support.h"

namespace growdeck {
namespace {

using test::drainEvents;

TEST(MessageBridge, EventsFromAnotherThreadArriveOnTheUiThreadInEmitOrder) {
  MessageBridge bridge;
  std::vector<std::string> seen;
  std::vector<bool> onUiThread;
  // Records each key id, or "?" when none can be read, and whether the callback ran on the
  // application's main thread.
  bridge.listen(messages::kKeyPress, [&](const nlohmann::json& payload) {
    seen.push_back(messages::keyPressKeyId(payload).value_or("?"));
    onUiThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
  });

  std::thread sender([&] {
    for (int i = 0; i < 500; ++i)
      bridge.emit(messages::kKeyPress, messages::keyPressPayload("Key" + std::to_string(i)));
  });
  // The sender is joined before draining, so all 500 events are queued by then and none has been
  // delivered.
  sender.join();
  EXPECT_TRUE(seen.empty()) << "delivery must wait for the UI thread's event loop";
  drainEvents();

  ASSERT_EQ(seen.size(), 500u);
  for (int i = 0; i < 500; ++i) EXPECT_EQ(seen[i], "Key" + std::to_string(i));
  for (bool ui : onUiThread) EXPECT_TRUE(ui);
}

TEST(MessageBridge, EverySubscriberOfANameReceivesTheEventAndOthersDoNot) {
  MessageBridge bridge;
  std::vector<std::string> calls;
  bridge.listen(messages::kToggleStats, [&](const nlohmann::json& p) { calls.push_back("a:" + p.dump()); });
  bridge.listen(messages::kToggleStats, [&](const nlohmann::json& p) { calls.push_back("b:" + p.dump()); });
  bridge.listen(messages::kToggleHeatmap, [&](const nlohmann::json&) { calls.push_back("heatmap"); });
  // A null payload dumps as "null". Both subscribers to the name get it in the order they
  // subscribed, and the heatmap subscriber gets nothing.
  bridge.emit(messages::kToggleStats, nullptr);
  drainEvents();
  EXPECT_EQ(calls, (std::vector<std::string>{"a:null", "b:null"}));
}

TEST(MessageBridge, AnEventWithoutSubscriberIsDroppedNotKeptForLater) {
  MessageBridge bridge;
  bridge.emit(messages::kToggleHeatmap, nullptr);
  drainEvents();
  int count = 0;
  bridge.listen(messages::kToggleHeatmap, [&](const nlohmann::json&) { ++count; });
  drainEvents();
  // The earlier emit is not held back for a subscriber that arrives later; only emits after listen
  // count.
  EXPECT_EQ(count, 0);
  bridge.emit(messages::kToggleHeatmap, nullptr);
  drainEvents();
  EXPECT_EQ(count, 1);
}

TEST(MessageBridge, UnlistenStopsDeliveryIncludingEventsAlreadyQueued) {
  MessageBridge bridge;
  int count = 0;
  auto unlisten = bridge.listen(messages::kKeyPress, [&](const nlohmann::json&) { ++count; });
  bridge.emit(messages::kKeyPress, messages::keyPressPayload("KeyA"));
  drainEvents();
  EXPECT_EQ(count, 1);
  bridge.emit(messages::kKeyPress, messages::keyPressPayload("KeyA"));
  // The second event is still queued when unlisten runs, so it must be dropped.
  unlisten();
  drainEvents();
  EXPECT_EQ(count, 1);
  unlisten();  // a second call is harmless
}

TEST(MessageBridge, ASubscriberRemovedByAnEarlierOneIsNotCalled) {
  MessageBridge bridge;
  int second = 0;
  MessageBridge::Unlisten unlistenSecond;
  // unlistenSecond is captured by reference and assigned on the next line. During delivery, the
  // first callback removes the second, which must then be skipped for this event.
  bridge.listen(messages::kToggleStats, [&](const nlohmann::json&) { unlistenSecond(); });
  unlistenSecond = bridge.listen(messages::kToggleStats, [&](const nlohmann::json&) { ++second; });
  bridge.emit(messages::kToggleStats, nullptr);
  drainEvents();
  EXPECT_EQ(second, 0);
}

TEST(MessageBridge, UnlistenAfterTheBridgeIsGoneDoesNothing) {
  MessageBridge::Unlisten unlisten;
  {
    MessageBridge bridge;
    unlisten = bridge.listen(messages::kKeyPress, [](const nlohmann::json&) {});
  }
  // The handle outlives the bridge; calling it must not touch the destroyed bridge.
  unlisten();
}

TEST(MessageBridge, CommandAnswerIsNeverSynchronous) {
  MessageBridge bridge;
  bool handled = false;
  bridge.registerCommand(messages::kCheckAccessibility, [&](const nlohmann::json&) {
    handled = true;
    return nlohmann::json(true);
  });
  std::optional<MessageBridge::Answer> answer;
  // invoke returns before the handler runs, so both answer and handled stay unset until the events
  // are drained.
  bridge.invoke(messages::kCheckAccessibility, nlohmann::json::object(),
                [&](const MessageBridge::Answer& a) { answer = a; });
  EXPECT_FALSE(answer.has_value());
  EXPECT_FALSE(handled);
  drainEvents();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(answer->error.has_value());
  EXPECT_EQ(answer->value, nlohmann::json(true));
}

TEST(MessageBridge, CommandsAreAnsweredInTheOrderTheyWereSent) {
  MessageBridge bridge;
  int calls = 0;
  // The handler returns ++calls, so answers 1, 2, 3 show that handling and answering follow the
  // order of the invokes.
  bridge.registerCommand(messages::kStartListener, [&](const nlohmann::json&) { return nlohmann::json(++calls); });
  std::vector<int> answers;
  for (int i = 0; i < 3; ++i)
    bridge.invoke(messages::kStartListener, {},
                  [&](const MessageBridge::Answer& a) { answers.push_back(a.value.get<int>()); });
  drainEvents();
  EXPECT_EQ(answers, (std::vector<int>{1, 2, 3}));
}

// name labels the test, invoked is the command text sent, and throws makes the registered handler
// throw.
struct ErrorCase {
  const char* name;
  const char* invoked;
  bool throws;
};

class MessageBridgeErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(MessageBridgeErrors, AnswersWithAnErrorAndNoValue) {
  const ErrorCase c = GetParam();
  MessageBridge bridge;
  bridge.registerCommand(messages::kCheckAccessibility, [&](const nlohmann::json&) -> nlohmann::json {
    if (c.throws) throw std::runtime_error("no display");
    return true;
  });
  std::optional<MessageBridge::Answer> answer;
  // CommandName built from raw text allows names that match no constant.
  bridge.invoke(CommandName{c.invoked}, {}, [&](const MessageBridge::Answer& a) { answer = a; });
  EXPECT_FALSE(answer.has_value());
  drainEvents();
  ASSERT_TRUE(answer.has_value());
  ASSERT_TRUE(answer->error.has_value());
  // An error answer carries a non-empty message and a null value.
  EXPECT_FALSE(answer->error->empty());
  EXPECT_TRUE(answer->value.is_null());
}

// Names match only exactly: a difference in letter case or a mere prefix counts as unknown. A
// handler that throws also ends in an error answer.
INSTANTIATE_TEST_SUITE_P(Cases, MessageBridgeErrors,
                         ::testing::Values(ErrorCase{"unknown", "open_settings", false},
                                           ErrorCase{"case_differs", "Check_Accessibility", false},
                                           ErrorCase{"prefix", "check_access", false},
                                           ErrorCase{"handler_throws", "check_accessibility", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace growdeck
