/*
 * Sends the board's key labels to the UI through the bridge, once at start and again each time the
 * layout watcher reports a change. Changes are read on the UI thread through a socket notifier on
 * the watcher's descriptor; the returned object owns the watcher, and dropping it stops the
 * updates.
 */
#include "host/key_labels.h"

#include <QSocketNotifier>

#include "capture/keyboard_layout.h"
#include "shell/message_bridge.h"
#include "shell/messages.h"

namespace growdeck {

namespace {

void emit_key_labels(MessageBridge& bridge, const KeyLabelMap& labels) {
  bridge.emit(messages::kKeyLabels, messages::keyLabelsPayload(labels));
}

class KeyLabelWatch : public QObject {
 public:
  KeyLabelWatch(MessageBridge& bridge, std::unique_ptr<KeyboardLayoutWatcher> watcher)
      : bridge_(bridge), watcher_(std::move(watcher)), notifier_(watcher_->fd(), QSocketNotifier::Read) {
    connect(&notifier_, &QSocketNotifier::activated, this, [this] {
      // Labels are sent only when readChanges reports a change.
      if (watcher_->readChanges()) emit_key_labels(bridge_, watcher_->labels());
    });
  }

 private:
  MessageBridge& bridge_;
  std::unique_ptr<KeyboardLayoutWatcher> watcher_;
  QSocketNotifier notifier_;
};

}  // namespace

KeyLabelMap current_key_labels() {
  const auto watcher = KeyboardLayoutWatcher::connect();
  // The watcher lives only for this call, so nothing keeps watching afterwards.
  return watcher ? watcher->labels() : keyLabelsForSession();
}

std::unique_ptr<QObject> start_key_label_watch(MessageBridge& bridge) {
  auto watcher = KeyboardLayoutWatcher::connect();
  if (!watcher) {
    emit_key_labels(bridge, keyLabelsForSession());
    // A plain QObject is returned so the caller always holds an object; the session's labels were
    // sent once and are never resent.
    return std::make_unique<QObject>();
  }
  emit_key_labels(bridge, watcher->labels());
  return std::make_unique<KeyLabelWatch>(bridge, std::move(watcher));
}

}  // namespace growdeck
