#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "reports/guarded_run_ui.h"
#include "shell/users.h"

int main(int argc, char** argv) {
    // Headless unless a display is there; set before Qt starts so that test
    // listing works on a machine without one too.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // A file written without a folder (an unset application folder) lands
    // here, never in the tree the tests were started from.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) return 2;
    // The interactive cost is for people; tests make many hashes. A test of
    // the cost itself sets it back for its own scope.
    SetPasswordHashCost(LowestPasswordHashCost());
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    // Typed statements let go of by closed windows end their threads first.
    WaitForLetGoRuns(5000);
    return rc;
}
