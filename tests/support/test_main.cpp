#include <gtest/gtest.h>

#include <QApplication>

#include "shell/users.h"

int main(int argc, char** argv) {
    // Headless unless a display is there; set before Qt starts so that test
    // listing works on a machine without one too.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The interactive cost is for people; tests make many hashes. A test of
    // the cost itself sets it back for its own scope.
    SetPasswordHashCost(LowestPasswordHashCost());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
