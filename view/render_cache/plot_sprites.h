#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

#include <QImage>
#include <QPainter>
#include <QPointF>

namespace growdeck {

// A small bitmap made at the device's scale and the point of it that is placed: the centre of
// an emoji, the baseline of a sparkle, the middle of a dot (device pixels within the image).
struct SpriteBitmap {
  QImage image;
  QPointF anchor;
};

// The moving parts every ripe, golden or pest-ridden plot shows, each made once at the scale
// the board is drawn at (device pixels to a board pixel) and copied onto every plot that shows
// it at the nearest device pixel, with the opacity the clock gives it: the crops, the gold
// fruit's glow, the sparkle, the pest and the glow's dot. They belong to the painter that
// draws with them; a new scale makes them again.
class PlotSprites {
 public:
  // Empties the set when the scale changes.
  void setScale(double scale);

  const SpriteBitmap& crop(std::string_view emoji);      // 40 x 40 board pixels, centred
  const SpriteBitmap& goldGlow(std::string_view emoji);  // the crop over its gold glow, centred
  const SpriteBitmap& sparkle();                         // anchored on its baseline
  const SpriteBitmap& pest();
  const SpriteBitmap& dot();  // a white disc

  // Copies `sprite` with its anchor on the device point `at` (to the nearest pixel), at the
  // painter's opacity; the painter maps one unit to one device pixel.
  static void place(QPainter& devicePainter, const SpriteBitmap& sprite, QPointF at);

 private:
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  using ByEmoji = std::unordered_map<std::string, SpriteBitmap, TextHash, std::equal_to<>>;

  double scale_ = 0;
  ByEmoji crops_;
  ByEmoji glows_;
  SpriteBitmap sparkle_;
  SpriteBitmap pest_;
  SpriteBitmap dot_;
};

}  // namespace growdeck
