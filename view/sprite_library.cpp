#include "view/sprite_library.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QImageReader>

#include "view/canvas_text.h"
#include "view/characters.h"

namespace growdeck {
namespace {

// Scaled sets are keyed by device pixel size; a window being resized passes through many.
constexpr std::size_t kMaxScaledSets = 12;

// Browsers treat tiny delays as "as fast as possible" and slow them down; so do we, so a
// broken file cannot make the sprite spin.
int usableDelay(int delayMs) { return delayMs < 20 ? 100 : delayMs; }

}  // namespace

std::unique_ptr<SpriteAnimation> SpriteAnimation::load(const QString& path, int workingSize) {
  QImageReader reader(path);
  auto animation = std::make_unique<SpriteAnimation>();
  for (;;) {
    const QImage frame = reader.read();
    if (frame.isNull()) break;
    const int delay = usableDelay(reader.nextImageDelay());
    const int edge = std::min(workingSize, std::max(frame.width(), frame.height()));
    const QImage working = frame.scaled(edge, edge, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    animation->working_.add(working);
    animation->loopDuration_ += delay;
    animation->frameEnds_.push_back(animation->loopDuration_);
  }
  if (animation->working_.empty()) return nullptr;
  return animation;
}

int SpriteAnimation::frameAt(Millis elapsedMs) const {
  if (working_.empty()) return 0;
  const Millis t = ((elapsedMs % loopDuration_) + loopDuration_) % loopDuration_;
  const auto it = std::upper_bound(frameEnds_.begin(), frameEnds_.end(), t);
  return static_cast<int>(it - frameEnds_.begin());
}

std::optional<Millis> SpriteAnimation::untilNextFrame(Millis elapsedMs) const {
  if (working_.size() < 2) return std::nullopt;
  const Millis t = ((elapsedMs % loopDuration_) + loopDuration_) % loopDuration_;
  const auto it = std::upper_bound(frameEnds_.begin(), frameEnds_.end(), t);
  return *it - t;
}

const QImage& SpriteAnimation::frame(int index, int pixelSize, bool mirrored) {
  const auto key = std::make_pair(std::max(1, pixelSize), mirrored);
  auto it = scaled_.find(key);
  if (it == scaled_.end()) {
    if (scaled_.size() >= kMaxScaledSets) scaled_.clear();
    std::vector<QImage> set;
    set.reserve(working_.size());
    for (std::size_t i = 0; i < working_.size(); ++i) {
      QImage scaled =
          working_.unpacked(i).scaled(key.first, key.first, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
      set.push_back(mirrored ? scaled.mirrored(true, false) : scaled);
    }
    it = scaled_.emplace(key, std::move(set)).first;
  }
  return it->second[static_cast<std::size_t>(std::clamp(index, 0, frameCount() - 1))];
}

SpriteLibrary::SpriteLibrary(PathFor pathFor, Loading loading) : pathFor_(std::move(pathFor)), loading_(loading) {
  if (!pathFor_) {
    pathFor_ = [](int image) {
      const std::string_view name = kCharacterImages[static_cast<std::size_t>(image)];
      return QStringLiteral(":/assets/%1.gif").arg(toQString(name));
    };
  }
}

// Pending loads finish before the library goes: each future's destructor waits for its thread.
SpriteLibrary::~SpriteLibrary() = default;

SpriteAnimation* SpriteLibrary::animation(int image, Millis now, double deviceScale) {
  if (image < 0 || image >= static_cast<int>(kCharacterImages.size())) return nullptr;
  // Twice the largest sprite on the device keeps the final scaling sharp.
  const int workingSize = static_cast<int>(std::ceil(2 * kSpriteSizeMax * std::max(1.0, deviceScale)));
  Entry& entry = entries_[image];
  entry.lastUsed = now;
  if (entry.animation || entry.failed) return entry.animation.get();
  if (!entry.pending.valid()) {
    const QString path = pathFor_(image);
    if (loading_ == Loading::AtOnce) {
      entry.animation = SpriteAnimation::load(path, workingSize);
      entry.failed = entry.animation == nullptr;
      return entry.animation.get();
    }
    entry.pending = std::async(std::launch::async,
                               [path, workingSize] { return SpriteAnimation::load(path, workingSize); });
    return nullptr;
  }
  if (entry.pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
  entry.animation = entry.pending.get();
  entry.failed = entry.animation == nullptr;
  return entry.animation.get();
}

void SpriteLibrary::dropUnused(Millis now, Millis unusedMs) {
  std::erase_if(entries_, [&](const auto& item) {
    const Entry& entry = item.second;
    return entry.animation && !entry.pending.valid() && now - entry.lastUsed > unusedMs;
  });
}

bool SpriteLibrary::isLoaded(int image) const {
  const auto it = entries_.find(image);
  return it != entries_.end() && it->second.animation != nullptr;
}

}  // namespace growdeck
