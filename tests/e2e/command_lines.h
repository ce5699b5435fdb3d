#pragma once

// The end-to-end helpers take their orders as lines on standard input, from a pipe the test
// holds open; the end of standard input ends the helper's event loop.
#include <unistd.h>

#include <functional>
#include <memory>

#include <QByteArray>
#include <QCoreApplication>
#include <QSocketNotifier>

namespace growdeck::test {

// Calls onLine with each line read, trimmed, for as long as the result lives.
inline std::unique_ptr<QSocketNotifier> readCommandLines(std::function<void(const QByteArray&)> onLine) {
  auto input = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(input.get(), &QSocketNotifier::activated, input.get(),
                   [onLine = std::move(onLine), pending = QByteArray()]() mutable {
                     char buffer[256];
                     const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
                     if (count <= 0) {
                       QCoreApplication::quit();
                       return;
                     }
                     pending.append(buffer, count);
                     for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
                       onLine(pending.left(end).trimmed());
                   });
  return input;
}

}  // namespace growdeck::test
