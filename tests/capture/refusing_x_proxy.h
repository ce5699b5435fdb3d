#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace growdeck::testing {

// Stands between X clients and a real X server and makes the server refuse one kind of
// extension request: such a request goes on with a minor opcode that no extension uses, so the
// server itself answers it with a BadRequest error. Everything else passes unchanged, unless
// the test asks for an error out of the blue or to hold the server's messages back.
class RefusingXProxy {
 public:
  // `serverDisplay` is ":N" of a local server; `extension` is the name the server knows the
  // extension by, or null to refuse nothing.
  explicit RefusingXProxy(const std::string& serverDisplay, const char* extension = nullptr, int minorOpcode = -1);
  ~RefusingXProxy();
  RefusingXProxy(const RefusingXProxy&) = delete;
  RefusingXProxy& operator=(const RefusingXProxy&) = delete;

  // ":N" for the clients, or empty if the proxy could not start.
  const std::string& display() const { return display_; }
  // How many requests have been turned into refusals so far.
  int refused() const { return refused_; }
  // Sends every client, between two of the server's messages, an error the server never made:
  // BadValue for the latest request the server has answered.
  void sendUnbiddenError();
  // Holds back what the server sends until `holdBack(false)`, as for a client that is too busy
  // to read: the server's messages then reach it all at once.
  void holdBack(bool held);

 private:
  void run();

  std::string serverDisplay_;
  int major_ = -1;
  int minor_ = -1;
  int listenFd_ = -1;
  int wakePipe_[2] = {-1, -1};
  std::string display_;
  std::atomic<int> refused_ = 0;
  std::thread thread_;
};

}  // namespace growdeck::testing
