#include <QApplication>
#include <gtest/gtest.h>

// The one main of the test programs that use Qt: the bridge, the window, widgets, fonts and
// timers all need an application object, made once for the whole run. Test discovery runs
// the program without the test's environment, so offscreen is also the default here.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
