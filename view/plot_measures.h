#pragma once

// What a plot draws, in numbers: sizes and offsets in board pixels, times in milliseconds.
// The painters and the code that works out what they reach (the repaint regions, the bitmaps'
// bounds) both read these, so that a change of the picture is made in one place.
namespace growdeck::plot_measures {

// The stage icon and the ripe crop, centred kIconLift above the top face's centre.
inline constexpr double kIconLift = 2;
inline constexpr int kIconSize = 20;           // "20px serif"
inline constexpr double kCropBitmapHalf = 20;  // the crop's bitmap is 40 x 40
// The ripe crop bobs kBobAmplitude * sin(now / kBobTimeMs).
inline constexpr double kBobAmplitude = 5;
inline constexpr double kBobTimeMs = 800;

// The ripe glow: a white veil over the top face whose alpha swings between kGlowVeilBase and
// kGlowVeilBase + kGlowVeilSwing once every kGlowPeriodMs, and four dots circling an ellipse of
// kDotOrbitX by kDotOrbitY, kDotLift above the centre, each bobbing kDotJitter.
inline constexpr double kGlowPeriodMs = 600;
inline constexpr double kGlowVeilBase = 0.08;
inline constexpr double kGlowVeilSwing = 0.12;
inline constexpr int kGlowDots = 4;
inline constexpr double kDotOrbitX = 14;
inline constexpr double kDotOrbitY = 7;
inline constexpr double kDotLift = 6;
inline constexpr double kDotJitter = 4;
inline constexpr double kDotRadius = 1.2;
inline constexpr double kDotOrbitTimeMs = 1200;
inline constexpr double kDotJitterTimeMs = 500;
inline constexpr double kDotTwinkleTimeMs = 400;

// The golden crop: its glow bitmap, three sparkles of kSparkleSize circling an ellipse of
// kSparkleOrbitX by kSparkleOrbitY, and a gold veil of alpha kGoldVeilBase ± kGoldVeilSwing.
inline constexpr int kSparkles = 3;
inline constexpr int kSparkleSize = 8;
inline constexpr double kSparkleOrbitX = 12;
inline constexpr double kSparkleOrbitY = 6;
inline constexpr double kSparkleOrbitTimeMs = 800;
inline constexpr double kGoldVeilBase = 0.15;
inline constexpr double kGoldVeilSwing = 0.1;
inline constexpr double kGoldVeilTimeMs = 300;

// The pest sways kPestSway * sin(now / kPestSwayTimeMs).
inline constexpr int kPestSize = 18;
inline constexpr double kPestSway = 3;
inline constexpr double kPestSwayTimeMs = 150;

// The countdown, centred kCountdownLift above the top face's centre: over the icon, clear of
// the key label on the face.
inline constexpr double kCountdownLift = 19;
inline constexpr int kOverworkedFontSize = 10;
inline constexpr int kFallowFontSize = 9;

// The key label, laid on the top face kLabelDrop below its centre; its growth fill is a band
// kFillHalfWidth either side of the anchor and kFillHeight tall, its bottom at kFillBottom.
inline constexpr double kLabelDrop = 6;
inline constexpr int kLabelFontSize = 11;
// A label wider than kLabelRoomPerUnit per key unit of its plot, or than its top face leaves
// kLabelMargin clear of the edges, is drawn smaller, down to kLabelSmallestFontSize, so that a
// long name from the keyboard layout stays on its plot. The label sits right of the face's
// centre along its line, so a one-unit plot has less room than its width suggests: 7 px fits
// most names there, the smaller sizes only the longest.
inline constexpr double kLabelRoomPerUnit = 28;
inline constexpr double kLabelMargin = 1.5;
inline constexpr int kLabelSmallestFontSize = 5;
inline constexpr double kFillHalfWidth = 30;
inline constexpr double kFillHeight = 14;
inline constexpr double kFillBottom = 7;

// The hit pulse grows the plot by up to kPulseGrowth about its top face's centre.
inline constexpr double kPulseGrowth = 0.08;

// The harvest burst: the crop rises kBurstRise while growing from kBurstCropSize by half, ten
// particles fly kBurstSpread plus up to kBurstSpreadMore - 1 and sink kBurstSink, a ring of
// five gold dots widens from kRingFrom by kRingGrowth; a golden harvest adds eight gold
// particles flying kGoldSpread plus up to kGoldSpreadMore - 1, flattened and sinking less.
inline constexpr double kBurstRise = 45;
inline constexpr int kBurstCropSize = 20;
inline constexpr int kBurstCropLargest = 30;
inline constexpr int kBurstParticles = 10;
inline constexpr double kBurstSpread = 25;
inline constexpr int kBurstSpreadMore = 15;
inline constexpr double kBurstSink = 30;
inline constexpr double kBurstParticleRadius = 2.5;
inline constexpr int kRingDots = 5;
inline constexpr double kRingFrom = 10;
inline constexpr double kRingGrowth = 25;
inline constexpr double kRingFlatten = 0.6;
inline constexpr double kRingDotRadius = 2.5;
inline constexpr int kGoldParticles = 8;
inline constexpr double kGoldSpread = 30;
inline constexpr int kGoldSpreadMore = 20;
inline constexpr double kGoldFlatten = 0.7;
inline constexpr double kGoldSink = 20;
inline constexpr double kGoldParticleRadius = 3;

// The pest removal: the pest sways kFleeSway and rises kFleeRise while it shrinks by half; six
// green puffs fly kPuffSpread plus up to kPuffSpreadMore - 1, flattened to kPuffFlatten.
inline constexpr double kFleeSway = 8;
inline constexpr double kFleeRise = 40;
inline constexpr int kPuffs = 6;
inline constexpr double kPuffSpread = 18;
inline constexpr int kPuffSpreadMore = 10;
inline constexpr double kPuffFlatten = 0.6;
inline constexpr double kPuffRadius = 2;

}  // namespace growdeck::plot_measures
