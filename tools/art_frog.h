#pragma once

#include <functional>

#include <QPainter>
#include <QPointF>

namespace growdeck::art {

// The green frog that most animations share, posed per frame. Coordinates of hands and
// feet are in the frog's own space: origin at the body's centre, body about 256 × 200.
struct FrogPose {
  QPointF at{240, 292};  // body centre on the canvas
  double scale = 1.1;
  double squash = 1.0;  // vertical stretch; the width follows inversely to keep the volume
  double lean = 0;      // degrees, about the feet
  QPointF leftHand{-124, 40};
  QPointF rightHand{124, 40};
  double leftFootLift = 0;
  double rightFootLift = 0;
  enum class Mouth { Smile, Open, Pant } mouth = Mouth::Smile;
  bool happyEyes = false;
  bool headband = false;
  double headbandFlap = 0;  // degrees the knot's tails swing
  bool suit = false;        // red hooded suit
  double turn = 0;          // 0 faces the viewer, 1 shows the back, 2 faces the viewer again
  // Paints what a hand holds, in the frog's space, before the hand itself goes over it.
  std::function<void(QPainter&, QPointF hand, bool left)> holding;
};

void drawFrog(QPainter& p, const FrogPose& pose);

}  // namespace growdeck::art
