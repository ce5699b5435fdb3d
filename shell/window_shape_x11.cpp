// X11 backend of the window shape: the XShape extension's input region, set on Qt's own xcb
// connection so it is ordered with Qt's requests for the same window.
#include "shell/window_shape.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <QtMath>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace growdeck {
namespace {

xcb_connection_t* qtConnection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

std::optional<bool> x11SelectionOwned(const char* selection) {
  xcb_connection_t* connection = qtConnection();
  if (!connection) return std::nullopt;
  auto* atomReply = xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(selection)), selection), nullptr);
  if (!atomReply) return false;
  const xcb_atom_t atom = atomReply->atom;
  free(atomReply);
  // An atom nobody has named yet has no owner either.
  if (atom == XCB_ATOM_NONE) return false;
  auto* owner = xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom), nullptr);
  const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
  free(owner);
  return owned;
}

bool compositorRunning() {
  // Qt's connection serves the default screen of the display the program was started on.
  return x11SelectionOwned("_NET_WM_CM_S0").value_or(true);
}

bool setInputShape(QWindow* window, const QRegion& region) {
  xcb_connection_t* connection = qtConnection();
  if (!connection || !window || !window->handle()) return false;
  const auto id = static_cast<xcb_window_t>(window->winId());
  if (region.isEmpty()) {
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
  } else {
    // The region is in logical pixels; the X window counts device pixels.
    const qreal ratio = window->devicePixelRatio();
    std::vector<xcb_rectangle_t> rects;
    for (const QRect& r : region) {
      const QRect d(QPoint(qFloor(r.left() * ratio), qFloor(r.top() * ratio)),
                    QPoint(qCeil((r.right() + 1) * ratio) - 1, qCeil((r.bottom() + 1) * ratio) - 1));
      rects.push_back({static_cast<int16_t>(d.x()), static_cast<int16_t>(d.y()), static_cast<uint16_t>(d.width()),
                       static_cast<uint16_t>(d.height())});
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                         static_cast<uint32_t>(rects.size()), rects.data());
  }
  xcb_flush(connection);
  return true;
}

}  // namespace growdeck
