#include <QApplication>
#include <gtest/gtest.h>

// Fonts, widgets and cursors need an application object. Test discovery runs the binary
// without the test's environment, so the offscreen platform is chosen here when none is set.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
