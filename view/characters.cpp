/*
 * Moves the board's characters. Characters spawns them at random moments, walks each one from cell
 * to cell with eased motion between random idle pauses, fades them in and out, and places a sprite
 * for each on a sprite layer. BoardCharacters runs that pass on a steady clock each frame. It also
 * finds the earliest millisecond at which anything drawn would change, so the frame loop can sleep
 * until then. nextChange measures from the moment and origin that the latest framePass recorded,
 * so framePass has to run first.
 */
#include "view/characters.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>

#include <QPainter>

#include "view/iso_geometry.h"

namespace growdeck {
namespace {

// "The nearest whole number", halves rounding up, as the board's positions expect.
double nearest(double value) { return std::floor(value + 0.5); }

// Rounds up, so a wake never lands before the time it is for: 1200.3 becomes 1201.
Millis ceilMillis(double t) { return static_cast<Millis>(std::ceil(t)); }

// The device pixel a walking character's sprite is drawn from at `t`, before it arrives.
QPoint walkingPixel(Character c, double t, const FrameContext& placed, const QTransform& toDevice) {
  const double e = easeInOutQuad(std::min(1.0, (t - c.moveStartTime) / c.moveDuration));
  c.col = c.startCol + (c.targetCol - c.startCol) * e;
  c.row = c.startRow + (c.targetRow - c.startRow) * e;
  const QPointF centre = characterCentre(c, placed.originX, placed.originY, placed.flipFactor);
  return toDevice.map(QPointF(centre.x() - c.size / 2.0, centre.y() - c.size / 2.0)).toPoint();
}

}  // namespace

double randomBetween(const UniformRandom& random, double a, double b) { return a + random() * (b - a); }

// Inclusive of both ends while random() stays below 1: the floor of a value in [a, b+1), so (1, 3)
// gives 1, 2 or 3.
int randomInt(const UniformRandom& random, int a, int b) {
  return static_cast<int>(std::floor(randomBetween(random, a, b + 1)));
}

// Speeds up over the first half and slows over the second, the halves meeting at 0.5: t 0.25 gives
// 0.125 and t 0.75 gives 0.875.
double easeInOutQuad(double t) { return t < 0.5 ? 2 * t * t : 1 - (2 - 2 * t) * (2 - 2 * t) / 2; }

// Moves up to `step` cells on each axis, clamped to the board. If that leaves the character on its
// own rounded cell, it moves one column right instead, and at the last column it stays.
CharacterCell pickMoveTarget(double col, double row, const UniformRandom& random) {
  const int step = randomInt(random, 1, 3);
  const int dc = randomInt(random, -step, step);
  const int dr = randomInt(random, -step, step);
  const int c = static_cast<int>(std::clamp(nearest(col + dc), double(kFirstColumn), double(kLastColumn)));
  const int r = static_cast<int>(std::clamp(nearest(row + dr), double(kFirstRow), double(kLastRow)));
  if (c == nearest(col) && r == nearest(row)) return {std::min(kLastColumn, c + 1), r};
  return {c, r};
}

// Once despawnTime is reached, the fade-out wins and falls linearly to 0 over kFadeOutMs. Before
// that, opacity rises linearly from spawn over kFadeInMs, so halfway through the fade-in gives
// 0.5.
double characterOpacity(const Character& character, Millis now) {
  const double sinceSpawn = static_cast<double>(now - character.spawnTime);
  if (static_cast<double>(now) >= character.despawnTime) {
    return std::max(0.0, 1 - (static_cast<double>(now) - character.despawnTime) / kFadeOutMs);
  }
  if (sinceSpawn < kFadeInMs) return std::max(0.0, sinceSpawn / kFadeInMs);
  return 1;
}

QPointF characterCentre(const Character& character, double originX, double originY, double flip, double tileW,
                        double tileH) {
  // The middle of the cell, raised by kSpriteRaise so the sprite stands above its ground point.
  const QPointF ground = isoProject(character.col + 0.5, character.row + 0.5, tileW, tileH, originX, originY, flip);
  return {ground.x(), ground.y() - kSpriteRaise};
}

// Characters on fractional rows while walking still sort apart: row 3.456 gives 346.
int stackingKey(const Character& character) { return static_cast<int>(nearest(character.row * 100)); }

Characters::Characters(UniformRandom random, SpriteLayer* layer) : random_(std::move(random)), layer_(layer) {}

Characters::~Characters() { resetCharacters(); }

// A zero lastSpawnCheck_ means no check yet, so the first call only starts the clock. After each
// wait a new random wait begins whether or not a character appears. On an empty board one always
// spawns; otherwise a character appears with kSpawnChance, up to kMaxCharacters.
void Characters::spawnCheck(Millis now) {
  if (lastSpawnCheck_ == 0) {
    lastSpawnCheck_ = now;
    spawnWait_ = kFirstSpawnWaitMs;
    return;
  }
  if (static_cast<double>(now - lastSpawnCheck_) < spawnWait_) return;
  lastSpawnCheck_ = now;
  spawnWait_ = randomBetween(random_, kSpawnWaitMinMs, kSpawnWaitMaxMs);
  if (characters_.size() >= kMaxCharacters) return;
  if (!characters_.empty() && random_() > kSpawnChance) return;

  Character character;
  character.animationIndex = randomInt(random_, 0, static_cast<int>(kCharacterImages.size()) - 1);
  const int col = randomInt(random_, kFirstColumn, kLastColumn);
  const int row = randomInt(random_, kFirstRow, kLastRow);
  const double lifetime = randomBetween(random_, kLifetimeMinMs, kLifetimeMaxMs);
  character.idleUntil = static_cast<double>(now) + randomBetween(random_, kIdleMinMs, kIdleMaxMs);
  character.size = randomInt(random_, kSpriteSizeMin, kSpriteSizeMax);
  character.id = nextId_++;
  character.col = character.startCol = character.targetCol = col;
  character.row = character.startRow = character.targetRow = row;
  character.spawnTime = now;
  character.despawnTime = static_cast<double>(now) + lifetime;
  characters_.push_back(character);
}

void Characters::updateCharacters(Millis now) {
  const double at = static_cast<double>(now);
  for (Character& c : characters_) {
    // A pause that ended starts a move in this same pass, so the branch below already advances the
    // character this frame.
    if (c.state == CharacterState::Idle && at >= c.idleUntil) {
      const CharacterCell target = pickMoveTarget(c.col, c.row, random_);
      c.startCol = c.col;
      c.startRow = c.row;
      c.targetCol = target.col;
      c.targetRow = target.row;
      c.moveStartTime = at;
      c.moveDuration = randomBetween(random_, kMoveMinMs, kMoveMaxMs);
      c.facingLeft = target.col < c.col;
      c.state = CharacterState::Moving;
    }
    if (c.state == CharacterState::Moving) {
      const double t = std::min(1.0, (at - c.moveStartTime) / c.moveDuration);
      const double e = easeInOutQuad(t);
      c.col = c.startCol + (c.targetCol - c.startCol) * e;
      c.row = c.startRow + (c.targetRow - c.startRow) * e;
      // Arrival snaps to the exact target cell and draws a new pause.
      if (t >= 1) {
        c.col = c.targetCol;
        c.row = c.targetRow;
        c.state = CharacterState::Idle;
        c.idleUntil = at + randomBetween(random_, kIdleMinMs, kIdleMaxMs);
      }
    }
  }
  // Each sprite is handed back to the layer before erase_if drops its character and handle.
  for (Character& c : characters_) {
    if (at >= c.despawnTime + kFadeOutMs) destroySprite(c);
  }
  std::erase_if(characters_, [&](const Character& c) { return at >= c.despawnTime + kFadeOutMs; });
}

// Nothing is placed without a layer. Sprites are created on first placement, so a character
// spawned this frame gets its sprite here.
void Characters::placeCharacters(double originX, double originY, double flip, double tileW, double tileH, Millis now) {
  if (layer_ == nullptr) return;
  for (Character& c : characters_) {
    if (!c.sprite) c.sprite = layer_->create(c.animationIndex, now);
    SpritePlacement placement;
    placement.centre = characterCentre(c, originX, originY, flip, tileW, tileH);
    placement.size = c.size;
    placement.mirrored = c.facingLeft;
    placement.opacity = characterOpacity(c, now);
    placement.stackKey = stackingKey(c);
    layer_->place(*c.sprite, placement);
  }
}

// Clearing lastSpawnCheck_ makes the next spawnCheck start over with the first wait.
void Characters::resetCharacters() {
  for (Character& c : characters_) destroySprite(c);
  characters_.clear();
  lastSpawnCheck_ = 0;
}

UniformRandom systemUniformRandom() {
  // Seeded once; copies of the returned function share one engine and draw from one sequence.
  auto engine = std::make_shared<std::mt19937_64>(std::random_device{}());
  return [engine] { return std::uniform_real_distribution<double>(0.0, 1.0)(*engine); };
}

BoardCharacters::BoardCharacters(WallClock steady, UniformRandom random, SpriteLibrary::PathFor pathFor)
    : steady_(std::move(steady)),
      library_(std::move(pathFor), SpriteLibrary::Loading::InBackground),
      characters_(std::move(random), &layer_) {}

// Keeps the frame's context without its painter, stamped with the steady clock, so nextChange
// compares it with the characters' own times.
void BoardCharacters::framePass(const FrameContext& context) {
  placedWith_ = context;
  placedWith_.painter = nullptr;
  const Millis now = steady_();
  placedWith_.now = now;
  characters_.spawnCheck(now);
  characters_.updateCharacters(now);
  characters_.placeCharacters(context.originX, context.originY, context.flipFactor, kTileWidth, kTileHeight, now);
}

// Shifts the steady result by the caller's clock. If framePass ran at steady 5000 and the change
// falls at 5040, a now of 90000 gives 90040. The maximum means nothing pending and passes through
// unchanged.
Millis BoardCharacters::nextChange(Millis now, const QTransform& toDevice) {
  const Millis next = nextSteadyChange(placedWith_.now, toDevice);
  return next == std::numeric_limits<Millis>::max() ? next : now + (next - placedWith_.now);
}

// Each candidate is raised to at least now + 1, so the earliest one returned is never in the past.
Millis BoardCharacters::nextSteadyChange(Millis now, const QTransform& toDevice) {
  const Millis soon = now + 1;
  Millis next = std::numeric_limits<Millis>::max();
  const auto atLatest = [&](Millis t) { next = std::min(next, std::max(t, soon)); };
  const Characters& rules = characters_;
  atLatest(rules.lastSpawnCheck() == 0 ? soon : rules.lastSpawnCheck() + ceilMillis(rules.spawnWait()));
  const double at = static_cast<double>(now);
  for (const Character& c : rules.characters()) {
    // Fading in or out, its opacity changes at every frame.
    if (static_cast<double>(now - c.spawnTime) < kFadeInMs || at >= c.despawnTime || !c.sprite) {
      atLatest(soon);
      continue;
    }
    atLatest(ceilMillis(c.despawnTime));
    if (c.state == CharacterState::Idle) {
      atLatest(ceilMillis(c.idleUntil));
    } else {
      const double arrival = c.moveStartTime + c.moveDuration;
      atLatest(ceilMillis(arrival));
      // A millisecond at a time: a sprite crosses a device pixel in a few dozen.
      const QPoint from = walkingPixel(c, at, placedWith_, toDevice);
      // Stops at arrival or at an earlier candidate already found, so the search never runs past
      // the wait it could shorten.
      for (Millis t = soon; static_cast<double>(t) < arrival && t < next; ++t) {
        if (walkingPixel(c, static_cast<double>(t), placedWith_, toDevice) != from) {
          atLatest(t);
          break;
        }
      }
    }
    const Sprite* sprite = layer_.find(*c.sprite);
    // No animation yet means the image is still decoding.
    SpriteAnimation* animation = sprite ? library_.animation(sprite->image, now, toDevice.m11()) : nullptr;
    if (animation == nullptr) {
      atLatest(soon);  // to show it as soon as it is decoded
    } else if (const auto wait = animation->untilNextFrame(now - sprite->startTime)) {
      atLatest(now + *wait);
    }
  }
  return next;
}

void BoardCharacters::prepareSprites(double deviceScale) {
  const Millis now = steady_();
  layer_.prepare(now, deviceScale, library_);
  // An animation nobody has shown for a while gives its memory back; characters live for
  // minutes, so this lets go only of images whose characters have left.
  library_.dropUnused(now, kUnusedAnimationMs);
}

void BoardCharacters::paint(QPainter& painter) const {
  layer_.paint(painter, QRectF(0, 0, kBoardWidth, kBoardHeight));
}

// Resetting the handle means a second call on the same character destroys nothing twice.
void Characters::destroySprite(Character& character) {
  if (character.sprite && layer_ != nullptr) layer_->destroy(*character.sprite);
  character.sprite.reset();
}

}  // namespace growdeck
