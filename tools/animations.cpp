#include "tools/animations.h"

#include <cmath>
#include <numbers>

#include "tools/art_animals.h"
#include "tools/art_frog.h"
#include "tools/art_kit.h"

namespace growdeck {
namespace {

using namespace art;
constexpr double kPi = std::numbers::pi;

// Phase of frame i in a loop of n frames, as an angle, so every motion loops seamlessly.
double phase(int frame, int count, double cycles = 1) { return 2 * kPi * cycles * frame / count; }

QPointF polar(QPointF from, double length, double degrees) {
  const double a = degrees * kPi / 180;
  return from + QPointF(length * std::cos(a), length * std::sin(a));
}

void sparkle(QPainter& p, QPointF at, double size, const QColor& fill) {
  outlined(p, fill, kOutline * 0.7);
  p.drawPath(starPath(at, size, size * 0.45));
}

void paintCatt(QPainter& p, int frame, int count) {
  // Three hops a loop: up in a parabola, squashed for a frame on landing.
  const int hopLength = count / 3;
  const double t = static_cast<double>(frame % hopLength) / hopLength;
  const double height = 70 * 4 * t * (1 - t);
  CatPose cat;
  cat.at = QPointF(240, 284 - height);
  cat.scale = 0.95;
  cat.fur = colour::catWhite;
  cat.furDark = colour::orange;
  cat.headPatch = true;
  cat.squash = t < 0.1 ? 0.86 : (t < 0.2 ? 0.96 : 1.04);
  cat.happyEyes = t > 0.35 && t < 0.65;
  cat.tailSwing = 14 * std::sin(phase(frame, count, 3));
  drawCat(p, cat);
}

void paintDance(QPainter& p, int frame, int count) {
  CatPose cat;
  cat.fur = colour::grey;
  cat.furDark = colour::greyDark;
  cat.stripes = true;
  cat.scale = 0.95;
  // First half: sway with paws taking turns in the air. Second half: a hop with a full
  // somersault, then a pose with both paws up.
  const int half = count / 2;
  if (frame < half) {
    const double a = phase(frame, half, 2);
    cat.rotation = 10 * std::sin(a);
    cat.at = QPointF(240 + 24 * std::sin(a), 272 - 10 * std::abs(std::cos(a)));
    cat.leftPaw = polar(QPointF(-52, 46), 92, -160 + 45 * std::sin(a));
    cat.rightPaw = polar(QPointF(52, 46), 92, -20 + 45 * std::sin(a));
    cat.tailSwing = 18 * std::sin(a);
  } else {
    const int tumble = count / 4;
    const int k = frame - half;
    if (k < tumble) {
      const double t = static_cast<double>(k) / tumble;
      cat.rotation = 360 * t;
      cat.at = QPointF(240, 262 - 90 * 4 * t * (1 - t));
      cat.scale = 0.85;
      cat.leftPaw = QPointF(-96, 0);
      cat.rightPaw = QPointF(96, 0);
      cat.happyEyes = true;
    } else {
      const double t = static_cast<double>(k - tumble) / (half - tumble);
      cat.at = QPointF(240, 272);
      cat.squash = 1 + 0.06 * std::sin(phase(k - tumble, half - tumble, 2));
      cat.leftPaw = QPointF(-110, -70);
      cat.rightPaw = QPointF(110, -70);
      cat.happyEyes = t > 0.2;
      cat.tailSwing = 20 * std::sin(phase(k - tumble, half - tumble, 1));
    }
  }
  drawCat(p, cat);
}

void paintDanceFrog(QPainter& p, int frame, int count) {
  // Poses change on every second frame, in time with the beat: a held frame costs the file
  // nothing, where a new pose means redrawing the whole frog.
  frame -= frame % 2;
  FrogPose frog;
  frog.headband = true;
  frog.mouth = FrogPose::Mouth::Open;
  const double beat = phase(frame, count, 8);
  frog.squash = 1 + 0.05 * std::cos(2 * beat);
  frog.headbandFlap = 14 * std::sin(beat);
  double leftAngle = 0;
  double rightAngle = 0;
  if (frame < count / 2) {
    // Sticks take turns going up.
    leftAngle = -150 + 70 * (0.5 + 0.5 * std::sin(beat));
    rightAngle = -30 - 70 * (0.5 - 0.5 * std::sin(beat));
    frog.lean = 5 * std::sin(beat);
  } else {
    // Both sticks overhead, swinging together.
    const double swing = 40 * std::sin(beat);
    leftAngle = -125 + swing;
    rightAngle = -55 + swing;
    frog.lean = 8 * std::sin(beat);
    frog.happyEyes = true;
  }
  frog.leftHand = polar(QPointF(-92, 6), 100, leftAngle);
  frog.rightHand = polar(QPointF(92, 6), 100, rightAngle);
  frog.holding = [leftAngle, rightAngle](QPainter& painter, QPointF hand, bool left) {
    const double angle = left ? leftAngle : rightAngle;
    const QPointF tip = polar(hand, 96, angle);
    const QPointF tail = polar(hand, -26, angle);
    limb(painter, tail, tip, 26, colour::pink);
    painter.setPen(QPen(colour::pinkLight, 10, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(polar(hand, 24, angle), tip);
  };
  drawFrog(p, frog);
  // Glints around the sticks, blinking on the beat.
  const bool on = std::sin(2 * beat) > 0;
  sparkle(p, on ? QPointF(84, 92) : QPointF(60, 150), 22, colour::pinkLight);
  sparkle(p, on ? QPointF(398, 150) : QPointF(420, 86), 22, colour::pinkLight);
}

// Shared by both runners: legs take turns, the body bobs twice a stride.
FrogPose runningFrog(int frame, int count, int strides) {
  FrogPose frog;
  const double stride = phase(frame, count, strides);
  frog.leftFootLift = 30 * std::max(0.0, std::sin(stride));
  frog.rightFootLift = 30 * std::max(0.0, -std::sin(stride));
  frog.at = QPointF(240, 300 - 12 * std::abs(std::sin(stride)));
  frog.leftHand = polar(QPointF(-92, 6), 96, 150 - 40 * std::sin(stride));
  frog.rightHand = polar(QPointF(92, 6), 96, 30 - 40 * std::sin(stride));
  return frog;
}

void paintRunFrong(QPainter& p, int frame, int count) {
  FrogPose frog = runningFrog(frame, count, 4);
  frog.mouth = FrogPose::Mouth::Open;
  const double fanSwing = 24 * std::sin(phase(frame, count, 6));
  frog.rightHand = QPointF(118, -40);
  frog.holding = [fanSwing](QPainter& painter, QPointF hand, bool left) {
    if (left) return;
    painter.save();
    painter.translate(hand);
    painter.rotate(-60 + fanSwing);
    outlined(painter, colour::paper);
    painter.drawPie(QRectF(-84, -84, 168, 168), 30 * 16, 120 * 16);
    painter.setPen(QPen(colour::ink, 6, Qt::SolidLine, Qt::RoundCap));
    for (int rib = 0; rib < 5; ++rib) painter.drawLine(QPointF(0, 0), polar(QPointF(0, 0), 76, -40 - rib * 25));
    outlined(painter, colour::red, kOutline * 0.7);
    painter.drawEllipse(QPointF(0, 0), 12, 12);
    painter.restore();
  };
  drawFrog(p, frog);
  // Three drops fly off the head in turn, outwards and down.
  for (int drop = 0; drop < 3; ++drop) {
    const double t = std::fmod(static_cast<double>(frame) / count * 3 + drop / 3.0, 1.0);
    if (t > 0.8) continue;
    const double side = drop == 1 ? 1 : -1;
    const double angle = side > 0 ? -30 - drop * 10 : -150 + drop * 8;
    const QPointF start(240 + side * 90, 140);
    const QPointF at = polar(start, 40 + 160 * t, angle) + QPointF(0, 200 * t * t);
    outlined(p, colour::sweat, kOutline * 0.7);
    p.drawPath(dropPath(at, 16, side > 0 ? -60 : -120));
  }
}

void paintRunning(QPainter& p, int frame, int count) {
  FrogPose frog = runningFrog(frame, count, 2);
  frog.mouth = FrogPose::Mouth::Pant;
  frog.lean = 6;
  frog.happyEyes = frame % 8 < 4;
  drawFrog(p, frog);
  // Puffs of breath drift off to the right and grow.
  for (int puff = 0; puff < 2; ++puff) {
    const double t = std::fmod(static_cast<double>(frame) / count * 2 + puff * 0.5, 1.0);
    const QPointF at(330 + 110 * t, 280 - 30 * t);
    outlined(p, colour::white, kOutline * 0.7);
    p.drawEllipse(at, 14 + 16 * t, 11 + 12 * t);
  }
  const double t = static_cast<double>(frame % (count / 2)) / (count / 2);
  outlined(p, colour::sweat, kOutline * 0.7);
  p.drawPath(dropPath(QPointF(110 - 40 * t, 120 + 60 * t * t), 16, -130));
}

void paintCamera(QPainter& p, int frame, int) {
  // The flash goes off at the start of the loop.
  // Stars twinkle by lighting up in turn rather than by changing shape, so a frame only
  // repaints the stars that change.
  const QPointF stars[] = {{70, 90}, {410, 70}, {430, 250}, {50, 270}, {250, 50}};
  const double sizes[] = {34, 40, 30, 36, 28};
  for (int i = 0; i < 5; ++i) {
    const bool lit = (frame + 2 * i) % 5 < 2;
    outlined(p, lit ? colour::yellowLight : colour::yellow, kOutline * 0.8);
    p.drawPath(starPath(stars[i], sizes[i], sizes[i] * 0.45, 10 * i));
  }
  FrogPose frog;
  frog.at = QPointF(240, 300);
  frog.leftHand = QPointF(-58, -20);
  frog.rightHand = QPointF(58, -20);
  frog.holding = [](QPainter& painter, QPointF, bool left) {
    if (!left) return;
    outlined(painter, colour::red);
    painter.drawRoundedRect(QRectF(-62, -86, 124, 84), 18, 18);
    outlined(painter, colour::ink, kOutline * 0.5);
    painter.drawEllipse(QPointF(34, -60), 12, 12);
    flat(painter, colour::white);
    painter.drawEllipse(QPointF(-36, -62), 6, 6);
  };
  drawFrog(p, frog);
  if (frame < 2) {
    outlined(p, colour::white, kOutline * 0.7);
    p.drawPath(starPath(QPointF(300, 190), frame == 0 ? 70 : 50, frame == 0 ? 26 : 20));
  }
}

void paintGogo(QPainter& p, int frame, int) {
  FrogPose frog;
  frog.mouth = FrogPose::Mouth::Open;
  frog.leftHand = QPointF(-126, 50);
  // A wave is the arm flicking between two angles; the longer frames hold a pose.
  const double angle = frame == 0 ? -60 : (frame % 2 == 0 ? -40 : -80);
  frog.rightHand = polar(QPointF(92, 6), 112, angle);
  frog.happyEyes = frame == 0 || frame % 5 == 0;
  drawFrog(p, frog);
  if (frame % 2 == 1) {
    p.setPen(QPen(colour::ink, 8, Qt::SolidLine, Qt::RoundCap));
    const QPointF hand = QPointF(240, 292) + frog.rightHand * frog.scale;
    p.drawLine(hand + QPointF(36, -56), hand + QPointF(52, -80));
    p.drawLine(hand + QPointF(56, -30), hand + QPointF(84, -40));
  }
}

void paintCold(QPainter& p, int frame, int count) {
  // Shiver facing us, turn round, shiver showing the back, turn on round to face us.
  const int part = count / 5;
  double turn = 0;
  if (frame >= part && frame < 2 * part)
    turn = static_cast<double>(frame - part) / part;
  else if (frame >= 2 * part && frame < 3 * part)
    turn = 1;
  else if (frame >= 3 * part && frame < 4 * part)
    turn = 1 + static_cast<double>(frame - 3 * part) / part;
  FrogPose frog;
  frog.suit = true;
  frog.turn = turn;
  frog.leftHand = QPointF(-70, 40);
  frog.rightHand = QPointF(70, 40);
  // Shivering is chattering teeth and trembling lines; the body keeps still so that those
  // frames cost little.
  const bool shivering = turn == 0 || turn == 1;
  frog.mouth = shivering && frame % 2 == 1 ? FrogPose::Mouth::Open : FrogPose::Mouth::Smile;
  drawFrog(p, frog);
  if (shivering && frame % 4 < 2) {
    p.setPen(QPen(colour::sweat, 10, Qt::SolidLine, Qt::RoundCap));
    for (int side : {-1, 1}) {
      p.drawLine(QPointF(240 + side * 176, 250), QPointF(240 + side * 196, 230));
      p.drawLine(QPointF(240 + side * 180, 290), QPointF(240 + side * 206, 290));
    }
  }
}

void paintNo(QPainter& p, int frame, int count) {
  ChickPose chick;
  chick.sway = 12 * std::sin(phase(frame, count));
  chick.wingLift = 14 * std::sin(phase(frame, count, 1) + kPi / 2);
  chick.happyEyes = frame >= count / 3 && frame < count / 3 + 3;
  drawChick(p, chick);
}

std::vector<int> repeat(int count, int delay) { return std::vector<int>(static_cast<std::size_t>(count), delay); }

}  // namespace

const std::vector<AnimationSpec>& characterAnimations() {
  static const std::vector<AnimationSpec> animations = {
      {"catt", repeat(33, 80), paintCatt},
      {"dance", repeat(56, 80), paintDance},
      {"dancefrog", repeat(72, 100), paintDanceFrog},
      {"no", repeat(15, 100), paintNo},
      {"runfrong", repeat(36, 100), paintRunFrong},
      {"running", repeat(16, 100), paintRunning},
      {"camera", repeat(12, 100), paintCamera},
      {"gogo",
       {500, 100, 100, 100, 100, 200, 100, 100, 100, 100, 300, 100, 100, 100, 100, 400, 100, 100, 100, 200, 300},
       paintGogo},
      {"cold", repeat(50, 100), paintCold},
  };
  return animations;
}

std::vector<GifFrame> renderAnimation(const AnimationSpec& spec) {
  std::vector<GifFrame> frames;
  const int count = static_cast<int>(spec.delaysMs.size());
  for (int i = 0; i < count; ++i) {
    QImage image(art::kCanvas, art::kCanvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
      QPainter painter(&image);
      painter.setRenderHint(QPainter::Antialiasing, false);
      spec.paint(painter, i, count);
    }
    frames.push_back(
        GifFrame{image.convertToFormat(QImage::Format_ARGB32), spec.delaysMs[static_cast<std::size_t>(i)]});
  }
  return frames;
}

}  // namespace growdeck
