// The head office screens by keys: the map kept through its boxes, and the
// side-by-side reports shown from the mapped databases.
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QTreeWidget>

#include "copy_fixture.h"
#include "exchange/company_map.h"
#include "exchange/frmMulticompanystockreport.h"
#include "exchange/frmmultiCompanyDatewiseSalePurchase.h"
#include "exchange/frmmultiCompanyMonthlySale.h"
#include "exchange/frmmulticompanymargeforHO.h"
#include "form_keys.h"
#include "layout_check.h"
#include "reports/report_grid.h"
#include "ui/entry_boxes_ui.h"

namespace {

using namespace form_keys;

// Adds to CopyFixture what the screens read from globals: the settings lines in gSqlTxt before a
// test, and the three mapped connections emptied after it. The databases server and local and the
// installation inst come from the base.
class HeadOfficeScreens : public CopyFixture {
protected:
    void SetUp() override {
        CopyFixture::SetUp();
        gSqlTxt = inst.defaultSqlTxt();
    }
    void TearDown() override {
        // The mapped connections are globals and would carry over into the next test. The name is
        // read before the handle is replaced, and the handle is dropped before removeDatabase,
        // because Qt wants no user of a connection left when it is removed. A slot that was not
        // opened has an empty name and is skipped.
        for (Db* c : {&gMapConn1, &gMapConn2, &gMapConn3}) {
            const QString name = c->connectionName();
            c->close();
            *c = Db();
            if (!name.isEmpty()) QSqlDatabase::removeDatabase(name);
        }
        CopyFixture::TearDown();
    }
    MapRow mappedRow(const Db& db, const QString& sname, bool master) {
        const QStringList lines = inst.defaultSqlTxt();
        MapRow r;
        r.server = lines.at(0);
        r.database = db.recordedName();
        r.user = lines.value(2).isEmpty() ? QStringLiteral("u") : lines.value(2);
        r.password = lines.value(3).isEmpty() ? QStringLiteral("pw9") : lines.value(3);
        r.serverType = QStringLiteral("SQL");
        r.shortName = sname;
        r.master = master;
        return r;
    }
    // Matches a whole message, not a part of one. A test that knows only a piece of the text has
    // to loop over told itself.
    bool toldText(const QString& t) const { return inst.prompts.told.contains(t); }
};

// One row goes through add, edit, the copy panel and delete on the same form, so each stage needs
// the row the stage before it left.
TEST_F(HeadOfficeScreens, MapByKeysPasswordsHidden) {
    frmmulticompanymargeforHO f;
    ASSERT_TRUE(show(f));
    EXPECT_TRUE(LayoutProblems(&f).isEmpty())
        << LayoutProblems(&f).join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(f.txtPassword->echoMode(), QLineEdit::Password);

    // A refusal keeps the boxes and puts the cursor where the fault is.
    fill(f.txtServerName, QStringLiteral("SRV1"));
    fill(f.txtDatabase, QStringLiteral("CO_A"));
    fill(f.txtUserID, QStringLiteral("sa"));
    into(f.cmdUpdate);
    enterOnButton();
    settle();
    EXPECT_TRUE(toldText(QStringLiteral("Invalid Password !!")));
    EXPECT_EQ(focusName(), QStringLiteral("txtPassword"));
    // Typed without choosing a box: the text lands in txtPassword only because the refusal moved
    // the focus there.
    type(QStringLiteral("topsecret"));
    fill(f.txtServerMode, QStringLiteral("SQL"));
    fill(f.txtShortName, QStringLiteral("A"));
    into(f.cmdUpdate);
    enterOnButton();
    settle();
    // Stops the test when the save failed, since the next line takes row 0 of the result.
    ASSERT_EQ(ReadMappedRows(gMainConn, MapRowOrder::AsStored).size(), 1);
    EXPECT_EQ(ReadMappedRows(gMainConn, MapRowOrder::AsStored).at(0).password,
              QStringLiteral("topsecret"));
    EXPECT_TRUE(f.txtServerName->text().isEmpty());
    ASSERT_EQ(f.MSGrid1->rowCount(), 2);  // the row and one empty row
    // The grid shows the mask while the table holds the real password, as read just above.
    EXPECT_EQ(f.MSGrid1->item(0, 5)->text(), kMaskedPassword);

    // Edit keeps the stored password when its box is left as loaded.
    f.MSGrid1->setCurrentCell(0, 1);
    f.Command2->click();
    EXPECT_EQ(f.cmdUpdate->text(), QStringLiteral("&Update"));
    // The box does not hold the stored password after loading, so saving it untouched must not
    // write the box's text over the stored one.
    EXPECT_NE(f.txtPassword->text(), QStringLiteral("topsecret"));
    fill(f.txtShortName, QStringLiteral("AA"));
    into(f.cmdUpdate);
    enterOnButton();
    settle();
    const MapRow stored = ReadMappedRows(gMainConn, MapRowOrder::AsStored).at(0);
    EXPECT_EQ(stored.shortName, QStringLiteral("AA"));
    EXPECT_EQ(stored.password, QStringLiteral("topsecret"));

    // The copy panel lists the non-master rows, passwords masked.
    f.cmdSync->click();
    EXPECT_TRUE(f.Frame1->isVisible());
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(4), kMaskedPassword);
    // Nothing is ticked when the panel opens; each target of a copy has to be chosen.
    EXPECT_EQ(f.LV1->topLevelItem(0)->checkState(0), Qt::Unchecked);
    f.Command6->click();
    EXPECT_FALSE(f.Frame1->isVisible());

    // Delete asks; No keeps the row.
    f.MSGrid1->setCurrentCell(0, 1);
    // The answer is queued before the click because the question is asked while the click is still
    // being handled.
    inst.prompts.answers.push_back(Answer::No);
    f.Command3->click();
    EXPECT_EQ(ReadMappedRows(gMainConn, MapRowOrder::AsStored).size(), 1);
    inst.prompts.answers.push_back(Answer::Yes);
    // Chosen again so that the second delete does not depend on what the refused one left
    // selected.
    f.MSGrid1->setCurrentCell(0, 1);
    f.Command3->click();
    EXPECT_TRUE(ReadMappedRows(gMainConn, MapRowOrder::AsStored).isEmpty());
}

// Three rows are mapped: the master and two targets, of which GONE cannot be reached. The other
// target must still get the item.
TEST_F(HeadOfficeScreens, SynchronizeCopiesTickedTargetsAndGoesOnAfterAFailure) {
    server.execCount(QStringLiteral("INSERT INTO Product (ICode, IName, SRate) VALUES (?, ?, ?)"),
                     {QStringLiteral("A1"), QStringLiteral("SOAP"), 30.0});
    ASSERT_TRUE(
        SaveMapping(gMainConn, mappedRow(server, QStringLiteral("M"), true), 0, false).saved);
    MapRow missing = mappedRow(local, QStringLiteral("GONE"), false);
    // Names a database that this test does not create; the rest of the row is valid, so the
    // mapping itself is accepted.
    missing.database = inst.dbName(QStringLiteral("Missing"));
    ASSERT_TRUE(SaveMapping(gMainConn, missing, 0, false).saved);
    ASSERT_TRUE(
        SaveMapping(gMainConn, mappedRow(local, QStringLiteral("L"), false), 0, false).saved);

    frmmulticompanymargeforHO f;
    ASSERT_TRUE(show(f));
    f.cmdSync->click();
    // Three rows are mapped but two are listed, since the master is the source and not a target.
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);
    for (int i = 0; i < 2; ++i) f.LV1->topLevelItem(i)->setCheckState(0, Qt::Checked);
    f.Command5->click();
    EXPECT_EQ(CopyCount(local, QStringLiteral("Product")), 1);
    EXPECT_EQ(f.PB1->maximum(), 10);  // one master item
    ASSERT_FALSE(inst.prompts.told.isEmpty());
    // The closing message comes last even when one target has failed.
    EXPECT_EQ(inst.prompts.told.last(), QStringLiteral("Process Done !!"));
    // Only the short name is looked for, so the wording of the failure message stays free.
    bool namedFailure = false;
    for (const QString& t : inst.prompts.told) namedFailure |= t.contains(QStringLiteral("GONE"));
    EXPECT_TRUE(namedFailure);
}

TEST_F(HeadOfficeScreens, ReportsShowTheMappedDatabases) {
    server.execCount(QStringLiteral("INSERT INTO Product (ICode, IName, IGroup) VALUES (?, ?, ?)"),
                     {QStringLiteral("A"), QStringLiteral("SOAP"), QStringLiteral("ABX")});
    server.execCount(QStringLiteral("INSERT INTO Sale (Vdate, Bamt) VALUES (?, ?)"),
                     {SqlDateParam(QDate(2024, 4, 5)), 1000.0});
    local.execCount(QStringLiteral("INSERT INTO Sale (Vdate, Bamt) VALUES (?, ?)"),
                    {SqlDateParam(QDate(2024, 4, 15)), 200.0});
    ASSERT_TRUE(
        SaveMapping(gMainConn, mappedRow(server, QStringLiteral("S1"), true), 0, false).saved);
    ASSERT_TRUE(
        SaveMapping(gMainConn, mappedRow(local, QStringLiteral("S2"), false), 0, false).saved);
    const bool serverFirst = server.recordedName().toLower() < local.recordedName().toLower();
    // The monthly report takes its twelve months from these globals, so they are set before its
    // form is shown.
    gFinYearFrom = QDate(2024, 4, 1);
    gFinYearUpto = QDate(2025, 3, 31);

    {
        frmMulticompanystockreport f;
        ASSERT_TRUE(show(f));
        EXPECT_TRUE(LayoutProblems(&f).isEmpty())
            << LayoutProblems(&f).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(f.OpName->isChecked());
        f.OpCategory->setChecked(true);
        // The apostrophe has to reach the query as plain data. No group starts with this text, so
        // an empty report and not an error is expected.
        fill(f.txtFilter, QStringLiteral("O'B"));
        f.Show();
        // Show() may return while the report is still being gathered, so the grid is read only
        // once running() is false.
        ASSERT_TRUE(waitUntil([&] { return !f.running(); }));
        EXPECT_EQ(f.grid().rowCount(), 2);  // the TOTAL row alone, no error
        EXPECT_EQ(f.grid().text(1, 2), QStringLiteral("TOTAL"));
        // Lower case finds the group ABX, which gives three rows: heading, item and TOTAL.
        fill(f.txtFilter, QStringLiteral("ab"));
        f.Show();
        ASSERT_TRUE(waitUntil([&] { return !f.running(); }));
        ASSERT_EQ(f.grid().rowCount(), 3);
        EXPECT_EQ(f.grid().text(1, 1), QStringLiteral("A"));
        EXPECT_EQ(f.grid().text(1, 9), serverFirst ? QStringLiteral("S1") : QStringLiteral("S2"));
        // Starts at row 0 so that the headings are searched for the password as well.
        for (int r = 0; r < f.grid().rowCount(); ++r)
            for (int c = 0; c < f.grid().colCount(); ++c)
                EXPECT_FALSE(f.grid().text(r, c).contains(QStringLiteral("pw9")));
    }
    {
        frmmultiCompanyMonthlySale f;
        ASSERT_TRUE(show(f));
        EXPECT_TRUE(LayoutProblems(&f).isEmpty())
            << LayoutProblems(&f).join(QLatin1Char('\n')).toStdString();
        f.Show();
        ASSERT_TRUE(waitUntil([&] { return !f.running(); }));
        // Heading, twelve months and TOTAL make 14 rows, with months that have no bills included.
        ASSERT_EQ(f.grid().rowCount(), 14);
        EXPECT_EQ(f.grid().text(1, 1), QStringLiteral("April"));
        // 1000 from one database and 200 from the other. Adding both columns gives 1200 whichever
        // database got the first slot.
        EXPECT_EQ(f.grid().text(13, 3).toDouble() + f.grid().text(13, 4).toDouble(), 1200.0);
    }
    {
        frmmultiCompanyDatewiseSalePurchase f;
        ASSERT_TRUE(show(f));
        EXPECT_TRUE(LayoutProblems(&f).isEmpty())
            << LayoutProblems(&f).join(QLatin1Char('\n')).toStdString();
        f.Option1->setChecked(true);
        fill(f.txtFrom, QStringLiteral("01/04/2024"));
        fill(f.txtUpto, QStringLiteral("30/04/2024"));
        f.Show();
        ASSERT_TRUE(waitUntil([&] { return !f.running(); }));
        // Heading, 5 April, 15 April and TOTAL: days without a bill get no row.
        ASSERT_EQ(f.grid().rowCount(), 4);
        // The two bills lie in different databases, yet the rows come in date order.
        EXPECT_EQ(f.grid().text(1, 1), QStringLiteral("05-Apr-2024"));
        EXPECT_EQ(f.grid().text(2, 2), QStringLiteral("2024"));
    }
}

}  // namespace
