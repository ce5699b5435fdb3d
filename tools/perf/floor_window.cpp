// The floor for the whole-process figures: a frameless, translucent window of Growdeck's size
// that stays on top and repaints itself, empty, at every display frame, the way the board does.
// Whatever the program costs above this window is the cost of the farm itself.
#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QWidget>

namespace {

class FloorWindow : public QWidget {
 public:
  FloorWindow() {
    setWindowTitle(QStringLiteral("Growdeck floor"));
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(740, 440);
    // The same frame clock as the board: a precise timer at the screen's refresh interval.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { update(); });
  }

  void start() {
    const QScreen* s = screen();
    const double rate = s && s->refreshRate() > 1 ? s->refreshRate() : 60.0;
    timer_.start(std::max(1, static_cast<int>(std::lround(1000.0 / rate))));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
  }

 private:
  QTimer timer_;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FloorWindow window;
  // --at x,y puts the floor beside the program rather than over it.
  const QStringList arguments = QCoreApplication::arguments();
  const auto at = arguments.indexOf(QStringLiteral("--at"));
  if (at >= 0 && at + 1 < arguments.size()) {
    const QStringList xy = arguments.at(at + 1).split(QLatin1Char(','));
    if (xy.size() == 2) window.move(xy[0].toInt(), xy[1].toInt());
  }
  window.show();
  window.start();
  return app.exec();
}
