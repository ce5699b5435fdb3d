#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include <QPointF>
#include <QTransform>

#include "farm/board_layout.h"
#include "farm/model_ports.h"
#include "farm/time.h"
#include "view/frame_context.h"
#include "view/iso_geometry.h"
#include "view/sprite_layer.h"
#include "view/sprite_library.h"

namespace growdeck {

// The nine animations, in the order a new character draws from.
inline constexpr std::array<std::string_view, 9> kCharacterImages{"catt",    "dance",  "dancefrog", "no",  "runfrong",
                                                                  "running", "camera", "gogo",      "cold"};

inline constexpr int kMaxCharacters = 3;
inline constexpr Millis kFirstSpawnWaitMs = 1000;
inline constexpr double kSpawnWaitMinMs = 8000;
inline constexpr double kSpawnWaitMaxMs = 15000;
inline constexpr double kSpawnChance = 0.5;
inline constexpr double kLifetimeMinMs = 240000;
inline constexpr double kLifetimeMaxMs = 300000;
inline constexpr double kFadeInMs = 500;
inline constexpr double kFadeOutMs = 1000;
inline constexpr int kSpriteSizeMin = 28;
inline constexpr int kSpriteSizeMax = 36;
// Characters stand on whole key units of the board, never on its first column.
inline constexpr int kFirstColumn = 1;
inline constexpr int kLastColumn = static_cast<int>(kBoardRowWidth) - 1;
inline constexpr int kFirstRow = 0;
inline constexpr int kLastRow = kBoardRows - 1;
inline constexpr double kIdleMinMs = 1500;
inline constexpr double kIdleMaxMs = 3000;
inline constexpr double kMoveMinMs = 3500;
inline constexpr double kMoveMaxMs = 5000;
inline constexpr double kSpriteRaise = 20;
inline constexpr Millis kUnusedAnimationMs = 60000;

enum class CharacterState { Idle, Moving };

// One wandering sprite. Times are milliseconds of the characters' steady clock (see
// BoardCharacters); those drawn from a range are real numbers, as drawn.
struct Character {
  int id = 0;
  int animationIndex = 0;          // index into kCharacterImages
  std::optional<SpriteId> sprite;  // in the sprite layer; none until the first placement
  double col = 0, row = 0;
  double startCol = 0, startRow = 0;
  double targetCol = 0, targetRow = 0;
  double moveStartTime = 0;
  double moveDuration = 0;
  CharacterState state = CharacterState::Idle;
  double idleUntil = 0;
  bool facingLeft = false;
  int size = kSpriteSizeMin;
  Millis spawnTime = 0;
  double despawnTime = 0;
};

struct CharacterCell {
  int col = 0;
  int row = 0;
  bool operator==(const CharacterCell&) const = default;
};

// a + U × (b − a)
double randomBetween(const UniformRandom& random, double a, double b);
// Each whole number from a to b equally likely.
int randomInt(const UniformRandom& random, int a, int b);

double easeInOutQuad(double t);

// The next cell for a character standing at (col, row): up to three cells each way, kept on
// columns kFirstColumn..kLastColumn and rows kFirstRow..kLastRow; a draw that would not move it
// steps one column right instead, which at kLastColumn is its own cell.
CharacterCell pickMoveTarget(double col, double row, const UniformRandom& random);

// Placement of one character at `now`: how opaque, where its centre is, how it stacks.
double characterOpacity(const Character& character, Millis now);
QPointF characterCentre(const Character& character, double originX, double originY, double flip,
                        double tileW = kTileWidth, double tileH = kTileHeight);
int stackingKey(const Character& character);

// Up to three characters strolling over the board. The frame calls spawnCheck,
// updateCharacters and placeCharacters, in that order, once per display frame, in the farm
// view and the heatmap alike; nothing advances in between.
class Characters {
 public:
  // The layer, when given, must outlive this object; without one nothing is placed.
  Characters(UniformRandom random, SpriteLayer* layer);
  ~Characters();
  Characters(const Characters&) = delete;
  Characters& operator=(const Characters&) = delete;

  void spawnCheck(Millis now);
  void updateCharacters(Millis now);
  void placeCharacters(double originX, double originY, double flip, double tileW, double tileH, Millis now);
  // Takes everyone off the board and starts the first one-second wait again at the next frame.
  // The id counter and the current wait carry on.
  void resetCharacters();

  const std::vector<Character>& characters() const { return characters_; }
  Millis lastSpawnCheck() const { return lastSpawnCheck_; }
  double spawnWait() const { return spawnWait_; }

 private:
  void destroySprite(Character& character);

  UniformRandom random_;
  SpriteLayer* layer_;
  std::vector<Character> characters_;
  int nextId_ = 0;
  Millis lastSpawnCheck_ = 0;
  double spawnWait_ = kFirstSpawnWaitMs;
};

// A uniform source in [0, 1) seeded from the system, for the characters on screen.
UniformRandom systemUniformRandom();

// Everything the board keeps for its characters: the rules, the sprite layer they place
// into and the decoded animations. Each display frame, in either view, hands it the frame's
// context before the board is repainted, so that the repaint knows where the sprites went; the
// board paints the sprites over the frame.
class BoardCharacters {
 public:
  // Animations load in the background; until one is ready its sprite is simply not drawn.
  // `steady` (ms) times the walks, pauses, fades and animations: a clock that never jumps, so
  // that setting the wall clock back does not stop the characters for as long.
  explicit BoardCharacters(WallClock steady, UniformRandom random = systemUniformRandom(),
                           SpriteLibrary::PathFor pathFor = {});

  // spawnCheck, updateCharacters and placeCharacters with the frame's origin and flip, at the
  // steady clock's time.
  void framePass(const FrameContext& context);
  // What the sprites show at this moment at `deviceScale` device pixels to a board pixel (the
  // board's scale times the screen's ratio), worked out after the frame pass and outside
  // painting: their animations' frames at their sizes on the device.
  void prepareSprites(double deviceScale);
  // The sprites as last prepared over the board, clipped to the board rectangle; the painter
  // maps board pixels.
  void paint(QPainter& painter) const;
  // The first whole millisecond after the latest frame pass at `now` (the frame's time, and
  // the answer's: the steady clock's reckoning is carried over) at which a sprite's
  // picture can change: its animation's next frame, a walking sprite's step to another device
  // pixel (`toDevice` maps board pixels to them), an idle one setting off, a fade (every
  // millisecond), the next spawn check. An animation still loading counts as changing at once.
  Millis nextChange(Millis now, const QTransform& toDevice);
  void reset() { characters_.resetCharacters(); }

  Characters& characters() { return characters_; }
  const SpriteLayer& layer() const { return layer_; }
  SpriteLibrary& library() { return library_; }

 private:
  Millis nextSteadyChange(Millis now, const QTransform& toDevice);

  WallClock steady_;
  FrameContext placedWith_;  // the latest frame pass's, its time the steady clock's
  SpriteLayer layer_;
  SpriteLibrary library_;
  Characters characters_;  // after the layer: it takes its sprites off the layer when it goes
};

}  // namespace growdeck
