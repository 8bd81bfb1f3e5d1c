// GoogleTest entry for the clock window's tests: the program's own application
// object, so errors raised in handlers reach its error box as in the program.
#include <gtest/gtest.h>

#include "ui/application/Application.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    brontal::Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
