#include "asset_contents.h"

#include <algorithm>
#include <cstring>

#include <gif_lib.h>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace growdeck::testing_support {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t readNumber(const Bytes& bytes, std::size_t at, int count, bool bigEndian) {
  std::uint32_t value = 0;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t byte = bytes[at + static_cast<std::size_t>(i)];
    value |= byte << (bigEndian ? 8 * (count - 1 - i) : 8 * i);
  }
  return value;
}

std::string sizeText(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// Every frame as Qt shows it, disposal and transparency applied.
std::vector<QImage> decodeFrames(const Bytes& bytes, const char* format) {
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  std::vector<QImage> frames;
  for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
    frames.push_back(frame.convertToFormat(QImage::Format_ARGB32));
  }
  return frames;
}

void readPng(const std::string& prefix, const Bytes& bytes, AssetContents& out) {
  static const std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 33 || std::memcmp(bytes.data(), signature, 8) != 0 ||
      std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
    out.structure.push_back(prefix + "not a PNG file");
    return;
  }
  out.structure.push_back(
      prefix + "png " +
      sizeText(static_cast<int>(readNumber(bytes, 16, 4, true)), static_cast<int>(readNumber(bytes, 20, 4, true))) +
      ", bit depth " + std::to_string(bytes[24]) + ", colour type " + std::to_string(bytes[25]) + ", interlace " +
      std::to_string(bytes[28]));
  const auto frames = decodeFrames(bytes, "png");
  if (frames.size() != 1) {
    out.structure.push_back(prefix + "decodes to " + std::to_string(frames.size()) + " images");
    return;
  }
  out.pictures.push_back({prefix.empty() ? "image" : prefix.substr(0, prefix.size() - 2), frames.front()});
}

int readFromBytes(GifFileType* gif, GifByteType* into, int count) {
  auto* source = static_cast<std::pair<const Bytes*, std::size_t>*>(gif->UserData);
  const std::size_t n = std::min(static_cast<std::size_t>(count), source->first->size() - source->second);
  std::memcpy(into, source->first->data() + source->second, n);
  source->second += n;
  return static_cast<int>(n);
}

// Read with giflib, which shows the file's blocks as written rather than as Qt interprets them.
void readGif(const Bytes& bytes, AssetContents& out) {
  std::pair<const Bytes*, std::size_t> source{&bytes, 0};
  int error = 0;
  GifFileType* gif = DGifOpen(&source, readFromBytes, &error);
  if (gif == nullptr || DGifSlurp(gif) != GIF_OK) {
    out.structure.push_back(std::string("not a GIF file: ") + GifErrorString(gif ? gif->Error : error));
    if (gif) DGifCloseFile(gif, &error);
    return;
  }
  out.structure.push_back(std::string(bytes.begin(), bytes.begin() + 6) + " " + sizeText(gif->SWidth, gif->SHeight) +
                          ", " + std::to_string(gif->ImageCount) + " frames");
  std::string loop = "no loop";
  const SavedImage& first = gif->SavedImages[0];
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = first.ExtensionBlocks[i];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && first.ExtensionBlocks[i + 1].ByteCount == 3) {
      const GifByteType* data = first.ExtensionBlocks[i + 1].Bytes;
      loop = "loops " + std::to_string(data[1] | data[2] << 8) + " (0: forever)";
    }
  }
  out.structure.push_back(loop);
  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    out.structure.push_back("frame " + std::to_string(i) + ": delay " + std::to_string(control.DelayTime * 10) +
                            " ms, disposal " + std::to_string(control.DisposalMode) + ", " +
                            (control.TransparentColor == NO_TRANSPARENT_COLOR ? "opaque" : "transparent colour") +
                            ", colour table " + (gif->SavedImages[i].ImageDesc.ColorMap ? "local" : "global"));
  }
  DGifCloseFile(gif, &error);
  const auto frames = decodeFrames(bytes, "gif");
  for (std::size_t i = 0; i < frames.size(); ++i) out.pictures.push_back({"frame " + std::to_string(i), frames[i]});
}

void readIco(const Bytes& bytes, AssetContents& out) {
  if (bytes.size() < 6 || readNumber(bytes, 0, 2, false) != 0 || readNumber(bytes, 2, 2, false) != 1) {
    out.structure.push_back("not an ICO file");
    return;
  }
  const std::uint32_t count = readNumber(bytes, 4, 2, false);
  out.structure.push_back("ico, " + std::to_string(count) + " entries");
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t at = 6 + 16 * static_cast<std::size_t>(i);
    const std::string entry = "entry " + std::to_string(i);
    if (at + 16 > bytes.size()) {
      out.structure.push_back(entry + ": past the end of the file");
      return;
    }
    const std::uint32_t length = readNumber(bytes, at + 8, 4, false);
    const std::uint32_t offset = readNumber(bytes, at + 12, 4, false);
    // A width or height of 0 stands for 256.
    out.structure.push_back(entry + ": " + sizeText(bytes[at] ? bytes[at] : 256, bytes[at + 1] ? bytes[at + 1] : 256) +
                            ", colours " + std::to_string(bytes[at + 2]) + ", planes " +
                            std::to_string(readNumber(bytes, at + 4, 2, false)) + ", bits " +
                            std::to_string(readNumber(bytes, at + 6, 2, false)));
    if (std::size_t{offset} + length > bytes.size()) {
      out.structure.push_back(entry + ": its image lies past the end of the file");
      continue;
    }
    readPng(entry + ": ", Bytes(bytes.begin() + offset, bytes.begin() + offset + length), out);
  }
}

void readIcns(const Bytes& bytes, AssetContents& out) {
  if (bytes.size() < 8 || std::memcmp(bytes.data(), "icns", 4) != 0) {
    out.structure.push_back("not an ICNS file");
    return;
  }
  out.structure.push_back(readNumber(bytes, 4, 4, true) == bytes.size() ? "icns, its length is the file's"
                                                                        : "icns, its length is not the file's");
  for (std::size_t at = 8; at < bytes.size();) {
    const std::uint32_t length = at + 8 <= bytes.size() ? readNumber(bytes, at + 4, 4, true) : 0;
    if (length < 8 || at + length > bytes.size()) {
      out.structure.push_back("an entry at byte " + std::to_string(at) + " overruns the file");
      return;
    }
    const std::string type(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                           bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
    readPng(type + ": ",
            Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at + 8),
                  bytes.begin() + static_cast<std::ptrdiff_t>(at + length)),
            out);
    at += length;
  }
}

}  // namespace

AssetContents readAsset(const std::string& name, const std::vector<std::uint8_t>& bytes) {
  AssetContents contents;
  if (name.ends_with(".gif")) {
    readGif(bytes, contents);
  } else if (name.ends_with(".png")) {
    readPng("", bytes, contents);
  } else if (name.ends_with(".ico")) {
    readIco(bytes, contents);
  } else if (name.ends_with(".icns")) {
    readIcns(bytes, contents);
  } else {
    contents.structure.push_back("no reader for " + name);
  }
  return contents;
}

}  // namespace growdeck::testing_support
