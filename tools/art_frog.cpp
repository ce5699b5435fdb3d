/*
 * Draws the frog, plain or in a red hooded suit, seen from the front, edge-on or from behind.
 * drawFrog sets up one transform for position, scale, lean, squash and turn, and builds the
 * silhouette with bodyPath. It then either draws the back view through drawBack and returns, or
 * draws the front: arm outlines, body, face, optional headband, arm fills, whatever the pose's
 * holding callback paints at each hand, and the hands. The helpers in the anonymous namespace are
 * called only from drawFrog and draw in its already transformed space.
 */
#include "tools/art_frog.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tools/art_kit.h"

namespace growdeck::art {
namespace {

// Radii of the body ellipse; the headband rectangle is sized from kRx so that it reaches past the
// body's sides before clipping.
constexpr double kRx = 128;
constexpr double kRy = 100;
// Arms start at these points in both views; the animations place hands by polar offsets from the
// same coordinates.
const QPointF kLeftShoulder{-92, 6};
const QPointF kRightShoulder{92, 6};

// Returns a single outline: the body ellipse united with the eye bumps, or for the suit with the
// hood's ears. One outlined draw then strokes the whole silhouette, and the headband can clip to
// it.
QPainterPath bodyPath(bool suit) {
  QPainterPath body;
  body.addEllipse(QPointF(0, 0), kRx, kRy);
  if (!suit) {
    QPainterPath bumps;
    bumps.addEllipse(QPointF(-66, -84), 50, 48);
    bumps.addEllipse(QPointF(66, -84), 50, 48);
    body = body.united(bumps);
  } else {
    // The hood rises a little above the head and carries two round ears.
    QPainterPath ears;
    ears.addEllipse(QPointF(-70, -88), 36, 34);
    ears.addEllipse(QPointF(70, -88), 36, 34);
    body = body.united(ears);
  }
  return body;
}

void drawFace(QPainter& p, const FrogPose& pose) {
  const bool suit = pose.suit;
  // In the suit, a frog-coloured oval is the face showing through the hood, and the eyes move down
  // into it and shrink from radius 24 to 18; without the suit the eyes sit on the centres of the
  // bumps.
  if (suit) {
    outlined(p, colour::frog);
    p.drawEllipse(QPointF(0, -34), 92, 60);
  }
  const QPointF leftEye = suit ? QPointF(-40, -44) : QPointF(-66, -86);
  const QPointF rightEye = suit ? QPointF(40, -44) : QPointF(66, -86);
  const double eyeRadius = suit ? 18 : 24;
  if (pose.happyEyes) {
    happyEye(p, leftEye, eyeRadius);
    happyEye(p, rightEye, eyeRadius);
  } else {
    eye(p, leftEye, eyeRadius);
    eye(p, rightEye, eyeRadius);
  }
  // A headband crosses the face just under the eyes, so mouth and cheeks sit lower.
  const double faceDrop = pose.headband ? 26 : 0;
  const double cheekX = suit ? 62 : 90;
  const double cheekY = (suit ? -18 : -22) + faceDrop;
  flat(p, colour::blush);
  p.drawEllipse(QPointF(-cheekX, cheekY), 18, 11);
  p.drawEllipse(QPointF(cheekX, cheekY), 18, 11);

  const double mouthY = (suit ? -16 : -34) + faceDrop;
  switch (pose.mouth) {
    case FrogPose::Mouth::Smile: {
      QPainterPath smile;
      smile.moveTo(-26, mouthY - 4);
      smile.quadTo(0, mouthY + 20, 26, mouthY - 4);
      stroke(p, smile, kOutline * 0.8);
      break;
    }
    // Qt angles are in sixteenths of a degree; starting at 180° and sweeping 180° through the
    // bottom, the chord fills the lower half of the rectangle's ellipse.
    case FrogPose::Mouth::Open:
      outlined(p, colour::mouth, kOutline * 0.8);
      p.drawChord(QRectF(-24, mouthY - 18, 48, 40), 180 * 16, 180 * 16);
      break;
    // A round open mouth, with a tongue drawn over it that hangs below its lower edge.
    case FrogPose::Mouth::Pant:
      outlined(p, colour::mouth, kOutline * 0.8);
      p.drawEllipse(QPointF(0, mouthY + 6), 22, 20);
      outlined(p, colour::blush, kOutline * 0.6);
      p.drawEllipse(QPointF(6, mouthY + 24), 12, 14);
      break;
  }
}

void drawHeadband(QPainter& p, const QPainterPath& body, const FrogPose& pose) {
  p.save();
  // The rectangle runs 20 past each side of the body, and the clip trims it to the silhouette, so
  // its ends follow the body's curve.
  p.setClipPath(body);
  outlined(p, colour::red);
  p.drawRect(QRectF(-kRx - 20, -60, 2 * kRx + 40, 26));
  p.restore();
  // The knot and its two tails stick out at the right.
  p.save();
  p.translate(112, -46);
  for (int tail = 0; tail < 2; ++tail) {
    p.save();
    // The two tails turn by opposite amounts of headbandFlap, so they open and close as a pair;
    // e.g. flap 14 puts them at −4 and 12 degrees.
    p.rotate((tail == 0 ? -18 : 26) + pose.headbandFlap * (tail == 0 ? 1 : -1));
    QPainterPath ribbon;
    ribbon.moveTo(0, -10);
    ribbon.lineTo(62, -20);
    ribbon.lineTo(54, 0);
    ribbon.lineTo(64, 18);
    ribbon.lineTo(0, 10);
    ribbon.closeSubpath();
    outlined(p, colour::red);
    p.drawPath(ribbon);
    p.restore();
  }
  // The knot is drawn after the tails so it hides where they join.
  outlined(p, colour::redDark);
  p.drawEllipse(QPointF(0, 0), 16, 16);
  p.restore();
}

void drawBack(QPainter& p, const FrogPose& pose, const QPainterPath& body) {
  const QColor fill = pose.suit ? colour::red : colour::frog;
  outlined(p, fill);
  p.drawPath(body);
  // Without the suit, the back is just the plain silhouette.
  if (!pose.suit) return;
  // The hood's lower edge and its seam up the middle to a pompom.
  QPainterPath hem;
  hem.moveTo(-108, -14);
  hem.quadTo(0, 44, 108, -14);
  stroke(p, hem);
  QPainterPath seam;
  seam.moveTo(0, 15);
  seam.lineTo(0, -92);
  stroke(p, seam, kOutline * 0.6);
  outlined(p, colour::white);
  p.drawEllipse(QPointF(0, -100), 20, 20);
}

}  // namespace

void drawFrog(QPainter& p, const FrogPose& pose) {
  // turn 0 faces us, 0.5 is edge-on, 1 shows the back and 2 faces us again; the cosine gives the
  // horizontal scale, and its sign picks the view.
  const double angle = pose.turn * std::numbers::pi;
  const double facing = std::cos(angle);
  const bool back = facing < 0;
  // Width never drops below 0.14, so the frog stays a sliver when edge-on instead of vanishing:
  // turn 0.5 gives cos ≈ 0, clamped to 0.14, and turn 0.25 gives 0.71.
  const double turnScale = std::max(0.14, std::abs(facing));
  const QColor skin = colour::frog;
  const QColor coat = pose.suit ? colour::red : colour::frog;

  p.save();
  p.translate(pose.at);
  p.scale(pose.scale, pose.scale);
  // Lean and squash about the feet, so the frog stays on the ground.
  p.translate(0, 100);
  p.rotate(pose.lean);
  // Height is scaled by squash and width narrowed by its square root, on top of the turn scale;
  // e.g. squash 1.05 gives height ×1.05 and width ×0.976.
  p.scale(turnScale / std::sqrt(pose.squash), pose.squash);
  p.translate(0, -100);

  const QPainterPath body = bodyPath(pose.suit);

  outlined(p, skin);
  // Feet are drawn first so the body, whose bottom is at y = 100, covers their tops; a lift raises
  // that foot by that many units.
  p.drawEllipse(QPointF(-66, 98 - pose.leftFootLift), 46, 22);
  p.drawEllipse(QPointF(66, 98 - pose.rightFootLift), 46, 22);

  const double armWidth = 30;
  // From behind, the frog's right arm is on the viewer's left, so the two hands swap and are
  // mirrored in x.
  const QPointF leftHand = back ? QPointF(-pose.rightHand.x(), pose.rightHand.y()) : pose.leftHand;
  const QPointF rightHand = back ? QPointF(-pose.leftHand.x(), pose.leftHand.y()) : pose.rightHand;
  if (back) {
    // Seen from behind, the arms are in front of nothing: draw them first, the body over them.
    limb(p, kLeftShoulder, leftHand, armWidth, coat);
    limb(p, kRightShoulder, rightHand, armWidth, coat);
    outlined(p, skin);
    p.drawEllipse(leftHand, 24, 24);
    p.drawEllipse(rightHand, 24, 24);
    // The back view skips the face, the headband and held items, and it returns only after its own
    // restore, so the save and restore still pair up.
    drawBack(p, pose, body);
    p.restore();
    return;
  }

  // Arm outlines go under the body and the arm fills over it, so arms grow out of the body
  // without a seam.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(colour::ink, armWidth + 2 * kOutline, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(kLeftShoulder, pose.leftHand);
  p.drawLine(kRightShoulder, pose.rightHand);

  outlined(p, coat);
  p.drawPath(body);
  if (!pose.suit) {
    flat(p, colour::belly);
    p.drawEllipse(QPointF(0, 40), 78, 50);
  } else {
    // The suit's zip.
    p.setPen(QPen(colour::white, 10, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(0, 34), QPointF(0, 92));
    outlined(p, colour::white, kOutline * 0.7);
    p.drawEllipse(QPointF(0, 40), 9, 12);
  }
  drawFace(p, pose);
  if (pose.headband) drawHeadband(p, body, pose);

  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(coat, armWidth, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(kLeftShoulder, pose.leftHand);
  p.drawLine(kRightShoulder, pose.rightHand);
  // Called after the arm fills and before the hands, so each hand circle covers where the held
  // item meets it; the bool tells the callback which hand it is painting.
  if (pose.holding) {
    pose.holding(p, pose.leftHand, true);
    pose.holding(p, pose.rightHand, false);
  }
  outlined(p, skin);
  p.drawEllipse(pose.leftHand, 24, 24);
  p.drawEllipse(pose.rightHand, 24, 24);
  p.restore();
}

}  // namespace growdeck::art
