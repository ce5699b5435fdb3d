#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "capture/key_queue.h"
#include "shell/desktop_session.h"

namespace growdeck {

// Called on the listener's emitter thread once for every key press that has a plot, in the
// order of the presses.
using EmitKeyPress = std::function<void(std::string_view keyId)>;

// Starts watching every key press of the login session and returns at once. The keyboard is
// read through evdev on a Wayland session (no Wayland protocol lets a client see other
// clients' keys) and through the X server otherwise (see X11KeyRoute). If the listener cannot start, one
// line on standard error says why and no key press is ever reported. It runs until the
// process ends, or until the X server closes its connection, which one line on standard
// error reports; call it once (the host guards this).
void start_key_listener(EmitKeyPress emitKeyPress);

// Waits until every press the program's listener has seen so far has been handed on, for at
// most `timeout`; at once when no listener was started. Called on the way out, so that what
// was typed just before reaches the final save. False if presses were still waiting.
bool drain_key_listener(std::chrono::milliseconds timeout);

class KeyListener;

// What a keyboard source sees of the listener, on the source's own thread.
class KeySourceContext {
 public:
  explicit KeySourceContext(KeyListener& listener) : listener_(listener) {}
  void push(std::string_view keyId);
  // Readable once the listener is asked to stop; a source waits on it beside its own input.
  int stopFd() const;
  void listening();
  // Writes "Failed to start key listener: <reason>" on standard error; the source then returns.
  void failed(std::string_view reason);
  // For a source that was listening and has lost its keyboard for good: writes "Key listener
  // stopped: <reason>" on standard error; the source then returns.
  void stopped(std::string_view reason);
  // Something went wrong that the source can carry on after. Only the first one of the
  // listener's life is written: "Key listener ignored an error: <reason>".
  void ignored(std::string_view reason);

 private:
  KeyListener& listener_;
};

// A keyboard source runs on the listener thread until it fails or stopFd becomes readable.
using KeySource = std::function<void(KeySourceContext&)>;

// The two threads of a running listener: the source thread that watches the keyboard and
// queues ids, and the emitter thread that hands them on. The program never stops its
// listener; tests do, by destroying it, which stops the source, delivers what was queued and
// joins both threads.
class KeyListener {
 public:
  enum class State { Starting, Listening, Failed, Stopped };

  KeyListener(KeySource source, EmitKeyPress emitKeyPress);
  ~KeyListener();
  KeyListener(const KeyListener&) = delete;
  KeyListener& operator=(const KeyListener&) = delete;

  // Waits until the source is listening or has failed; Starting if that took too long.
  State waitForStart(std::chrono::milliseconds timeout);
  // Waits until the source has failed or stopped on its own; the state it found when that
  // took too long.
  State waitForEnd(std::chrono::milliseconds timeout);
  // Waits until every press queued has been handed on and the source has been quiet for a
  // moment; false if that took too long.
  bool drain(std::chrono::milliseconds timeout);

 private:
  friend class KeySourceContext;
  void setState(State state);

  KeyQueue queue_;
  int stopPipe_[2] = {-1, -1};
  std::mutex stateMutex_;
  std::condition_variable stateChanged_;
  State state_ = State::Starting;
  std::atomic<bool> ignoredOnce_ = false;
  std::thread emitter_;
  std::thread source_;
};

// How the X11 listener sees key presses. Record: every press from XInput 2 raw events and
// the server's autorepeats from the RECORD extension (see x11_record_reader.h). RawEvents:
// only the presses of the device itself, and the listener makes a held key's repeats from the
// server's autorepeat settings. Both count by pressCounts (key_repeat.h).
enum class X11KeyRoute { Record, RawEvents };

// Watches through RECORD when asked and offered by the server, otherwise through raw events.
std::unique_ptr<KeyListener> startX11KeyListener(EmitKeyPress emitKeyPress, X11KeyRoute route = X11KeyRoute::Record);

}  // namespace growdeck
