#pragma once

namespace growdeck {

// Whether a window of another Growdeck process is on this X display. Start-up asks it when the
// toggle shortcut is refused: held by another copy of Growdeck, the refusal means "already
// running"; held by any other program, it only costs the shortcut.
bool other_copy_on_display();

}  // namespace growdeck
