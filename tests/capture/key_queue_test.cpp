#include "capture/key_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace growdeck {
namespace {

using namespace std::chrono_literals;

// A consumer as the listener's emitter is: takes ids one at a time and marks each handled
// after a little work.
class SlowConsumer {
 public:
  SlowConsumer(KeyQueue& queue, std::chrono::microseconds perId)
      : thread_([&queue, perId, this] {
          while (queue.pop()) {
            std::this_thread::sleep_for(perId);
            ++handled;
            queue.handled();
          }
        }) {}
  ~SlowConsumer() { thread_.join(); }

  std::atomic<int> handled = 0;

 private:
  std::thread thread_;
};

TEST(KeyQueue, DrainingWaitsUntilEveryIdIsHandled) {
  KeyQueue queue;
  {
    SlowConsumer consumer(queue, 200us);
    for (int i = 0; i < 300; ++i) queue.push("KeyA");
    EXPECT_TRUE(queue.waitUntilHandled(10s, 20ms));
    EXPECT_EQ(consumer.handled, 300);
    queue.close();
  }
}

TEST(KeyQueue, DrainingWaitsForIdsThatFollowWithinTheQuietTime) {
  KeyQueue queue;
  SlowConsumer consumer(queue, 0us);
  queue.push("KeyA");
  // A source still reading its input: more ids come shortly after the first ones are handled.
  std::thread source([&queue] {
    for (int i = 0; i < 5; ++i) {
      std::this_thread::sleep_for(10ms);
      queue.push("KeyB");
    }
  });
  EXPECT_TRUE(queue.waitUntilHandled(10s, 100ms));
  EXPECT_EQ(consumer.handled, 6);
  source.join();
  queue.close();
}

TEST(KeyQueue, DrainingGivesUpAtItsTimeout) {
  KeyQueue queue;
  queue.push("KeyA");
  // Nobody takes the id.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(queue.waitUntilHandled(100ms, 10ms));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 100ms);
}

}  // namespace
}  // namespace growdeck
