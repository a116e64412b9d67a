#include "app/guarded_application.h"

#include <gtest/gtest.h>

// The application object of the program itself, so that the tests see the
// event loop's error handling as the viewer has it.
int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Headless unless told otherwise; test discovery runs without ctest's environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    pd::GuardedApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
