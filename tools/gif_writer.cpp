/*
 * Encodes equal-sized frames, each pixel fully opaque or fully transparent, as one looping GIF.
 * encodeGif converts the frames to ARGB32. planFrames then replays what a decoder would show and
 * works out, for each frame, the smallest rectangle to write, its palette indices and its
 * disposal, filling one shared Palette as colours first appear. Only after every frame is planned
 * does the palette become a colour table. giflib then writes the screen descriptor, the loop
 * extension and each frame through writeToVector into a byte vector.
 */
#include "tools/gif_writer.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>

#include <gif_lib.h>

namespace growdeck {
namespace {

// Reserved for fully transparent pixels. It serves as each frame's transparent colour and as the
// screen background that a background disposal clears to.
constexpr int kTransparentIndex = 0;

struct Rect {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  bool empty() const { return right < left; }
  void add(int x, int y) {
    if (empty()) {
      left = right = x;
      top = bottom = y;
      return;
    }
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  }
};

// Index 0 is transparent; opaque colours follow in order of first appearance, so the
// palette is a pure function of the frames.
class Palette {
 public:
  int indexOf(QRgb pixel) {
    // Alpha is dropped, so colours are keyed by RGB alone; only opaque pixels reach this call.
    const QRgb rgb = pixel & 0xffffffu;
    auto it = indices_.find(rgb);
    if (it != indices_.end()) return it->second;
    // 255 opaque colours plus the transparent index fill the 256 entries a GIF table can hold.
    if (colours_.size() >= 255) throw std::runtime_error("animation uses more than 255 colours");
    const int index = static_cast<int>(colours_.size()) + 1;
    colours_.push_back(rgb);
    indices_.emplace(rgb, index);
    return index;
  }
  std::vector<GifColorType> colourTable() const {
    // The table length must be a power of two and at least 2: with 5 colours, the 6 entries round
    // up to 8, and unused slots stay black.
    int size = 2;
    while (size < static_cast<int>(colours_.size()) + 1) size *= 2;
    std::vector<GifColorType> table(static_cast<std::size_t>(size), GifColorType{0, 0, 0});
    for (std::size_t i = 0; i < colours_.size(); ++i) {
      table[i + 1] = GifColorType{static_cast<GifByteType>(qRed(colours_[i])),
                                  static_cast<GifByteType>(qGreen(colours_[i])),
                                  static_cast<GifByteType>(qBlue(colours_[i]))};
    }
    return table;
  }

 private:
  std::vector<QRgb> colours_;
  std::map<QRgb, int> indices_;
};

bool opaque(QRgb pixel) { return qAlpha(pixel) == 255; }

// giflib's output callback: appends each block to the vector passed as UserData to EGifOpen and
// reports every byte as taken.
int writeToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

void check(int result, GifFileType* gif, const char* what) {
  if (result == GIF_ERROR) {
    throw std::runtime_error(std::string("GIF encoding failed at ") + what + ": " + GifErrorString(gif->Error));
  }
}

// What each frame writes: its rectangle, the palette index per pixel inside it, and how
// the decoder disposes of the rectangle before the next frame.
struct EncodedFrame {
  Rect rect;
  std::vector<GifPixelType> pixels;
  int disposal = DISPOSE_DO_NOT;
  int delayCs = 10;
};

std::vector<EncodedFrame> planFrames(const std::vector<QImage>& images, const std::vector<int>& delaysMs,
                                     Palette& palette) {
  const int width = images.front().width();
  const int height = images.front().height();
  // What the decoder shows before the frame being planned is drawn.
  QImage canvas(width, height, QImage::Format_ARGB32);
  canvas.fill(Qt::transparent);

  std::vector<EncodedFrame> frames;
  for (std::size_t k = 0; k < images.size(); ++k) {
    const QImage& target = images[k];
    const bool last = k + 1 == images.size();
    const QImage* next = last ? nullptr : &images[k + 1];

    // Pixels to draw, and opaque pixels the next frame needs cleared again. GIF can only
    // clear by disposing of a whole rectangle to the background, so the rectangle grows to
    // cover them. The last frame clears everything it shows, so the loop starts on an empty
    // canvas in every decoder.
    Rect rect;
    std::vector<bool> changed(static_cast<std::size_t>(width) * height, false);
    bool clears = false;
    for (int y = 0; y < height; ++y) {
      const auto* want = reinterpret_cast<const QRgb*>(target.constScanLine(y));
      const auto* have = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
      const auto* after = next ? reinterpret_cast<const QRgb*>(next->constScanLine(y)) : nullptr;
      for (int x = 0; x < width; ++x) {
        if (qAlpha(want[x]) != 0 && qAlpha(want[x]) != 255) {
          throw std::runtime_error("frame has a partly transparent pixel");
        }
        // A pixel counts as changed when its colour differs, unless both sides are transparent,
        // whose RGB may differ without showing.
        if (want[x] != have[x] && !(qAlpha(want[x]) == 0 && qAlpha(have[x]) == 0)) {
          // Index 0 leaves the shown pixel in place, so an opaque pixel can only become
          // transparent if the previous frame's disposal has already cleared it.
          if (!opaque(want[x])) throw std::logic_error("frame needs a pixel cleared that is still shown");
          changed[static_cast<std::size_t>(y) * width + x] = true;
          rect.add(x, y);
        }
        if (opaque(want[x]) && (after == nullptr || !opaque(after[x]))) {
          clears = true;
          rect.add(x, y);
        }
      }
    }
    // A frame with nothing to draw or clear still gets a 1×1 rectangle; it is written transparent
    // and only carries its delay.
    if (rect.empty()) rect.add(0, 0);

    EncodedFrame frame;
    frame.rect = rect;
    frame.disposal = clears ? DISPOSE_BACKGROUND : DISPOSE_DO_NOT;
    // Milliseconds round to GIF's hundredths: 100 ms gives 10, 45 ms gives 5 and 44 ms gives 4.
    frame.delayCs = (delaysMs[k] + 5) / 10;
    frame.pixels.reserve(static_cast<std::size_t>(rect.right - rect.left + 1) * (rect.bottom - rect.top + 1));
    for (int y = rect.top; y <= rect.bottom; ++y) {
      const auto* want = reinterpret_cast<const QRgb*>(target.constScanLine(y));
      int previous = -1;
      for (int x = rect.left; x <= rect.right; ++x) {
        const bool draw = changed[static_cast<std::size_t>(y) * width + x];
        // An unchanged pixel may be written either way; repeating the colour just written
        // lengthens the run, which is what LZW compresses best.
        int index = kTransparentIndex;
        if (draw) {
          index = palette.indexOf(want[x]);
        } else if (previous > kTransparentIndex && opaque(want[x]) && palette.indexOf(want[x]) == previous) {
          index = previous;
        }
        frame.pixels.push_back(static_cast<GifPixelType>(index));
        previous = index;
      }
    }
    frames.push_back(std::move(frame));

    // The canvas becomes this frame's picture, and then the disposed rectangle is emptied, as a
    // decoder does before showing the next frame.
    canvas = target.copy();
    if (clears) {
      for (int y = rect.top; y <= rect.bottom; ++y) {
        auto* line = reinterpret_cast<QRgb*>(canvas.scanLine(y));
        std::fill(line + rect.left, line + rect.right + 1, QRgb(0));
      }
    }
  }
  return frames;
}

}  // namespace

std::vector<std::uint8_t> encodeGif(const std::vector<GifFrame>& frames) {
  if (frames.empty()) throw std::invalid_argument("an animation needs at least one frame");
  std::vector<QImage> images;
  std::vector<int> delays;
  for (const GifFrame& frame : frames) {
    if (frame.image.size() != frames.front().image.size()) {
      throw std::invalid_argument("frames differ in size");
    }
    images.push_back(frame.image.convertToFormat(QImage::Format_ARGB32));
    delays.push_back(frame.delayMs);
  }

  Palette palette;
  const std::vector<EncodedFrame> planned = planFrames(images, delays, palette);
  // The table can only be built after planning, because planning is what fills the palette.
  std::vector<GifColorType> table = palette.colourTable();

  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeToVector, &error);
  if (gif == nullptr) throw std::runtime_error(std::string("cannot start GIF: ") + GifErrorString(error));
  // map must be freed on every path; the catch below frees it and closes the file before
  // rethrowing.
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(table.size()), table.data());
  try {
    EGifSetGifVersion(gif, true);
    check(EGifPutScreenDesc(gif, images.front().width(), images.front().height(), map->BitsPerPixel, kTransparentIndex,
                            map),
          gif, "screen");
    const GifByteType loop[3] = {1, 0, 0};  // sub-block 1: loop count 0, forever
    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "loop");
    check(EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0"), gif, "loop");
    check(EGifPutExtensionBlock(gif, 3, loop), gif, "loop");
    check(EGifPutExtensionTrailer(gif), gif, "loop");
    for (const EncodedFrame& frame : planned) {
      GraphicsControlBlock control{};
      control.DisposalMode = frame.disposal;
      control.UserInputFlag = false;
      control.DelayTime = frame.delayCs;
      control.TransparentColor = kTransparentIndex;
      GifByteType extension[4];
      // Packs the control block into the 4-byte graphics control extension that goes before each
      // frame's image.
      const auto length = EGifGCBToExtension(&control, extension);
      check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension), gif, "delay");
      const int w = frame.rect.right - frame.rect.left + 1;
      const int h = frame.rect.bottom - frame.rect.top + 1;
      // Each frame covers only its rectangle and uses the global table, with no local map and no
      // interlacing.
      check(EGifPutImageDesc(gif, frame.rect.left, frame.rect.top, w, h, false, nullptr), gif, "frame");
      // Rows go one at a time through a scratch line, because EGifPutLine takes a non-const
      // pointer and frame is const.
      std::vector<GifPixelType> line(static_cast<std::size_t>(w));
      for (int y = 0; y < h; ++y) {
        std::copy_n(frame.pixels.begin() + static_cast<std::ptrdiff_t>(y) * w, w, line.begin());
        check(EGifPutLine(gif, line.data(), w), gif, "pixels");
      }
    }
  } catch (...) {
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
    throw;
  }
  GifFreeMapObject(map);
  // Closing flushes the remaining data; out is complete only after a successful close.
  if (EGifCloseFile(gif, &error) == GIF_ERROR) {
    throw std::runtime_error(std::string("cannot finish GIF: ") + GifErrorString(error));
  }
  return out;
}

}  // namespace growdeck
