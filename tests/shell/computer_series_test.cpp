/*
 * Takes the workstation list through refusal, adding, changing and deleting, then repeats the
 * start-up to see that its first window depends on whether this machine has a series.
 */
#include "shell/computer_series.h"

#include <gtest/gtest.h>

#include "company_test_support.h"
#include "scoped_changes.h"
#include "shell/company_load.h"

namespace {
QStringList listed() {
    QStringList out;
    for (const ComputerSeries& c : LoadComputerSeries(gMainConn))
        out << c.computer + "=" + c.series;
    return out;
}
}  // namespace

TEST(ComputerSeries, AddChangeRefuseDelete) {
    TestInstallation inst;
    MakeMainDatabase(inst);

    struct Refused {
        const char* computer;
        const char* series;
        const char* message;
        const char* control;
    };
    // Blanks alone count as empty, and a refusal also names the control whose entry was wrong.
    for (const Refused& r : {Refused{"", "S", "Invalid Entry !!", "txtComputerName"},
                             Refused{"   ", "S", "Invalid Entry !!", "txtComputerName"},
                             Refused{"TILL-1", "", "Invalid SR !!", "txtSr"},
                             Refused{"TILL-1", "   ", "Invalid SR !!", "txtSr"}}) {
        SCOPED_TRACE(r.message);
        const auto refusal = SaveComputerSeries(gMainConn, r.computer, r.series);
        ASSERT_TRUE(refusal.has_value());
        EXPECT_EQ(refusal->message, r.message);
        EXPECT_EQ(refusal->control, r.control);
    }
    // None of the refused entries left a row behind.
    EXPECT_TRUE(listed().isEmpty());

    EXPECT_FALSE(SaveComputerSeries(gMainConn, "TILL-2", "b").has_value());
    // Stored without the blank and in capitals, as TILL-1=S. It is saved second but listed first,
    // so the list does not follow the order of saving.
    EXPECT_FALSE(SaveComputerSeries(gMainConn, "TILL-1 ", "s").has_value());
    EXPECT_EQ(listed(), QStringList({"TILL-1=S", "TILL-2=B"}));

    // The same computer again (any letter case, blanks around it) changes its series.
    EXPECT_FALSE(SaveComputerSeries(gMainConn, " till-1", "X").has_value());
    EXPECT_EQ(listed(), QStringList({"TILL-1=X", "TILL-2=B"}));
    EXPECT_EQ(ComputerSeriesOf(gMainConn, "TILL-1"), "X");
    EXPECT_EQ(ComputerSeriesOf(gMainConn, "TILL-9"), "");

    // The start-up finds the computer it was told about.
    ShutdownConnections();
    const MachineNameGuard machine("TILL-1");
    EXPECT_EQ(RunStartup(inst.folder()), FirstWindow::CompanyCreation);

    DeleteComputerSeries(gMainConn, "TILL-1");
    EXPECT_EQ(listed(), QStringList({"TILL-2=B"}));
    // The connections are closed before the start-up runs again. With its row gone, the same
    // machine is sent back to the computer form.
    ShutdownConnections();
    EXPECT_EQ(RunStartup(inst.folder()), FirstWindow::ComputerForm);
}
