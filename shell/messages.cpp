/*
 * Builds and reads the JSON payloads of the key-press and key-labels events, keeping their member
 * names in one place for both sides. The readers never throw on malformed input: they return
 * nullopt or leave out whatever does not match.
 */
#include "shell/messages.h"

namespace growdeck::messages {

namespace {

// The member holds a key id ("KeyA"); its wire name stays as the other side knows it.
constexpr const char* kKeyIdMember = "key_code";
constexpr const char* kLabelsMember = "labels";

}  // namespace

nlohmann::json keyPressPayload(std::string_view keyId) { return {{kKeyIdMember, std::string(keyId)}}; }

std::optional<std::string> keyPressKeyId(const nlohmann::json& payload) {
  if (!payload.is_object()) return std::nullopt;
  auto found = payload.find(kKeyIdMember);
  if (found == payload.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

nlohmann::json keyLabelsPayload(const KeyLabels& labels) {
  nlohmann::json texts = nlohmann::json::object();
  for (const auto& [id, label] : labels) texts[id] = label;
  return {{kLabelsMember, std::move(texts)}};
}

KeyLabels keyLabelsFromPayload(const nlohmann::json& payload) {
  KeyLabels labels;
  if (!payload.is_object()) return labels;
  const auto found = payload.find(kLabelsMember);
  if (found == payload.end() || !found->is_object()) return labels;
  // Only string labels are kept: {"labels": {"KeyA": "Q", "KeyB": 3}} yields just KeyA → Q.
  for (const auto& [id, label] : found->items()) {
    if (label.is_string()) labels.emplace(id, label.get<std::string>());
  }
  return labels;
}

}  // namespace growdeck::messages
