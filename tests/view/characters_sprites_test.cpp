// Sprite playback: the compiled-in GIFs decoded once, frames picked by elapsed time with the
// file's own delays, painted scaled, mirrored, faded and clipped above the board.
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QPainter>

#include "tests/support/image_compare.h"
#include "view/canvas_text.h"
#include "view/characters.h"
#include "view/compressed_frames.h"
#include "view/sprite_layer.h"
#include "view/sprite_library.h"

namespace growdeck {
namespace {

constexpr int kGogo = 7;

// Asks for `image` as the frame loop does until a background load has brought it (a minute at
// most); nullptr if it never came.
SpriteAnimation* askUntilLoaded(SpriteLibrary& library, int image, Millis now) {
  SpriteAnimation* animation = nullptr;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (animation == nullptr && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    animation = library.animation(image, now);
  }
  return animation;
}

TEST(SpriteLibrary, DecodesEachAnimationOnceFromTheCompiledInFiles) {
  SpriteLibrary library;
  for (int image = 0; image < static_cast<int>(kCharacterImages.size()); ++image) {
    EXPECT_NE(library.animation(image), nullptr) << kCharacterImages[static_cast<std::size_t>(image)];
  }
  EXPECT_EQ(library.animation(kGogo), library.animation(kGogo));
  EXPECT_EQ(library.animation(9), nullptr);
  EXPECT_EQ(library.animation(-1), nullptr);
}

TEST(SpriteLibrary, AFileThatCannotBeDecodedGivesNoAnimation) {
  SpriteLibrary library([](int) { return QStringLiteral(":/no/such/file.gif"); });
  EXPECT_EQ(library.animation(0), nullptr);
}

TEST(SpriteLibrary, LoadsInTheBackgroundWithoutBlockingTheCaller) {
  SpriteLibrary library({}, SpriteLibrary::Loading::InBackground);
  EXPECT_EQ(library.animation(2, 1000), nullptr) << "not ready at the first request";
  SpriteAnimation* frog = askUntilLoaded(library, 2, 1000);
  ASSERT_NE(frog, nullptr);
  EXPECT_EQ(frog->frameCount(), 72);
  EXPECT_EQ(library.animation(2, 2000), frog);
}

// Each decode holds the file's full-size frames while it runs: a second one waits until the
// first has finished, and starts even when the first is never asked for again.
TEST(SpriteLibrary, DecodesOneAnimationAtATimeInTheBackground) {
  std::vector<int> started;
  SpriteLibrary library(
      [&started](int image) {
        started.push_back(image);
        return QStringLiteral(":/assets/%1.gif").arg(toQString(kCharacterImages[static_cast<std::size_t>(image)]));
      },
      SpriteLibrary::Loading::InBackground);
  EXPECT_EQ(library.animation(2, 1000), nullptr);
  EXPECT_EQ(library.animation(6, 1000), nullptr);
  EXPECT_EQ(started, std::vector<int>{2}) << "the second waits for the first";
  SpriteAnimation* camera = askUntilLoaded(library, 6, 1000);
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(started, (std::vector<int>{2, 6}));
  EXPECT_TRUE(library.isLoaded(2)) << "the first was taken in while the second waited";
  EXPECT_EQ(camera->frameCount(), 12);
}

TEST(SpriteLibrary, DropsAnimationsNobodyShowsAndLoadsThemAgain) {
  SpriteLibrary library;
  ASSERT_NE(library.animation(3, 10'000), nullptr);
  ASSERT_NE(library.animation(5, 50'000), nullptr);
  library.dropUnused(70'000, 60'000);
  EXPECT_TRUE(library.isLoaded(3)) << "used exactly a minute ago";
  library.dropUnused(70'001, 60'000);
  EXPECT_FALSE(library.isLoaded(3));
  EXPECT_TRUE(library.isLoaded(5));
  EXPECT_NE(library.animation(3, 80'000), nullptr);
}

TEST(SpriteAnimation, PicksFramesByTheFilesOwnDelaysAndLoops) {
  SpriteLibrary library;
  SpriteAnimation* gogo = library.animation(kGogo);
  ASSERT_NE(gogo, nullptr);
  EXPECT_EQ(gogo->frameCount(), 21);
  EXPECT_EQ(gogo->loopDurationMs(), 3400);
  struct Case {
    Millis elapsed;
    int frame;
  };
  for (const Case& k : {Case{0, 0}, Case{499, 0}, Case{500, 1}, Case{599, 1}, Case{600, 2}, Case{3399, 20},
                        Case{3400, 0}, Case{3400 * 5 + 550, 1}}) {
    EXPECT_EQ(gogo->frameAt(k.elapsed), k.frame) << k.elapsed;
  }
}

TEST(SpriteAnimation, KeepsThePlainFramesShownAndMirrorsThemWhenAsked) {
  SpriteLibrary library;
  SpriteAnimation* cat = library.animation(0);
  ASSERT_NE(cat, nullptr);
  const QImage& plain = cat->frame(3, 32, false);
  EXPECT_EQ(plain.size(), QSize(32, 32));
  EXPECT_EQ(&cat->frame(3, 32, false), &plain) << "made once and reused";
  const QImage mirrored = cat->frame(3, 32, true);
  EXPECT_EQ(mirrored, plain.mirrored(true, false));
  EXPECT_NE(mirrored, plain) << "the cat is not symmetric";
  EXPECT_EQ(cat->scaledFrameCount(), 1u) << "only the frame shown is made, and not kept mirrored";
  EXPECT_EQ(cat->frame(4, 32, true), cat->frame(4, 32, false).mirrored(true, false));
  EXPECT_EQ(cat->scaledFrameCount(), 2u);
  EXPECT_EQ(cat->frame(0, 72, false).size(), QSize(72, 72));
}

// A window being resized passes through many sprite sizes: the sizes asked for longest ago give
// way, so that what is kept stays bounded while the sizes in use stay.
TEST(SpriteAnimation, KeepsFramesAtTheSizesAskedForLatestOnly) {
  SpriteLibrary library;
  SpriteAnimation* cat = library.animation(0);
  ASSERT_NE(cat, nullptr);
  ASSERT_EQ(SpriteAnimation::kMaxScaledSizes, 3u);
  struct Step {
    int frame;
    int size;
    std::size_t sizes;
    std::size_t frames;
  };
  for (const Step& step :
       {Step{0, 30, 1, 1}, Step{0, 31, 2, 2}, Step{0, 32, 3, 3}, Step{0, 30, 3, 3},  // kept: nothing new is made
        Step{0, 33, 3, 3},     // 31, the least lately used, gives way
        Step{1, 30, 3, 4},     // 30 kept its first frame
        Step{0, 31, 3, 4}}) {  // made again; 32 gives way
    cat->frame(step.frame, step.size, false);
    EXPECT_EQ(cat->scaledSizeCount(), step.sizes) << "after frame " << step.frame << " at " << step.size;
    EXPECT_EQ(cat->scaledFrameCount(), step.frames) << "after frame " << step.frame << " at " << step.size;
  }
  for (int size = 20; size < 60; ++size) cat->frame(size % cat->frameCount(), size, size % 2 == 0);
  EXPECT_EQ(cat->scaledSizeCount(), SpriteAnimation::kMaxScaledSizes);
  EXPECT_EQ(cat->scaledFrameCount(), SpriteAnimation::kMaxScaledSizes);
}

// The working copies are kept compressed (CompressedFrames, below); what is made from them is
// what the decoded frames reduced to the working size give, pixel for pixel.
TEST(SpriteAnimation, FramesFromTheCompressedWorkingCopiesAreThoseOfTheFile) {
  SpriteLibrary library;
  SpriteAnimation* frog = library.animation(2, 0, 1.0);  // dancefrog, the most frames
  ASSERT_NE(frog, nullptr);
  const int workingEdge = static_cast<int>(std::ceil(2 * kSpriteSizeMax * 1.0));
  QImageReader reader(QStringLiteral(":/assets/dancefrog.gif"));
  for (int i = 0; i < frog->frameCount(); ++i) {
    const QImage decoded = reader.read();
    ASSERT_FALSE(decoded.isNull()) << i;
    const QImage working = decoded.scaled(workingEdge, workingEdge, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (int size : {29, 36}) {
      EXPECT_EQ(frog->frame(i, size, false),
                working.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))
          << "frame " << i << " at " << size;
    }
  }
}

// What the animations keep their working copies in: the frames come back as they went in, and
// those of the animation with the most frames take far less than their pixels.
TEST(CompressedFrames, GiveBackTheirFramesAndTakeFarLessThanTheirPixels) {
  const int workingEdge = static_cast<int>(std::ceil(2 * kSpriteSizeMax * 1.0));
  QImageReader reader(QStringLiteral(":/assets/dancefrog.gif"));
  std::vector<QImage> working;
  CompressedFrames frames;
  for (QImage decoded = reader.read(); !decoded.isNull(); decoded = reader.read()) {
    working.push_back(decoded.scaled(workingEdge, workingEdge, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    frames.add(working.back());
  }
  ASSERT_GT(working.size(), 10u);
  ASSERT_EQ(frames.size(), working.size());
  for (std::size_t i = 0; i < working.size(); ++i) EXPECT_EQ(frames.unpacked(i), working[i]) << "frame " << i;
  const std::size_t pixelBytes = working.size() * workingEdge * workingEdge * 4;
  EXPECT_LT(frames.compressedBytes(), pixelBytes / 3);
}

class SpritePaint : public ::testing::Test {
 protected:
  QImage paint(const QRectF& clip = QRectF(0, 0, 672, 378), double scale = 1) {
    QImage image(static_cast<int>(672 * scale), static_cast<int>(378 * scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(scale, scale);
    layer.paint(painter, clip, start, library);
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
  }
  static int opaqueIn(const QImage& image, const QRect& rect) {
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
      for (int x = rect.left(); x <= rect.right(); ++x) count += qAlpha(image.pixel(x, y)) > 0;
    }
    return count;
  }
  static int alphaSum(const QImage& image) {
    int sum = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
    }
    return sum;
  }
  SpriteId addAt(QPointF centre, double size = 32, double opacity = 1, bool mirrored = false) {
    const SpriteId id = layer.create(0, start);
    layer.place(id, SpritePlacement{centre, size, mirrored, opacity, 0});
    return id;
  }

  Millis start = 1'700'000'000'000;
  SpriteLibrary library;
  SpriteLayer layer;
};

TEST_F(SpritePaint, DrawsTheSpriteInItsSquareOnly) {
  addAt(QPointF(100, 100));
  const QImage image = paint();
  EXPECT_GT(opaqueIn(image, QRect(84, 84, 32, 32)), 200);
  EXPECT_EQ(alphaSum(image.copy(0, 0, 84, 378)), 0);
  EXPECT_EQ(alphaSum(image.copy(117, 0, 555, 378)), 0);
}

TEST_F(SpritePaint, FadesWithOpacity) {
  const SpriteId id = addAt(QPointF(100, 100));
  const int full = alphaSum(paint());
  layer.place(id, SpritePlacement{QPointF(100, 100), 32, false, 0.5, 0});
  const int half = alphaSum(paint());
  EXPECT_NEAR(static_cast<double>(half) / full, 0.5, 0.03);
  layer.place(id, SpritePlacement{QPointF(100, 100), 32, false, 0, 0});
  EXPECT_EQ(alphaSum(paint()), 0);
}

TEST_F(SpritePaint, MirroredSpriteIsTheMirrorImage) {
  const SpriteId id = addAt(QPointF(100, 100));
  const QImage plain = paint().copy(84, 84, 32, 32);
  layer.place(id, SpritePlacement{QPointF(100, 100), 32, true, 1, 0});
  const QImage mirrored = paint().copy(84, 84, 32, 32);
  EXPECT_EQ(mirrored, plain.mirrored(true, false));
}

TEST_F(SpritePaint, IsClippedToTheBoard) {
  addAt(QPointF(10, 10));                                 // hangs over the top-left corner
  const QImage image = paint(QRectF(0, 0, 672, 378), 2);  // a 2x display
  EXPECT_GT(opaqueIn(image, QRect(0, 0, 52, 52)), 100);
  // Clipped to a smaller board rectangle, nothing shows outside it.
  const QImage clipped = paint(QRectF(20, 20, 600, 300), 2);
  EXPECT_EQ(alphaSum(clipped.copy(0, 0, 1344, 40)), 0);
  EXPECT_EQ(alphaSum(clipped.copy(0, 0, 40, 756)), 0);
}

// A 30 px sprite on a 2x display is the 60 px frame, pixel for pixel: not a smaller set
// stretched, which would blur its edges.
TEST_F(SpritePaint, UsesFramesScaledToTheDeviceSize) {
  addAt(QPointF(100, 100), 30);
  const QImage image = paint(QRectF(0, 0, 672, 378), 2);
  const QImage& frame = library.animation(0)->frame(0, 60, false);
  ASSERT_EQ(frame.size(), QSize(60, 60));
  EXPECT_TRUE(testing_support::imagesMatch(image.copy(170, 170, 60, 60), frame, {}));
  // The 32 px set, stretched to the same square, is visibly another picture.
  const QImage stretched = library.animation(0)->frame(0, 32, false).scaled(60, 60);
  EXPECT_FALSE(testing_support::imagesMatch(image.copy(170, 170, 60, 60), stretched, {}));
}

}  // namespace
}  // namespace growdeck
