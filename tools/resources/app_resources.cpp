#include "tools/resources/app_resources.h"

#include <QtCore/qglobal.h>
#include <QtCore/qresource.h>

// Q_INIT_RESOURCE must be used outside any namespace.
static void registerGrowdeckResources() { Q_INIT_RESOURCE(growdeck); }

namespace growdeck {

void initAppResources() {
  static const bool registered = [] {
    registerGrowdeckResources();
    return true;
  }();
  (void)registered;
}

}  // namespace growdeck
