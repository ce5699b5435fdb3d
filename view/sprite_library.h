#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include <QImage>
#include <QString>

#include "farm/time.h"

namespace growdeck {

// One decoded GIF, kept small: the file is read once, its frames are reduced at once to a
// working copy a little larger than any sprite, and copies at the exact device size of a
// sprite, plain and mirrored, are made on first use and reused at every paint.
class SpriteAnimation {
 public:
  // Reads every frame and its delay; an empty result when the file cannot be decoded.
  // `workingSize` is the edge, in pixels, of the frames kept for later scaling.
  static std::unique_ptr<SpriteAnimation> load(const QString& path, int workingSize);

  int frameCount() const { return static_cast<int>(frames_.size()); }
  const std::vector<int>& delays() const { return delays_; }
  int loopDurationMs() const { return loopDuration_; }
  // The frame showing `elapsedMs` after the animation started, looping forever.
  int frameAt(Millis elapsedMs) const;
  // Frame `index` as a square of `pixelSize` device pixels, mirrored left to right if asked.
  const QImage& frame(int index, int pixelSize, bool mirrored);
  // How many scaled sets are held, for tests and measurements.
  std::size_t scaledSetCount() const { return scaled_.size(); }

 private:
  std::vector<QImage> frames_;  // working copies
  std::vector<int> delays_;
  std::vector<int> frameEnds_;  // cumulative delays
  int loopDuration_ = 0;
  std::map<std::pair<int, bool>, std::vector<QImage>> scaled_;
};

// The character animations, each decoded on first use and kept for the life of the UI.
class SpriteLibrary {
 public:
  // Maps an image index to the file to read; by default the compiled-in :/assets/<name>.gif.
  using PathFor = std::function<QString(int image)>;
  explicit SpriteLibrary(PathFor pathFor = {});

  // nullptr when the image index is unknown or its file cannot be decoded (tried once).
  SpriteAnimation* animation(int image);

 private:
  PathFor pathFor_;
  std::map<int, std::unique_ptr<SpriteAnimation>> loaded_;
};

}  // namespace growdeck
