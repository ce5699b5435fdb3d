/*
 * Draws the cat and the chick that the animation frames use, each function inside one save/restore
 * pair so the caller's painter comes back as it was. Each moves the painter to the pose's
 * position, scale and tilt, then paints back to front: parts that sit behind (tail, wings, tuft
 * base) first, the body over them, then the face, and for the cat any raised paws last. Outlines
 * come either from the outlined, flat and stroke helpers or from two strokes, a wide ink one under
 * a narrower fill-coloured one.
 */
#include "tools/art_animals.h"

#include <QPainterPath>
#include <QPolygonF>

#include "tools/art_kit.h"

namespace growdeck::art {

void drawCat(QPainter& p, const CatPose& pose) {
  p.save();
  p.translate(pose.at);
  p.scale(pose.scale, pose.scale);
  p.rotate(pose.rotation);
  // The squash pivots on y = 130, just under the feet, so the feet stay on the ground while the
  // body flattens; width is divided by the same factor, e.g. squash 0.86 gives height ×0.86 and
  // width ×1.16.
  p.translate(0, 130);
  p.scale(1 / pose.squash, pose.squash);
  p.translate(0, -130);

  // Tail behind everything, swinging about its root.
  p.save();
  p.translate(58, 92);
  p.rotate(pose.tailSwing);
  QPainterPath tail;
  tail.moveTo(0, 0);
  tail.quadTo(96, 0, 84, -84);
  p.setBrush(Qt::NoBrush);
  // The ink stroke is 2 × kOutline wider than the fur stroke over it, which leaves an outline
  // kOutline thick on each side of the tail.
  p.setPen(QPen(colour::ink, 28 + 2 * kOutline, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(tail);
  p.setPen(QPen(pose.fur, 28, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(tail);
  p.restore();

  outlined(p, pose.fur);
  p.drawEllipse(QPointF(-38, 128), 30, 18);
  p.drawEllipse(QPointF(38, 128), 30, 18);
  p.drawEllipse(QPointF(0, 70), 78, 62);

  const QPointF leftShoulder(-52, 46);
  const QPointF rightShoulder(52, 46);
  const double armWidth = 26;
  if (pose.leftPaw) limb(p, leftShoulder, *pose.leftPaw, armWidth, pose.fur);
  if (pose.rightPaw) limb(p, rightShoulder, *pose.rightPaw, armWidth, pose.fur);

  QPainterPath head;
  head.addEllipse(QPointF(0, -50), 116, 92);
  head.addPolygon(QPolygonF({QPointF(-108, -84), QPointF(-92, -180), QPointF(-28, -130)}));
  head.addPolygon(QPolygonF({QPointF(108, -84), QPointF(92, -180), QPointF(28, -130)}));
  head.closeSubpath();
  // simplified() merges the ear triangles into the ellipse, so the outline runs only round the
  // outer edge and not across the ear bases.
  head = head.simplified();
  outlined(p, pose.fur);
  p.drawPath(head);

  flat(p, colour::blush);
  p.drawPolygon(QPolygonF({QPointF(-88, -112), QPointF(-82, -154), QPointF(-54, -126)}));
  p.drawPolygon(QPolygonF({QPointF(88, -112), QPointF(82, -154), QPointF(54, -126)}));

  // headPatch wins when both flags are set. The dark marks are clipped to the head so they stop at
  // its edge, and the outline is stroked again afterwards because the fill covers the inner half
  // of the first one.
  if (pose.headPatch || pose.stripes) {
    p.save();
    p.setClipPath(head);
    flat(p, pose.furDark);
    if (pose.headPatch) {
      p.drawEllipse(QPointF(-78, -126), 74, 62);
    } else {
      for (int i = -1; i <= 1; ++i) {
        p.setPen(QPen(pose.furDark, 16, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(i * 26, -138), QPointF(i * 22, -106));
      }
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(colour::ink, kOutline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(head);
  }

  if (pose.happyEyes) {
    happyEye(p, QPointF(-44, -50), 18);
    happyEye(p, QPointF(44, -50), 18);
  } else {
    eye(p, QPointF(-44, -50), 17);
    eye(p, QPointF(44, -50), 17);
  }
  flat(p, colour::blush);
  p.drawEllipse(QPointF(-74, -14), 16, 10);
  p.drawEllipse(QPointF(74, -14), 16, 10);
  flat(p, colour::mouth);
  p.drawPolygon(QPolygonF({QPointF(-11, -28), QPointF(11, -28), QPointF(0, -16)}));
  QPainterPath mouth;
  mouth.moveTo(-22, -10);
  mouth.quadTo(-11, 4, 0, -12);
  mouth.quadTo(11, 4, 22, -10);
  stroke(p, mouth, 9);
  p.setPen(QPen(colour::ink, 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-78, -30), QPointF(-128, -40));
  p.drawLine(QPointF(-80, -18), QPointF(-130, -12));
  p.drawLine(QPointF(78, -30), QPointF(128, -40));
  p.drawLine(QPointF(80, -18), QPointF(130, -12));

  // Paws come last so raised paws show in front of the head, and their circles cover the ends of
  // the limbs.
  outlined(p, pose.fur);
  if (pose.leftPaw) p.drawEllipse(*pose.leftPaw, 22, 22);
  if (pose.rightPaw) p.drawEllipse(*pose.rightPaw, 22, 22);
  p.restore();
}

void drawChick(QPainter& p, const ChickPose& pose) {
  p.save();
  p.translate(pose.at);
  p.scale(pose.scale, pose.scale);
  // Sway rotates about y = 120, near the feet, so the chick rocks on its feet rather than about
  // its middle.
  p.translate(0, 120);
  p.rotate(pose.sway);
  p.translate(0, -120);

  // Every ink toe stroke goes down before any orange one, so no toe's outline is painted over a
  // neighbouring toe's fill.
  p.setPen(QPen(colour::ink, 14 + 2 * kOutline, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (int side : {-1, 1}) {
    const QPointF heel(side * 40, 112);
    for (int toe = -1; toe <= 1; ++toe) p.drawLine(heel, heel + QPointF(toe * 20 + side * 6, 26));
  }
  p.setPen(QPen(colour::orange, 14, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  for (int side : {-1, 1}) {
    const QPointF heel(side * 40, 112);
    for (int toe = -1; toe <= 1; ++toe) p.drawLine(heel, heel + QPointF(toe * 20 + side * 6, 26));
  }

  for (int side : {-1, 1}) {
    p.save();
    p.translate(side * 104, -6);
    // The angle is multiplied by side, so the two wings turn by opposite angles and move as mirror
    // images; the −10 sets their rest angle when wingLift is 0.
    p.rotate(side * (pose.wingLift - 10));
    outlined(p, colour::chick);
    QPainterPath wing;
    wing.moveTo(0, -40);
    wing.quadTo(side * 64, -10, side * 34, 46);
    wing.quadTo(side * 4, 40, 0, 20);
    wing.closeSubpath();
    p.drawPath(wing);
    p.restore();
  }

  outlined(p, colour::chick);
  QPainterPath tuft;
  tuft.moveTo(-6, -108);
  tuft.quadTo(-40, -150, -4, -170);
  tuft.quadTo(4, -140, 10, -150);
  tuft.quadTo(30, -170, 46, -140);
  tuft.quadTo(20, -130, 14, -108);
  tuft.closeSubpath();
  p.drawPath(tuft);
  // The tuft is drawn before the body circle, whose top at y = −114 covers the tuft's base at y =
  // −108.
  p.drawEllipse(QPointF(0, 0), 118, 114);

  if (pose.happyEyes) {
    happyEye(p, QPointF(-44, -34), 18);
    happyEye(p, QPointF(44, -34), 18);
  } else {
    eye(p, QPointF(-44, -34), 17);
    eye(p, QPointF(44, -34), 17);
  }
  flat(p, colour::blush);
  p.drawEllipse(QPointF(-76, 4), 18, 11);
  p.drawEllipse(QPointF(76, 4), 18, 11);
  outlined(p, colour::orange, kOutline * 0.8);
  p.drawPolygon(QPolygonF({QPointF(-24, -6), QPointF(0, -20), QPointF(24, -6), QPointF(0, 18)}));
  p.setPen(QPen(colour::ink, 6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(-18, -6), QPointF(18, -6));
  p.restore();
}

}  // namespace growdeck::art
