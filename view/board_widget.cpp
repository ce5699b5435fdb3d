#include "view/board_widget.h"

#include <cmath>
#include <cstdio>
#include <utility>

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include "shell/key_latency_report.h"

namespace growdeck {
namespace {

// The performance script (tools/perf) times start-up to the first board frame by this line; it
// is written once, only when the script asks for it, and says nothing about the game.
void reportFirstFrameOnce() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  if (qEnvironmentVariableIsSet("GROWDECK_REPORT_FIRST_FRAME")) {
    std::fputs("growdeck: first board frame\n", stderr);
    std::fflush(stderr);
  }
}

// The longest the loop sleeps: a bound for what nothing else wakes it for.
constexpr Millis kLongestSleepMs = 1000;

// Above this many rectangles a repaint region is repainted whole.
constexpr int kMostRepaintPieces = 24;

}  // namespace

BoardWidget::BoardWidget(FarmView::Clocks clocks, Callbacks callbacks, QWidget* parent, UniformRandom random)
    : QWidget(parent),
      farm_(clocks),
      characters_([monotonic = clocks.monotonic] { return static_cast<Millis>(monotonic()); }, std::move(random)),
      callbacks_(std::move(callbacks)),
      pointer_({callbacks_.onHarvest, callbacks_.onRemovePest, [this] { scheduleFrame(); }}) {
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
  setAttribute(Qt::WA_TranslucentBackground);
  setFocusPolicy(Qt::NoFocus);
  setCursor(Qt::ArrowCursor);
  // requestUpdate() does not follow the display rate on X11, so a precise timer at the
  // screen's refresh interval stands in for the display's frame callback.
  frameTimer_.setTimerType(Qt::PreciseTimer);
  frameTimer_.setSingleShot(true);
  reportFrames_ = qEnvironmentVariableIsSet("GROWDECK_REPORT_FRAMES");
  connect(&frameTimer_, &QTimer::timeout, this, &BoardWidget::onFrameTimer);
  setDisplayedRect(QRectF(0, 0, kBoardWidth, kBoardHeight));
  scheduleFrame();
}

BoardWidget::~BoardWidget() {
  frameTimer_.stop();
  characters_.reset();
}

void BoardWidget::setGameState(const GameState* state) {
  farm_.setGameState(state);
  repaintAll();
}

void BoardWidget::setAnimations(const Animations* animations) {
  farm_.setAnimations(animations);
  repaintAll();
}

void BoardWidget::gameStateChanged() {
  // Only the plots whose records changed are repainted; the heatmap repaints whole.
  if (farm_.viewMode() == ViewMode::Heatmap) {
    askRepaint(rect());
  } else {
    askRepaint(toWidgetRegion(farm_.recordChanged()));
  }
  scheduleFrame();
}

QRegion BoardWidget::toWidgetRegion(std::span<const QRectF> rects) const {
  const QTransform toWidget = boardToWidget();
  QRegion region;
  for (const QRectF& r : rects) {
    // Whole pixels around the scaled rectangle, and one more for antialiasing at fractional scales.
    region += toWidget.mapRect(r).toAlignedRect().adjusted(-1, -1, 1, 1);
  }
  return region & rect();
}

void BoardWidget::setViewMode(ViewMode mode) {
  if (mode == farm_.viewMode()) return;
  farm_.setViewMode(mode);
  if (mode == ViewMode::Heatmap && grabCursor_) {
    grabCursor_ = false;
    setCursor(Qt::ArrowCursor);
  }
  repaintAll();
}

void BoardWidget::setKeyLabels(KeyLabelTexts labels) {
  if (labels == labels_) return;
  labels_ = std::move(labels);
  farm_.setKeyLabels(&labels_);
  repaintAll();
}

void BoardWidget::setFlipX(bool flipped) {
  if (farm_.setFlipX(flipped)) repaintAll();
}

void BoardWidget::setDisplayedRect(const QRectF& rect) {
  displayed_ = rect;
  setGeometry(rect.toAlignedRect());
  askRepaint(this->rect());
}

int BoardWidget::refreshIntervalMs() const {
  const QScreen* s = screen();
  const double rate = s && s->refreshRate() > 1 ? s->refreshRate() : 60.0;
  return std::max(1, static_cast<int>(std::lround(1000.0 / rate)));
}

void BoardWidget::scheduleFrame() {
  framePending_ = true;
  wakeWithin(refreshIntervalMs());
}

void BoardWidget::wakeWithin(int ms) {
  if (!isVisible()) return;
  if (frameTimer_.isActive() && frameTimer_.remainingTime() <= ms) return;
  frameTimer_.start(ms);
  wakeAt_ = farm_.frameContext().now + ms;
}

std::optional<Millis> BoardWidget::nextWake() const {
  if (!frameTimer_.isActive()) return std::nullopt;
  return wakeAt_;
}

void BoardWidget::repaintAll() {
  damage_.invalidate();
  // Asked for now, not at the next display frame: a partial repaint already on its way would
  // otherwise draw the new picture in its region only and take the request with it.
  askRepaint(rect());
  scheduleFrame();
}

QTransform BoardWidget::boardToWidget() const {
  const QPointF offset = displayed_.topLeft() - QPointF(geometry().topLeft());
  return QTransform::fromTranslate(offset.x(), offset.y())
      .scale(displayed_.width() / kBoardWidth, displayed_.height() / kBoardHeight);
}

void BoardWidget::onFrameTimer() {
  if (!isVisible()) return;
  displayFrame();
  if (reportFrames_) countWake();
}

namespace {
long regionArea(const QRegion& region) {
  long area = 0;
  for (const QRect& r : region) area += static_cast<long>(r.width()) * r.height();
  return area;
}
}  // namespace

int BoardWidget::untilNextWake(Millis now) {
  const int interval = refreshIntervalMs();
  if (framePending_ || farm_.flipRunning()) return interval;
  const QTransform toDevice = boardToWidget() * QTransform::fromScale(devicePixelRatioF(), devicePixelRatioF());
  Millis wake = characters_.nextChange(now, toDevice);
  if (farm_.viewMode() == ViewMode::Farm) {
    // A wake is cheap: while anything moves the loop follows the display.
    if (farm_.moving()) return interval;
    if (const auto countdown = farm_.nextCountdownChange(now)) wake = std::min(wake, *countdown);
  }
  return static_cast<int>(std::clamp<Millis>(wake - now, interval, kLongestSleepMs));
}

void BoardWidget::countWake() {
  // Once a second, the wakes and paints of the second before, for the performance script.
  const Millis now = farm_.frameContext().now;
  ++wakesCounted_;
  areaCounted_ += regionArea(requested_);
  rectsCounted_ += requested_.rectCount();
  // A clock set back starts the count afresh rather than stopping it for as long.
  if (reportSince_ == 0 || now < reportSince_) reportSince_ = now;
  if (now - reportSince_ < 1000) return;
  std::fprintf(stderr, "growdeck: %.1f wakes/s, %.1f paints/s, %.0f rectangles and %.0f%% of the board a wake\n",
               wakesCounted_ * 1000.0 / static_cast<double>(now - reportSince_),
               paintsCounted_ * 1000.0 / static_cast<double>(now - reportSince_),
               static_cast<double>(rectsCounted_) / wakesCounted_,
               100.0 * static_cast<double>(areaCounted_) / wakesCounted_ / (width() * height()));
  std::fflush(stderr);
  reportSince_ = now;
  areaCounted_ = 0;
  rectsCounted_ = 0;
  wakesCounted_ = 0;
  paintsCounted_ = 0;
}

void BoardWidget::askRepaint(const QRegion& region) {
  if (region.isEmpty()) return;
  update(region);
  asked_ += region;
}

void BoardWidget::displayFrame() {
  // What was asked for since the last frame, and then what this one asks for.
  requested_ = std::exchange(asked_, QRegion());
  farm_.prepare();
  frameStep();
  requested_ += std::exchange(asked_, QRegion());
  // A frame asked for without a repaint (a hover that changed nothing) has had it.
  if (requested_.isEmpty()) framePending_ = false;
  // This was the wake; the next is worked out afresh.
  frameTimer_.stop();
  wakeWithin(untilNextWake(farm_.frameContext().now));
}

void BoardWidget::frameStep() {
  // The characters step before the repaint is asked for, so that it knows where they went.
  characters_.framePass(farm_.frameContext());
  characters_.prepareSprites(boardToWidget().m11() * devicePixelRatioF());
  // Both lists keep their room from frame to frame.
  std::swap(previousSquares_, spriteSquares_);
  spriteSquares_.clear();
  for (const Sprite* sprite : characters_.layer().paintOrder()) {
    const SpritePlacement& p = sprite->placement;
    // Smooth scaling reaches a pixel past the square.
    spriteSquares_.emplace_back(p.centre.x() - p.size / 2 - 1, p.centre.y() - p.size / 2 - 1, p.size + 2, p.size + 2);
  }
  if (farm_.viewMode() == ViewMode::Heatmap) {
    // The heatmap under them changes only with a new record or a flip, which repaint it whole;
    // otherwise only where the characters were and are.
    if (framePending_) {
      damage_.invalidate();
      askRepaint(rect());
      return;
    }
    previousSquares_.insert(previousSquares_.end(), spriteSquares_.begin(), spriteSquares_.end());
    askRepaint(toWidgetRegion(previousSquares_));
    return;
  }
  const FrameDamage::Damage& damage = damage_.next(farm_, spriteSquares_);
  // Twice as many rectangles as a region may have pieces make more pieces than that once
  // joined, or cover most of the board: joining them would cost more than it saves.
  const bool many = damage.rects.size() > 2 * kMostRepaintPieces;
  QRegion region = damage.full || many ? QRegion(rect()) : toWidgetRegion(damage.rects);
  // A region of many pieces costs more to clip every copy to than the board costs to compose
  // whole: a full board's moving plots are repainted as one.
  if (region.rectCount() > kMostRepaintPieces || regionArea(region) > width() * height() / 2) region = rect();
  askRepaint(region);
}

void BoardWidget::paintEvent(QPaintEvent* event) {
  framePending_ = false;
  QPainter target(this);
  if (!target.isActive()) return;
  const auto draw = [&](QPainter& painter) {
    painter.setWorldTransform(boardToWidget(), true);
    farm_.paint(painter);
    characters_.paint(painter);
  };
  if (farm_.copiesOnly()) {
    // Copies of kept bitmaps go straight to the window: Qt hands none of them to its threads.
    draw(target);
  } else {
    // The buffer is cleared and clipped to the region; the frame redraws what lies in it.
    buffer_.paint(target, event->region(), size(), draw);
  }
  if (callbacks_.onPainted) callbacks_.onPainted();
  ++paintsCounted_;
  reportFirstFrameOnce();
  // Queued, so that it runs once this repaint has been flushed to the window.
  if (key_latency::enabled()) QMetaObject::invokeMethod(this, &key_latency::boardFlushed, Qt::QueuedConnection);
}

void BoardWidget::mouseMoveEvent(QMouseEvent* event) {
  if (pressPos_ && (event->buttons() & Qt::LeftButton) &&
      (event->position().toPoint() - *pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
    // The window manager keeps the pointer from here until the button comes up.
    pressPos_.reset();
    if (callbacks_.onDragStart) callbacks_.onDragStart();
    if (callbacks_.startWindowMove) callbacks_.startWindowMove();
    return;
  }
  const QPointF inParent = event->position() + QPointF(geometry().topLeft());
  const bool grab = pointer_.handleBoardHover(toBoardPoint(inParent, displayed_), farm_.viewMode(),
                                              farm_.framePrisms(), farm_.gameState());
  if (grab != grabCursor_) {
    grabCursor_ = grab;
    setCursor(grab ? Qt::OpenHandCursor : Qt::ArrowCursor);
  }
}

void BoardWidget::mousePressEvent(QMouseEvent* event) {
  // A press may become a window move and nothing else: no focus, no harvest. Handing the
  // pointer to the window manager at the press itself let a click without a hold leave the
  // window glued to the pointer under some window managers; the move waits for travel instead.
  event->accept();
  if (event->button() == Qt::LeftButton) pressPos_ = event->position().toPoint();
}

void BoardWidget::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton) pressPos_.reset();
}

void BoardWidget::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  repaintAll();
}

void BoardWidget::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  frameTimer_.stop();
}

}  // namespace growdeck
