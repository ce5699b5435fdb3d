#include <QApplication>
#include <gtest/gtest.h>

// The bridge and the model's timers need a running Qt application; test discovery runs this
// program without the test's environment, so offscreen is also the default here.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
