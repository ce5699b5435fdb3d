#include "shell/messages.h"

namespace growdeck::messages {

namespace {

constexpr const char* kKeyCodeMember = "key_code";

}  // namespace

nlohmann::json keyPressPayload(std::string_view keyId) { return {{kKeyCodeMember, std::string(keyId)}}; }

std::optional<std::string> keyPressKeyId(const nlohmann::json& payload) {
  if (!payload.is_object()) return std::nullopt;
  auto found = payload.find(kKeyCodeMember);
  if (found == payload.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace growdeck::messages
