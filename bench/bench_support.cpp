/*
 * Reads this process's memory figures from /proc/self/status, and picks Qt's offscreen platform
 * unless the environment already names one.
 */
#include "bench/bench_support.h"

#include <fstream>
#include <string>

#include <QByteArray>
#include <QtGlobal>

namespace growdeck::bench {
namespace {

std::int64_t statusFieldKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    // A line such as "VmRSS: 1234 kB" matches the name plus a colon at its start; stoll skips the
    // spaces and stops at the unit, and -1 comes back if no line matches.
    if (line.rfind(field + ":", 0) == 0) return std::stoll(line.substr(field.size() + 1));
  }
  return -1;
}

}  // namespace

std::int64_t residentKb() { return statusFieldKb("VmRSS"); }
std::int64_t peakResidentKb() { return statusFieldKb("VmHWM"); }

void preferOffscreenPlatform() {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
}

}  // namespace growdeck::bench
