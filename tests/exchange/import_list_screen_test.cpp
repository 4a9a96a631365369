// The database panel of the import screen and the import list screen, by
// keys: a source of our layout listed, sorted, ticked and imported.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "common/clock.h"
#include "db/app_context.h"
#include "exchange/frmImportData.h"
#include "exchange/frmImportDataList.h"
#include "form_keys.h"
#include "layout_check.h"
#include "test_env.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

using namespace form_keys;

namespace {

// Members are destroyed in reverse order of declaration, so source goes before the installation it
// was opened from, and the fixed clock goes last.
class ImportListScreen : public ::testing::Test {
protected:
    void SetUp() override {
        OpenScratchCompany(inst);
        // A second database with the company's own layout stands in as the one imported from;
        // gCompanyConn stays the target.
        source = OpenScratchStore(inst, QStringLiteral("Src"), QStringLiteral("listSource"),
                                  schema::Store::Company);
        // One sale falls on 9 April and two on 10 April, so a range of the 10th alone must leave
        // S00004 out.
        for (const auto& [no, day, amt] :
             {std::tuple{"S00004", QDate(2024, 4, 9), 50.0}, std::tuple{"S00005", QDate(2024, 4, 10), 1234.5},
              std::tuple{"S00006", QDate(2024, 4, 10), 10.0}})
            source.execCount(QStringLiteral("INSERT INTO Sale (SR, Billno, Vdate, Acno, Acname, "
                                            "Samt, Bamt) VALUES ('S', ?, ?, 'C01', 'ONE', ?, ?)"),
                             {QString::fromLatin1(no), SqlDateParam(day), amt, amt});
        // The form manager is one instance for the whole run and TearDown only closes the form, so
        // a later test finds the name registered already and must not register it again.
        if (!FormManager::instance().isRegistered(QStringLiteral("frmImportDataList")))
            FormManager::instance().registerForm(QStringLiteral("frmImportDataList"),
                                                 [] { return new frmImportDataList; });
        // gSqlTxt is global; its five fields are host and port, main database, user, password and
        // an empty last one.
        const ServerSettings s = inst.settings();
        gSqlTxt = {s.host + QLatin1Char(':') + QString::number(s.port), s.mainDb, s.user,
                   s.password, QString()};
    }
    // The form is closed before the source database, and the global is cleared so that the next
    // test starts without these connection fields.
    void TearDown() override {
        FormManager::instance().close(QStringLiteral("frmImportDataList"));
        source.close();
        gSqlTxt.clear();
    }
    static int count(const char* sql) { return gCompanyConn.scalar(QString::fromUtf8(sql)).toInt(); }
    // Reads the cells as displayed, from top to bottom, so one comparison covers both the order
    // and the formatting.
    static QStringList column(const QTreeWidget* lv, int c) {
        QStringList out;
        for (int i = 0; i < lv->topLevelItemCount(); ++i) out << lv->topLevelItem(i)->text(c);
        return out;
    }

    ScopedClock clock{QDateTime(QDate(2024, 4, 30), QTime(10, 0))};
    TestInstallation inst;
    Db source;
};

TEST_F(ImportListScreen, ShowSortTickAndImportByKeys) {
    frmImportData f;
    f.resize(kSmallScreen);
    SHOW_OR_SKIP(f);
    // The engine under test decides which of the two options can reach the source database.
    QRadioButton* format = TestEngine() == Engine::PostgreSQL ? f.OpSql : f.opdatabase;
    into(format);
    press(Qt::Key_Space);
    ASSERT_TRUE(format->isChecked());
    EXPECT_TRUE(f.F1->isVisible());
    EXPECT_FALSE(f.F2->isEnabled());
    EXPECT_TRUE(LayoutProblems(&f).isEmpty()) << LayoutProblems(&f).join("\n").toStdString();

    // PostgreSQL finds the source by its recorded name, SQLite by the path of its file.
    const QString location = TestEngine() == Engine::PostgreSQL
                                 ? source.recordedName()
                                 : SqliteDatabasePath(inst.settings(), source.recordedName());
    fill(f.txtLocation, location);
    // Both ends are the same day, so the two bills of the 10th are listed only if the range
    // includes its limits.
    fill(f.txtFrom, "10/04/2024");
    fill(f.txtUpto, "10/04/2024");
    into(f.cmdShow);
    enterOnButton();
    // The import screen opens the list itself, so the test has to look it up; if it is not there,
    // the failure prints what the screen told the user.
    auto* list = qobject_cast<frmImportDataList*>(
        FormManager::instance().find(QStringLiteral("frmImportDataList")));
    ASSERT_TRUE(list) << inst.prompts.told.join("\n").toStdString();
    list->resize(kSmallScreen);
    SHOW_OR_SKIP(*list);
    EXPECT_TRUE(LayoutProblems(list).isEmpty()) << LayoutProblems(list).join("\n").toStdString();
    EXPECT_EQ(column(list->Lv1, 0), (QStringList{"S00005", "S00006"}));
    EXPECT_EQ(column(list->Lv1, 4), (QStringList{"1,234.50", "10.00"}));
    EXPECT_EQ(list->Lv1->headerItem()->text(4), "Sub Total");

    // A title clicked twice: ascending, then descending.
    list->Lv1->header()->sectionClicked(0);
    // The list already stood in ascending order, so the first click changes nothing visible and
    // only the second shows that sorting works.
    EXPECT_EQ(column(list->Lv1, 0), (QStringList{"S00005", "S00006"}));
    list->Lv1->header()->sectionClicked(0);
    EXPECT_EQ(column(list->Lv1, 0), (QStringList{"S00006", "S00005"}));

    // Ticking everything first gives Invert All something to clear.
    altKey(list, Qt::Key_A);  // Select All
    altKey(list, Qt::Key_I);  // Invert All clears every tick
    for (int i = 0; i < 2; ++i) EXPECT_EQ(list->Lv1->topLevelItem(i)->checkState(0), Qt::Unchecked);

    // Tick S00005 (second row now) by keys and import it.
    list->Lv1->setFocus();
    // After the descending sort S00005 stands at index 1, behind S00006.
    list->Lv1->setCurrentItem(list->Lv1->topLevelItem(1));
    press(Qt::Key_Space);
    ASSERT_EQ(list->Lv1->topLevelItem(1)->checkState(0), Qt::Checked);
    into(list->cmdImport);
    enterOnButton();
    // value() with an index out of range gives an empty string, so if nothing was told this fails
    // without crashing.
    EXPECT_EQ(inst.prompts.told.value(inst.prompts.told.size() - 1),
              "Your data imported successfully !!");
    // The source row was inserted without a COUNTERNO; the 'B' is put in by the import.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale WHERE Billno = 'S00005' AND COUNTERNO = 'B'"), 1);
    // S00006 was listed but not ticked, so one sale arrives and not two.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
    EXPECT_LE(list->PB1->value(), list->PB1->maximum());
    EXPECT_FALSE(list->Frame->isVisible());

    // A second Import starts the bar from 0 again; the bill is there already.
    inst.prompts.answers.push_back(Answer::No);
    into(list->cmdImport);
    enterOnButton();
    // Two rows are listed, so the bar ends at 2 although the test ticked only S00005.
    EXPECT_EQ(list->PB1->value(), 2) << "one step per row, from 0";
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 1);
}

// The list form is built directly here, without the import screen or the form manager, and its
// importer is replaced so that the test can look at the form while an import runs.
TEST_F(ImportListScreen, ImportOnAnEmptyListWritesNothingAndSaysSo) {
    frmImportDataList list;
    list.resize(kSmallScreen);
    SHOW_OR_SKIP(list);
    list.showList(SourceList{});
    bool ran = false;
    // These checks run inside the import: by then the frame must be showing and the bar must be
    // set to 0 of 100, even with no rows to set a maximum from.
    list.importer = [&](frmImportDataList& f) {
        ran = true;
        EXPECT_TRUE(f.Frame->isVisible());
        EXPECT_EQ(f.PB1->maximum(), 100);
        EXPECT_EQ(f.PB1->value(), 0);
    };
    // A leftover value makes the 0 seen by the importer proof of a reset, not just the starting
    // state.
    list.PB1->setValue(40);
    into(list.cmdImport);
    enterOnButton();
    EXPECT_TRUE(ran);
    EXPECT_EQ(inst.prompts.told.value(0), "Your data imported successfully !!");
    // The replaced importer writes nothing, so a row here could only come from the screen itself.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sale"), 0);
}

}  // namespace
