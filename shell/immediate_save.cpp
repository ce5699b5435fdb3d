#include "shell/immediate_save.h"

#include <utility>

namespace growdeck {
namespace {
std::function<void()> registered;
}  // namespace

void setImmediateSave(std::function<void()> save) { registered = std::move(save); }

void saveImmediately() {
  if (registered) registered();
}

}  // namespace growdeck
