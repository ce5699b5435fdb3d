#pragma once

#include <optional>

#include <QColor>
#include <QPainter>
#include <QPointF>

namespace growdeck::art {

// A round-headed cartoon cat; origin at the middle of its body, head above it.
struct CatPose {
  QPointF at{240, 270};
  double scale = 1.0;
  double squash = 1.0;
  double rotation = 0;  // degrees about the body's middle
  QColor fur;
  QColor furDark;  // patch or stripes
  bool headPatch = false;
  bool stripes = false;
  std::optional<QPointF> leftPaw;  // raised front paws, in the cat's space
  std::optional<QPointF> rightPaw;
  bool happyEyes = false;
  double tailSwing = 0;  // degrees
};

void drawCat(QPainter& p, const CatPose& pose);

// A round yellow chick; origin at the middle of its body.
struct ChickPose {
  QPointF at{240, 280};
  double scale = 1.0;
  double sway = 0;      // degrees about its feet
  double wingLift = 0;  // degrees
  bool happyEyes = false;
};

void drawChick(QPainter& p, const ChickPose& pose);

}  // namespace growdeck::art
