#pragma once

#include <chrono>
#include <functional>

namespace growdeck {

class MainWindow;
class MessageBridge;

// How long the way out waits for presses the listener has seen but not yet handed on.
inline constexpr std::chrono::milliseconds kKeyDrainTimeout{1000};

// The end of the game on every way out: the presses the listener has seen are handed on and
// delivered to the UI, then the UI is torn down, which writes the final save and waits for
// it to reach the disk. Runs on the UI thread; bounded in time by kKeyDrainTimeout and the
// disk.
void finish_game(MainWindow& window, MessageBridge& bridge);

// The same for a process inside exit(), whose UI must not be torn down any more (the main
// thread's thread-local objects, which Qt's widgets use, are gone by then): the presses are
// delivered, then the game is written at once and the disk waited for.
void save_game_at_exit(MessageBridge& bridge);

// Some ways out end the process from inside the event loop: when the X server goes away,
// Qt's X plugin and Xlib's default handler call exit(). While armed, such an exit on the UI
// thread first calls `finish`; an exit from any other thread leaves the UI alone. Call on
// the UI thread; disarm once the event loop has returned.
void arm_finish_on_exit(std::function<void()> finish);
void disarm_finish_on_exit();

}  // namespace growdeck
