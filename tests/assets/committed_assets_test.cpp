// The committed images as the program and the packagers see them.
#include <array>
#include <cstdint>
#include <fstream>
#include <numeric>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>

namespace {

const std::string kRoot = GROWDECK_SOURCE_DIR;

struct Expected {
  const char* name;
  int frames;
  int delayMs;  // every frame's delay; 0 for gogo, checked on its own
};

const std::array<Expected, 9> kAnimations{{
    {"catt", 33, 80},
    {"dance", 56, 80},
    {"dancefrog", 72, 100},
    {"no", 15, 100},
    {"runfrong", 36, 100},
    {"running", 16, 100},
    {"camera", 12, 100},
    {"gogo", 21, 0},
    {"cold", 50, 100},
}};

std::vector<std::uint8_t> readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

class CommittedAnimation : public ::testing::TestWithParam<Expected> {};

TEST_P(CommittedAnimation, DecodesWithItsFramesSizeAndDelays) {
  const Expected expected = GetParam();
  QImageReader reader(QString::fromStdString(kRoot + "/assets/" + expected.name + ".gif"));
  ASSERT_TRUE(reader.canRead()) << reader.errorString().toStdString();
  EXPECT_EQ(reader.format(), "gif");
  EXPECT_EQ(reader.imageCount(), expected.frames);
  std::vector<int> delays;
  for (int i = 0; i < expected.frames; ++i) {
    const QImage frame = reader.read();
    ASSERT_FALSE(frame.isNull()) << "frame " << i << ": " << reader.errorString().toStdString();
    ASSERT_EQ(frame.size(), QSize(480, 480));
    const QImage argb = frame.convertToFormat(QImage::Format_ARGB32);
    for (const QPoint corner : {QPoint(0, 0), QPoint(479, 0), QPoint(0, 479), QPoint(479, 479)}) {
      EXPECT_EQ(qAlpha(argb.pixel(corner)), 0) << "frame " << i << " corner " << corner.x() << "," << corner.y();
    }
    delays.push_back(reader.nextImageDelay());
  }
  EXPECT_TRUE(reader.read().isNull()) << "more frames than expected";
  if (expected.delayMs > 0) {
    EXPECT_EQ(delays, std::vector<int>(static_cast<std::size_t>(expected.frames), expected.delayMs));
  } else {
    EXPECT_EQ(delays.front(), 500);
    for (std::size_t i = 1; i < delays.size(); ++i) {
      EXPECT_GE(delays[i], 100);
      EXPECT_LE(delays[i], 400);
    }
    EXPECT_EQ(std::accumulate(delays.begin(), delays.end(), 0), 3400);
  }
}

// Read with giflib, which shows the file's blocks as written rather than as Qt interprets them.
TEST_P(CommittedAnimation, IsGif89aThatLoopsForever) {
  const Expected expected = GetParam();
  const std::string path = kRoot + "/assets/" + expected.name + ".gif";
  const auto bytes = readBytes(path);
  ASSERT_GE(bytes.size(), 6u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 6), "GIF89a");

  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  ASSERT_NE(gif, nullptr) << GifErrorString(error);
  ASSERT_EQ(DGifSlurp(gif), GIF_OK) << GifErrorString(gif->Error);
  EXPECT_EQ(gif->SWidth, 480);
  EXPECT_EQ(gif->SHeight, 480);
  ASSERT_EQ(gif->ImageCount, expected.frames);

  // The application extension sits before the first image.
  bool loopsForever = false;
  const SavedImage& first = gif->SavedImages[0];
  for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
    const ExtensionBlock& block = first.ExtensionBlocks[i];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0") {
      const ExtensionBlock& data = first.ExtensionBlocks[i + 1];
      loopsForever = data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0;
    }
  }
  EXPECT_TRUE(loopsForever);

  for (int i = 0; i < gif->ImageCount; ++i) {
    GraphicsControlBlock control{};
    ASSERT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    EXPECT_NE(control.TransparentColor, NO_TRANSPARENT_COLOR) << "frame " << i;
  }
  DGifCloseFile(gif, &error);
}

INSTANTIATE_TEST_SUITE_P(Animations, CommittedAnimation, ::testing::ValuesIn(kAnimations),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TrayIcon, IsAWhiteFigureFillingItsBox) {
  const QImage icon = QImage(QString::fromStdString(kRoot + "/icons/tray.png")).convertToFormat(QImage::Format_ARGB32);
  ASSERT_EQ(icon.size(), QSize(44, 44));
  int left = 44, right = -1, top = 44, bottom = -1, solid = 0;
  for (int y = 0; y < 44; ++y) {
    for (int x = 0; x < 44; ++x) {
      const QRgb pixel = icon.pixel(x, y);
      if (qAlpha(pixel) == 0) {
        EXPECT_EQ(pixel, 0u) << x << "," << y;
        continue;
      }
      EXPECT_EQ(pixel | 0xff000000u, 0xffffffffu) << x << "," << y;
      if (qAlpha(pixel) == 255) ++solid;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  EXPECT_EQ(left, 4);
  EXPECT_EQ(right, 39);
  EXPECT_EQ(top, 4);
  EXPECT_EQ(bottom, 41);
  EXPECT_GT(solid, 400);  // a figure, not a faint outline
}

TEST(ApplicationIcons, HaveTheirSizesAndAGreenRoundedSquare) {
  const std::array<std::pair<const char*, int>, 3> pngs{
      {{"32x32.png", 32}, {"128x128.png", 128}, {"128x128@2x.png", 256}}};
  for (const auto& [file, size] : pngs) {
    const QImage icon = QImage(QString::fromStdString(kRoot + "/icons/" + file)).convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(icon.size(), QSize(size, size)) << file;
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0) << file << ": corners are rounded off";
    const QRgb edge = icon.pixel(size / 10, size / 2);
    EXPECT_EQ(qAlpha(edge), 255) << file;
    EXPECT_GT(qGreen(edge), qRed(edge) + 40) << file;
    EXPECT_GT(qGreen(edge), qBlue(edge) + 40) << file;
  }
}

TEST(ApplicationIcons, IcoHoldsFourSizes) {
  QImageReader reader(QString::fromStdString(kRoot + "/icons/icon.ico"), "ico");
  ASSERT_TRUE(reader.canRead());
  EXPECT_EQ(reader.imageCount(), 4);
  std::vector<int> sizes;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(reader.jumpToImage(i));
    const QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << i;
    sizes.push_back(image.width());
  }
  std::sort(sizes.begin(), sizes.end());
  EXPECT_EQ(sizes, (std::vector<int>{16, 32, 48, 256}));
}

TEST(ApplicationIcons, IcnsIsWellFormedWithPngEntries) {
  const auto bytes = readBytes(kRoot + "/icons/icon.icns");
  ASSERT_GE(bytes.size(), 8u);
  auto bigEndian = [&](std::size_t at) {
    return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
           (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
  };
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "icns");
  ASSERT_EQ(bigEndian(4), bytes.size());
  std::vector<std::string> types;
  for (std::size_t at = 8; at < bytes.size();) {
    ASSERT_LE(at + 8, bytes.size());
    const std::uint32_t length = bigEndian(at + 4);
    ASSERT_GE(length, 8u);
    ASSERT_LE(at + length, bytes.size());
    types.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                       bytes.begin() + static_cast<std::ptrdiff_t>(at + 4));
    const QImage image = QImage::fromData(bytes.data() + at + 8, static_cast<int>(length - 8), "png");
    EXPECT_FALSE(image.isNull()) << types.back();
    at += length;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"icp4", "icp5", "icp6", "ic07", "ic08", "ic09"}));
}

TEST(AppResources, HoldTheImagesTheProgramLoads) {
  for (const Expected& animation : kAnimations) {
    EXPECT_TRUE(QFile::exists(QStringLiteral(":/assets/%1.gif").arg(animation.name))) << animation.name;
  }
  EXPECT_EQ(QImage(":/icons/tray.png").size(), QSize(44, 44));
  EXPECT_EQ(QImage(":/icons/32x32.png").size(), QSize(32, 32));
}

}  // namespace
