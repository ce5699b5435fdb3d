#pragma once

#include "capture/key_listener.h"
#include "capture/x11_connection.h"

namespace growdeck {

// Watches key presses until the listener is asked to stop, the server refuses, or the
// connection is lost; says which through `context`. Every press of a key comes from XInput 2
// raw events, which the server reports for each press of the device, bursts of thousands a
// second included. The presses the server's autorepeat adds while a key is held come from
// the RECORD extension, which reports the key presses as the server processes them,
// repeats included, but was measured to drop some of them in bursts (read through Xlib and
// through xcb alike). A recorded press counts as a repeat when it falls, by the server's
// clock, inside a hold that the raw events saw begin: after the press and before the
// release. Keys the server does not repeat (the modifiers) count once. The raw events and
// the recording are set up on `control`; the recording is read through xcb on a second
// connection, which does nothing else.
void readRecordedKeyPresses(X11Connection& control, KeySourceContext& context);

// Whether the server of `connection` offers RECORD.
bool recordOffered(X11Connection& connection);

}  // namespace growdeck
