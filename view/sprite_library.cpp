#include "view/sprite_library.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QImageReader>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "view/canvas_text.h"
#include "view/characters.h"

namespace growdeck {
namespace {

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
  const int edge = std::max(1, pixelSize);
  const std::size_t i = static_cast<std::size_t>(std::clamp(index, 0, frameCount() - 1));
  auto it = std::find_if(scaled_.begin(), scaled_.end(), [edge](const Scaled& s) { return s.pixelSize == edge; });
  if (it == scaled_.end()) {
    // A window being resized passes through many sizes; those it left go first.
    if (scaled_.size() >= kMaxScaledSizes) scaled_.erase(scaled_.begin());
    scaled_.push_back({edge, std::vector<QImage>(working_.size()), -1, {}});
  } else {
    std::rotate(it, it + 1, scaled_.end());
  }
  Scaled& set = scaled_.back();
  QImage& plain = set.frames[i];
  if (plain.isNull()) plain = working_.unpacked(i).scaled(edge, edge, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  if (!mirrored) return plain;
  // A sprite's frame shows for a tenth of a second or so, dozens of display frames: one mirror
  // made per frame shown costs less than keeping a mirrored copy of every frame.
  if (set.mirroredIndex != static_cast<int>(i)) {
    set.mirrored = plain.mirrored(true, false);
    set.mirroredIndex = static_cast<int>(i);
  }
  return set.mirrored;
}

std::size_t SpriteAnimation::scaledFrameCount() const {
  std::size_t count = 0;
  for (const Scaled& set : scaled_) {
    count += static_cast<std::size_t>(
        std::count_if(set.frames.begin(), set.frames.end(), [](const QImage& frame) { return !frame.isNull(); }));
  }
  return count;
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
  takeFinishedLoads();
  Entry& entry = entries_[image];
  entry.lastUsed = now;
  if (entry.animation || entry.failed || entry.pending.valid()) return entry.animation.get();
  if (loading_ == Loading::AtOnce) {
    entry.animation = SpriteAnimation::load(pathFor_(image), workingSize);
    entry.failed = entry.animation == nullptr;
    return entry.animation.get();
  }
  // One decode at a time: each holds the file's full-size frames (about a megabyte apiece) while
  // it runs. The next one starts when this is asked for again after it has finished.
  if (loadRunning()) return nullptr;
  const QString path = pathFor_(image);
  entry.pending = std::async(std::launch::async,
                             [path, workingSize] { return SpriteAnimation::load(path, workingSize); });
  return nullptr;
}

void SpriteLibrary::takeFinishedLoads() {
  for (auto& [image, entry] : entries_) {
    if (!entry.pending.valid() || entry.pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
      continue;
    entry.animation = entry.pending.get();
    entry.failed = entry.animation == nullptr;
  }
}

bool SpriteLibrary::loadRunning() const {
  return std::any_of(entries_.begin(), entries_.end(), [](const auto& item) { return item.second.pending.valid(); });
}

void SpriteLibrary::dropUnused(Millis now, Millis unusedMs) {
  const std::size_t dropped = std::erase_if(entries_, [&](const auto& item) {
    const Entry& entry = item.second;
    return entry.animation && !entry.pending.valid() && now - entry.lastUsed > unusedMs;
  });
#ifdef __GLIBC__
  // An animation's frames are many small blocks, in the heap of the thread that decoded it and
  // of the UI thread; freed, they leave pages glibc keeps unless asked to give them back. This
  // happens a few times an hour, as characters leave.
  if (dropped > 0) malloc_trim(0);
#else
  (void)dropped;
#endif
}

bool SpriteLibrary::isLoaded(int image) const {
  const auto it = entries_.find(image);
  return it != entries_.end() && it->second.animation != nullptr;
}

}  // namespace growdeck
