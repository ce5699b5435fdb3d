#include <QApplication>
#include <gtest/gtest.h>

// The bridge, the window and the host's handlers all need a running Qt application object;
// one is made for the whole test run. Test discovery runs this program too, without the test's
// environment, so offscreen is also the default here.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
