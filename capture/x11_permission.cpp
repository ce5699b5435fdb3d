#include "capture/permission.h"
#include "capture/x11_connection.h"
#include "capture/x11_input.h"

namespace growdeck {

bool xServerOffersXInput22() {
  X11Connection connection;
  return connection.display() && xinput22Opcode(connection.display()).has_value();
}

}  // namespace growdeck
