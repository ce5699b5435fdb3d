// The generator: its encoder round-trips through a real decoder, and it rebuilds the
// committed images: the same structure, and the same pixels up to the rounding of another machine.
#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "tools/animations.h"
#include "tools/asset_set.h"
#include "tools/gif_writer.h"

#include "asset_contents.h"
#include "tests/support/image_compare.h"
#include "tests/support/temp_folder.h"

namespace {

using growdeck::GifFrame;
using growdeck::testing_support::AssetContents;
using growdeck::testing_support::imagesMatch;
using growdeck::testing_support::PixelTolerance;
using growdeck::testing_support::readAsset;

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::vector<QImage> decodeAll(const std::vector<std::uint8_t>& bytes) {
  QByteArray data(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
  QBuffer buffer(&data);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  std::vector<QImage> frames;
  for (QImage frame = reader.read(); !frame.isNull(); frame = reader.read()) {
    frames.push_back(frame.convertToFormat(QImage::Format_ARGB32));
  }
  return frames;
}

// Pixels count as equal when both are transparent or both show the same colour.
int differingPixels(const QImage& a, const QImage& b) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y);
      const QRgb q = b.pixel(x, y);
      if (qAlpha(p) == 0 && qAlpha(q) == 0) continue;
      if (p != q) ++count;
    }
  }
  return count;
}

QImage canvas(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  return image;
}

TEST(GifEncoder, ShapesThatMoveAwayLeaveNoTrace) {
  // A square steps right and back: every frame uncovers pixels the one before showed, the
  // case that needs the encoder to clear parts of the picture; a bar stays put meanwhile.
  std::vector<GifFrame> frames;
  for (int i = 0; i < 6; ++i) {
    QImage image = canvas(40);
    QPainter p(&image);
    p.fillRect(QRect(2, 30, 36, 6), QColor(10, 120, 40));
    p.fillRect(QRect(4 + 5 * (i < 3 ? i : 5 - i), 4, 12, 12), i % 2 ? QColor(200, 30, 30) : QColor(30, 30, 200));
    p.end();
    frames.push_back({image, 70 + 10 * i});
  }
  frames.push_back({canvas(40), 100});  // a blank frame at the end must really be blank
  const auto decoded = decodeAll(growdeck::encodeGif(frames));
  ASSERT_EQ(decoded.size(), frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(differingPixels(decoded[i], frames[i].image), 0) << "frame " << i;
  }
}

TEST(GifEncoder, RefusesWhatGifCannotHold) {
  QImage translucent = canvas(4);
  translucent.setPixel(1, 1, qRgba(255, 0, 0, 128));
  EXPECT_THROW(growdeck::encodeGif({{translucent, 100}}), std::runtime_error);

  QImage colourful = canvas(16);
  for (int i = 0; i < 256; ++i) colourful.setPixel(i % 16, i / 16, qRgb(i, 255 - i, i / 2));
  EXPECT_THROW(growdeck::encodeGif({{colourful, 100}}), std::runtime_error);
  EXPECT_THROW(growdeck::encodeGif({}), std::invalid_argument);
}

TEST(GifEncoder, CharacterAnimationDecodesToThePaintedFrames) {
  // The waving frog: its first frame is long, its arm moves on one side only.
  const auto& animations = growdeck::characterAnimations();
  const auto gogo = std::find_if(animations.begin(), animations.end(), [](const auto& a) { return a.name == "gogo"; });
  ASSERT_NE(gogo, animations.end());
  const auto frames = growdeck::renderAnimation(*gogo);
  const auto decoded = decodeAll(growdeck::encodeGif(frames));
  ASSERT_EQ(decoded.size(), frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    EXPECT_EQ(differingPixels(decoded[i], frames[i].image), 0) << "frame " << i;
  }
}

// Anti-aliased edges come out a level apart on another processor (a few pixels of the larger
// icons do), while a changed drawing moves whole edges or colours: every pixel may differ by 3
// levels of 255, and 1 pixel in 200 (at least 2) may differ at all.
constexpr PixelTolerance kAnotherMachine{3, 0.005, 2};

TEST(AssetGenerator, RebuildsTheCommittedFiles) {
  const auto files = growdeck::buildAssets();
  ASSERT_EQ(files.size(), 15u);
  // A folder of its own: a fixed name under the temporary folder was shared by every run on the
  // machine, and one run's clean-up removed the files another was reading.
  const growdeck::testing::TempFolder temp;
  const std::filesystem::path scratch = temp.path() / "growdeck_assets";
  growdeck::writeAssets(files, scratch);
  const char* rebuild = "; if the change is meant, rebuild the target growdeck_assets and commit the result";
  for (const auto& file : files) {
    SCOPED_TRACE(file.path);
    EXPECT_EQ(readBytes(scratch / file.path), file.bytes) << "written as made";
    const std::filesystem::path committedPath = std::filesystem::path(GROWDECK_SOURCE_DIR) / file.path;
    ASSERT_TRUE(std::filesystem::exists(committedPath)) << file.path << " is not committed";
    const AssetContents made = readAsset(file.path, file.bytes);
    const AssetContents committed = readAsset(file.path, readBytes(committedPath));
    EXPECT_EQ(made.structure.size(), committed.structure.size()) << file.path << " is built differently now" << rebuild;
    for (std::size_t i = 0; i < std::min(made.structure.size(), committed.structure.size()); ++i) {
      if (made.structure[i] == committed.structure[i]) continue;
      ADD_FAILURE() << file.path << " is built differently now: made \"" << made.structure[i] << "\", committed \""
                    << committed.structure[i] << "\"" << rebuild;
      break;
    }
    ASSERT_EQ(made.pictures.size(), committed.pictures.size()) << file.path;
    ASSERT_FALSE(made.pictures.empty()) << file.path;
    for (std::size_t i = 0; i < made.pictures.size(); ++i) {
      EXPECT_TRUE(imagesMatch(made.pictures[i].image, committed.pictures[i].image, kAnotherMachine))
          << file.path << ", " << made.pictures[i].name << ", differs from what the generator makes now" << rebuild;
    }
  }
}

}  // namespace
