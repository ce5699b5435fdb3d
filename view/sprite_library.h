#pragma once

#include <array>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>

#include "farm/time.h"
#include "view/compressed_frames.h"

namespace growdeck {

// One decoded GIF, kept small: the file is read once, its frames are reduced at once to a
// working copy a little larger than any sprite and kept compressed; a frame at the exact device
// size of a sprite is made from its working copy the first time it shows at that size and
// reused at every paint after. Only the plain frames are kept: a mirrored one is the mirror of
// the plain one, made when asked for.
class SpriteAnimation {
 public:
  // Reads every frame and its delay; an empty result when the file cannot be decoded.
  // `workingSize` is the edge, in pixels, of the frames kept for later scaling.
  static std::unique_ptr<SpriteAnimation> load(const QString& path, int workingSize);

  int frameCount() const { return static_cast<int>(working_.size()); }
  int loopDurationMs() const { return loopDuration_; }
  // The frame showing `elapsedMs` after the animation started, looping forever.
  int frameAt(Millis elapsedMs) const;
  // How long after `elapsedMs` the frame showing then gives way to another; none for a single frame.
  std::optional<Millis> untilNextFrame(Millis elapsedMs) const;
  // Frame `index` as a square of `pixelSize` device pixels, mirrored left to right if asked.
  // The reference holds until the next call.
  const QImage& frame(int index, int pixelSize, bool mirrored);
  // The frames kept at sprite sizes, and the sizes they are kept at: sizes not asked for
  // lately give way to new ones, at most kMaxScaledSizes of them.
  static constexpr std::size_t kMaxScaledSizes = 3;
  std::size_t scaledFrameCount() const;
  std::size_t scaledSizeCount() const { return scaled_.size(); }

 private:
  // The frames at one device size: those not shown yet are null.
  struct Scaled {
    int pixelSize = 0;
    std::vector<QImage> frames;
    int mirroredIndex = -1;  // which frame `mirrored` is the mirror of
    QImage mirrored;
  };

  CompressedFrames working_;
  std::vector<int> frameEnds_;  // cumulative delays
  int loopDuration_ = 0;
  std::vector<Scaled> scaled_;  // the latest asked for last
};

// The character animations. Each is decoded on first use, off the UI thread when asked to
// (decoding and reducing the largest takes a quarter of a second, which would stall the
// board's frames; a new character fades in from nothing meanwhile, so nobody sees it
// missing), one at a time, and dropped again once no sprite has shown it for a while.
class SpriteLibrary {
 public:
  // Maps an image index to the file to read; by default the compiled-in :/assets/<name>.gif.
  using PathFor = std::function<QString(int image)>;
  enum class Loading { InBackground, AtOnce };
  explicit SpriteLibrary(PathFor pathFor = {}, Loading loading = Loading::AtOnce);
  ~SpriteLibrary();

  // The animation if it is ready; otherwise starts loading it (once; in the background only
  // when no other load is running, else at a later call) and returns nullptr.
  // Unknown indices and files that cannot be decoded give nullptr for good. `now` marks it
  // as in use.
  // `deviceScale` is the sprite's device pixels per board pixel where it will be drawn; the
  // working copies are made for it (twice the largest sprite there) when the load starts, so
  // a plain display keeps a quarter of what a 2x display needs.
  SpriteAnimation* animation(int image, Millis now = 0, double deviceScale = 2);
  // Drops animations not asked for since `now` - `unusedMs`; they load again when needed.
  void dropUnused(Millis now, Millis unusedMs);
  bool isLoaded(int image) const;

 private:
  struct Entry {
    std::unique_ptr<SpriteAnimation> animation;
    std::future<std::unique_ptr<SpriteAnimation>> pending;
    bool failed = false;
    Millis lastUsed = 0;
  };

  // Moves the results of loads that have finished into their entries.
  void takeFinishedLoads();
  bool loadRunning() const;

  PathFor pathFor_;
  Loading loading_;
  std::map<int, Entry> entries_;
};

}  // namespace growdeck
