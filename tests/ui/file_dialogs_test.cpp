#include "ui/file_dialogs_ui.h"

#include <gtest/gtest.h>

#include "common/prompts.h"
#include "db/app_context.h"
#include "test_env.h"

// A file dialog waits for a person like a message box: never while an
// action's transaction is open.
TEST(FileDialogs, AnsweredInTurnAndNeverInsideATransaction) {
    ScriptedFileDialogs dialogs;
    ScopedFileDialogs installed(dialogs);
    dialogs.answers = {"/tmp/a.xlsx", "/tmp/in"};
    EXPECT_EQ(fileDialogs().saveFile(nullptr, "Save As", "/tmp", "*.xlsx"), "/tmp/a.xlsx");
    EXPECT_EQ(fileDialogs().folder(nullptr, "Folder"), "/tmp/in");
    EXPECT_EQ(fileDialogs().openFile(nullptr, "Open"), "");  // none left: cancelled
    ASSERT_EQ(dialogs.asked.size(), 3u);
    EXPECT_EQ(dialogs.asked[0].dir, "/tmp");
    EXPECT_EQ(dialogs.asked[1].kind, FileDialogs::Kind::Folder);
    EXPECT_EQ(dialogs.asked[2].kind, FileDialogs::Kind::Open);

    TestInstallation inst;
    const Db company = OpenScratchDatabase(inst, "Co", kCompanyConnName);
    {
        UnitOfWork uow(company);
        EXPECT_THROW(fileDialogs().openFile(nullptr, "Open"), MessageInTransaction);
    }
    EXPECT_EQ(dialogs.asked.size(), 3u);
}
