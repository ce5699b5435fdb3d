#include "shell/messages.h"

namespace growdeck::messages {

namespace {

constexpr const char* kKeyCodeMember = "key_code";
constexpr const char* kLabelsMember = "labels";

}  // namespace

nlohmann::json keyPressPayload(std::string_view keyId) { return {{kKeyCodeMember, std::string(keyId)}}; }

std::optional<std::string> keyPressKeyId(const nlohmann::json& payload) {
  if (!payload.is_object()) return std::nullopt;
  auto found = payload.find(kKeyCodeMember);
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
  for (const auto& [id, label] : found->items()) {
    if (label.is_string()) labels.emplace(id, label.get<std::string>());
  }
  return labels;
}

}  // namespace growdeck::messages
