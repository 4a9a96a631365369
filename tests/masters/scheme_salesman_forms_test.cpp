/*
 * Drives the salesman, commission and scheme screens the way a user would and checks the boxes,
 * the prompts and the rows left in the company store. The fixture points the application's globals
 * at a fresh installation before each test, and the forms read those globals. Forms fill their
 * lists when they are constructed, so rows are inserted first, and rows added later need a refresh
 * or loadScheme. Prompts never wait for a user: inst.prompts records what was told and asked and
 * replies from answers, which must be set before the click that asks.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "layout_check.h"
#include "masters/frmSaleMan.h"
#include "masters/frmSalesMancommission.h"
#include "masters/frmScheme.h"
#include "masters/item_schemes.h"
#include "masters/item_stock_card.h"
#include "printing/report_stream.h"
#include "schema/schema_engine.h"
#include "ui/form_manager_ui.h"
#include "test_env.h"

namespace {

// The helpers write rows with SQL rather than through the masters, so a test can set up states
// that the save functions would refuse or change.
struct SchemeSalesmanForms : ::testing::Test {
    TestInstallation inst;
    // These are process-wide globals, so each test has to set them again; gEntryMode is cleared
    // because an earlier test may have left it at EDIT. Only the company store is opened here, and
    // the card test opens the main store for itself.
    void SetUp() override {
        gAppFolder = inst.folder();
        gInstDir = QStringLiteral("A24001");
        gEntryMode.clear();
        gCompanyConn = OpenScratchStore(inst, QStringLiteral("Company"), kCompanyConnName, schema::Store::Company);
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        return gCompanyConn.scalar(sql, params).toInt();
    }
    void sql(const QString& text, const QVariantList& params = {}) {
        gCompanyConn.exec(text, params);
    }
    // Adds one Product row and a Batch row for each batch name. The fixed rate of 12.5 appears as
    // "12.50" in the item list, and an empty batch list gives an item without batches.
    void addItem(const QString& code, const QString& name, const QStringList& batches,
                 const QString& group = QString(), const QString& company = QString()) {
        sql(QStringLiteral("INSERT INTO Product (ICode, IName, IGroup, Company, SRate) "
                           "VALUES (?, ?, ?, ?, 12.5)"),
            {code, name, group, company});
        for (const QString& b : batches)
            sql(QStringLiteral("INSERT INTO Batch (ICode, IName, Bhno) VALUES (?, ?, ?)"),
                {code, name, b});
    }
    // Phone is stored empty and Mobile as 98450, which the card test finds again as ", 98450".
    // Without a barCode argument the salesman has no card yet.
    void addSalesman(const QString& code, const QString& name, double commission,
                     const QString& barCode = QString()) {
        sql(QStringLiteral("INSERT INTO SMan (SCode, SName, Commission, BarCode, Phone, Mobile) "
                           "VALUES (?, ?, ?, ?, '', '98450')"),
            {code, name, commission, barCode});
    }
};

using form_keys::key;
using form_keys::leave;

// Returns null when no row matches the whole text, and the callers use the result unchecked, so
// ask only for rows that are sure to be listed.
QTreeWidgetItem* rowOf(QTreeWidget* list, const QString& text, int column = 0) {
    const auto found = list->findItems(text, Qt::MatchExactly, column);
    return found.isEmpty() ? nullptr : found.first();
}

}  // namespace

// --- Salesman master ------------------------------------------------------------

TEST_F(SchemeSalesmanForms, SalesmanNewProposesCodeAndCardAndRefusesBadEntries) {
    frmSaleMan f;
    EXPECT_EQ(f.windowTitle(), "Sales Man Entry");
    EXPECT_FALSE(f.cmdSave->isEnabled());
    f.cmdnew->click();
    EXPECT_EQ(gEntryMode, "NEW");
    EXPECT_FALSE(f.cmdnew->isEnabled());
    EXPECT_TRUE(f.cmdSave->isEnabled());

    f.txtName->setText(QStringLiteral("ramesh"));
    // setText alone does not count as leaving the box. Leaving it is what turns the name to
    // capitals and proposes the code and the card barcode.
    leave(f.txtName);
    EXPECT_EQ(f.txtName->text(), "RAMESH");
    EXPECT_EQ(f.txtCode->text(), "RAM001");
    EXPECT_EQ(f.pendingBarCode(), "RAM001");

    // Each row spoils one field and leaves the others good, so the message told belongs to that
    // field alone.
    struct Case {
        QString name, code, commission, told;
    } refusals[] = {
        {QString(), QStringLiteral("RAM001"), QStringLiteral("1"), "Invalid Item Name "},
        {QStringLiteral("RAMESH"), QString(), QStringLiteral("1"), "Invalid Item Code"},
        {QStringLiteral("RAMESH"), QStringLiteral("RAM001"), QStringLiteral("100.5"),
         "Invalid Commission Amount !!"},
    };
    for (const Case& c : refusals) {
        f.txtName->setText(c.name);
        f.txtCode->setText(c.code);
        f.txtcommission->setText(c.commission);
        f.cmdSave->click();
        EXPECT_EQ(inst.prompts.told.last(), c.told);
    }
    // One count after the loop covers all three refusals, since none of them may have written a
    // row.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SMan")), 0);

    f.txtName->setText(QStringLiteral("RAMESH"));
    f.txtCode->setText(QStringLiteral("RAM001"));
    // 100 is the highest commission accepted. The proposed card barcode has outlasted the refused
    // saves and is stored with this one.
    f.txtcommission->setText(QStringLiteral("100"));
    f.txtTarget->setText(QStringLiteral("5000"));
    f.cmdSave->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SMan WHERE SCode = 'RAM001' AND "
                                   "BarCode = 'RAM001' AND Commission = 100 AND Target = 5000")),
              1);
    // A successful save empties the boxes and returns the buttons to their starting state, so
    // another entry has to begin with New.
    EXPECT_TRUE(f.txtName->text().isEmpty());
    EXPECT_TRUE(f.cmdnew->isEnabled());
    EXPECT_FALSE(f.cmdSave->isEnabled());
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(7), "RAM001");
    EXPECT_EQ(f.LV1->headerItem()->text(6), "Traget");

    // A code typed again in a new entry is pointed out, and the save refuses it.
    f.cmdnew->click();
    // New also drops the card barcode proposed for the entry before, otherwise the next salesman
    // could be saved with it.
    EXPECT_TRUE(f.pendingBarCode().isEmpty());
    f.txtCode->setText(QStringLiteral("ram001"));
    // Leaving the box only warns. The typed code stays, so the save has to check it again and
    // refuse with the name of the holder.
    leave(f.txtCode);
    EXPECT_EQ(inst.prompts.told.last(), "Code Already Exist !!");
    f.txtName->setText(QStringLiteral("RAJU"));
    f.cmdSave->click();
    EXPECT_EQ(inst.prompts.told.last(), "Salesman RAM001 (RAMESH) already has this code.");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SMan")), 1);

    // Edit loads the selected salesman and saves him under his code.
    f.cmdRefresh->click();
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    f.cmdEdit->click();
    EXPECT_EQ(gEntryMode, "EDIT");
    EXPECT_EQ(f.txtName->text(), "RAMESH");
    EXPECT_EQ(f.txtcommission->text(), "100");
    // The code is locked while editing because it identifies the salesman on bill lines; only his
    // other data can change.
    EXPECT_TRUE(f.txtCode->isReadOnly());
    f.txtName->setText(QStringLiteral("RAMESH K"));
    f.txtcommission->setText(QStringLiteral("2"));
    f.cmdSave->click();
    // Still one row: the edit changed the stored salesman, and his barcode was kept although
    // nobody typed it.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SMan")), 1);
    EXPECT_EQ(NullText(gCompanyConn.scalar(QStringLiteral("SELECT SName FROM SMan"))), "RAMESH K");
    EXPECT_EQ(NullText(gCompanyConn.scalar(QStringLiteral("SELECT BarCode FROM SMan"))), "RAM001");
    EXPECT_EQ(gCompanyConn.scalar(QStringLiteral("SELECT Commission FROM SMan")).toDouble(), 2);

    // Esc with something typed asks; Yes clears the boxes.
    f.LV1->setCurrentItem(f.LV1->topLevelItem(0));
    f.cmdEdit->click();
    // Sends real key events, which mark the text as typed by the user; setText would only change
    // what the box holds.
    QTest::keyClicks(f.txtName, QStringLiteral(" KUMAR"));
    inst.prompts.answers = {Answer::Yes};
    key(&f, Qt::Key_Escape);
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to Cancel This Entry  ?");
    EXPECT_TRUE(f.txtName->text().isEmpty());
}

TEST_F(SchemeSalesmanForms, SalesmanDeleteKeepsOneOnABillLine) {
    addSalesman(QStringLiteral("AJA001"), QStringLiteral("AJAY"), 0);
    addSalesman(QStringLiteral("BAL001"), QStringLiteral("BALU"), 0);
    // Rec_Type and SMan are enough for the line to count as a use of the salesman; no Sale row is
    // needed.
    sql(QStringLiteral("INSERT INTO Sld (Billno, SMan, Rec_Type) VALUES ('1', 'AJA001', 'S')"));
    frmSaleMan f;
    ASSERT_EQ(f.LV1->topLevelItemCount(), 2);

    f.LV1->setCurrentItem(rowOf(f.LV1, QStringLiteral("AJA001")));
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.told.last(),
              "Transaction  exist in this Sales Man !! Can't Delete\nUsed by bill 1.");
    // The check for bill lines comes before the question, so the user is not asked to confirm a
    // delete that cannot happen.
    EXPECT_TRUE(inst.prompts.asked.isEmpty());

    f.LV1->setCurrentItem(rowOf(f.LV1, QStringLiteral("BAL001")));
    inst.prompts.answers = {Answer::No};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(),
              "Sales Man Code: BAL001\nSales Man Name: BALU\n"
              "Are you sure you want to Delete this Code ?");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SMan")), 2);
    inst.prompts.answers = {Answer::Yes};
    // The row is not selected again: after the No it is still the current one, and this second
    // click asks about the same salesman.
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.told.last(), "Sales Man deleted.");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SMan WHERE SCode = 'BAL001'")), 0);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);

    // Bill lines and salesmen are removed behind the form's back, so the refresh has to empty the
    // list before Delete can find nothing to work on.
    sql(QStringLiteral("DELETE FROM Sld"));
    sql(QStringLiteral("DELETE FROM SMan"));
    f.cmdRefresh->click();
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.told.last(), "No Sales Man to delete.");
}

TEST_F(SchemeSalesmanForms, SalesmanCardIsWrittenWithTheParameterHeadingAndShown) {
    // The heading on the card comes from the parameters, which are kept per installation in the
    // main store, so they are saved under gInstDir before the form is used.
    gMainConn = OpenScratchStore(inst, QStringLiteral("Main"), kMainConnName, schema::Store::Main);
    Parameters p = LoadParameters(gMainConn, gInstDir);
    p.BarLebal = QStringLiteral("MY SHOP");
    SaveParameters(gMainConn, gInstDir, p);
    addSalesman(QStringLiteral("X01"), QStringLiteral("RAMESH"), 0);

    QString shown;
    // The hook takes the place of a real viewer and records the path. It holds a reference to the
    // local variable shown, so it is removed right after the click.
    SetViewerHook([&shown](const QString& path) { shown = path; });
    frmSaleMan f;
    f.cmdCard->click();
    SetViewerHook({});
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
    // The path shown must be the file read below, so the user sees the same card that goes to the
    // printer.
    EXPECT_EQ(shown, DevTxtPath());
    // Without a card barcode one is proposed from the name and stored.
    EXPECT_EQ(f.pendingBarCode(), "RAM001");
    EXPECT_EQ(NullText(gCompanyConn.scalar(QStringLiteral("SELECT BarCode FROM SMan"))), "RAM001");
    QFile dev(DevTxtPath());
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    // The two address lines are written even though they are empty, so the card has the same
    // commands for every salesman.
    EXPECT_EQ(dev.readAll(), QByteArray("ON,D\r\nQ304,1\r\nq405\r\nS2\r\nD7\r\nZT\r\nJF\r\nN\r\n"
                                        "A18,6,0,4,2,2,N,\"MY SHOP\"\r\n"
                                        "B13,107,0,1,2,0,59,B,\"RAM001\"\r\n"
                                        "A13,70,0,1,2,2,N,\"RAMESH\"\r\n"
                                        "A17,197,0,2,1,1,N,\"\"\r\n"
                                        "A17,224,0,2,1,1,N,\"\"\r\n"
                                        "A18,249,0,2,1,1,N,\", 98450\"\r\n"
                                        "P1\r\nN\r\n"));
    dev.close();

    // The card is in the 8-bit code page of raw print files, not UTF-8.
    sql(QStringLiteral("UPDATE SMan SET SName = ?"), {QString::fromUtf8("JOS\u00c9")});
    // The card is written directly this time, by barcode and with the heading and quote character
    // passed in, so the viewer plays no part.
    f.ZebraSMan(QStringLiteral("RAM001"), QStringLiteral("MY SHOP"), QStringLiteral("\""));
    ASSERT_TRUE(dev.open(QIODevice::ReadOnly));
    // É is the single byte C9 in that code page, while UTF-8 would write the two bytes C3 89.
    EXPECT_TRUE(dev.readAll().contains("A13,70,0,1,2,2,N,\"JOS\xC9\"\r\n"));
}

// --- Commission report ----------------------------------------------------------

TEST_F(SchemeSalesmanForms, CommissionGridRowsAndBoldTotal) {
    const QDate day(2026, 3, 5);
    addSalesman(QStringLiteral("S2"), QStringLiteral("SUNIL"), 3);
    addSalesman(QStringLiteral("S1"), QStringLiteral("ANIL"), 1.5);
    sql(QStringLiteral("INSERT INTO Sale (Billno, SMan, DiscRate) VALUES ('B1', 'S1', 10)"));
    // Quantity is always 2, so Rate is half of the total. A null icomm means the line has no
    // percent of its own.
    auto line = [&](const QString& bill, QDate d, const QString& sman, double total, double disc,
                    QVariant icomm, double scomm) {
        sql(QStringLiteral(
                "INSERT INTO Sld (Billno, Vdate, SMan, Iname, Qnty, Rate, Total, Disc, "
                "ICOMM, SCOMM, Rec_Type, COUNTERNO) VALUES (?, ?, ?, 'SOAP', 2, ?, ?, ?, ?, ?, "
                "'S', 'B')"),
            {bill, SqlDateParam(d), sman, total / 2, total, disc, icomm, scomm});
    };
    // 1000 less the line's 5 % is 950, and less the bill's 10 % is 855. At ANIL's 1.5 % that earns
    // 12.825.
    line(QStringLiteral("B1"), day, QStringLiteral("S1"), 1000, 5, QVariant(), 0);  // net 855
    line(QStringLiteral("B2"), day, QStringLiteral("S2"), 500, 0, 2.0, 10);
    line(QStringLiteral("B3"), day, QStringLiteral("S2"), 200, 0, QVariant(), 0);
    // Dated one day later, so it must stay out of the totals for the single day shown.
    line(QStringLiteral("B4"), day.addDays(1), QStringLiteral("S2"), 900, 0, QVariant(), 0);

    frmSalesMancommission f;
    EXPECT_EQ(f.windowTitle(), "Salesman commission");
    EXPECT_EQ(f.txtFrom->date(), std::optional<QDate>(QDate::currentDate()));
    // S2 was inserted first, yet S1 leads the list and is preselected, so the codes are sorted.
    ASSERT_EQ(f.txtSMan->count(), 2);
    EXPECT_EQ(f.txtSMan->itemText(0), "S1");
    EXPECT_EQ(f.txtSMan->currentText(), "S1");

    f.txtFrom->setDate(day);
    f.txtUpto->setDate(day);
    f.cmdShow->click();
    ASSERT_EQ(f.MSGrid->columnCount(), 12);
    EXPECT_TRUE(f.MSGrid->isColumnHidden(0));
    // One line for S1 and the total row below it.
    ASSERT_EQ(f.MSGrid->rowCount(), 2);
    // Reads the grid as it is at the time of the call, so it can be used again after each Show.
    auto cell = [&f](int r, int c) { return f.MSGrid->item(r, c)->text(); };
    EXPECT_EQ(cell(0, 1), "B1");
    EXPECT_EQ(cell(0, 2), "05-Mar-2026");
    EXPECT_EQ(cell(0, 5), "500.00");
    EXPECT_EQ(cell(0, 6), "855.00");
    EXPECT_EQ(cell(0, 7), "1.5");
    EXPECT_EQ(cell(0, 8), "12.825");
    EXPECT_EQ(cell(0, 11), "ANIL");

    // Every salesman: a line without its own percent takes its own salesman's.
    f.txtSMan->setEditText(QString());
    f.cmdShow->click();
    // Three lines and the total. B2 and B3 have no Sale row, so a line without a bill header is
    // still listed and loses no bill discount.
    ASSERT_EQ(f.MSGrid->rowCount(), 4);
    EXPECT_EQ(cell(0, 7), "1.5");
    EXPECT_EQ(cell(1, 1), "B2");
    EXPECT_EQ(cell(1, 8), "10");
    // B2 earns 2 % of 500, which is 10, and a fixed amount of 10; column 10 adds the two.
    EXPECT_EQ(cell(1, 9), "10");
    EXPECT_EQ(cell(1, 10), "20");
    EXPECT_EQ(cell(2, 7), "3");
    EXPECT_EQ(cell(2, 8), "6");
    // Quantity is 3 × 2, net is 855 + 500 + 200 and the percents are simply added up. The sums run
    // on unrounded values: 12.825 + 10 + 6 is 28.825, shown as 28.83, and with the fixed 10 it is
    // 38.825, shown as 38.83.
    const QStringList total = {QString(), QString(), QString(), "Total", "6.00",  QString(),
                               "1555.00", "6.50",    "28.83",   "10.00", "38.83", QString()};
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(cell(3, c), total[c]) << c;
        EXPECT_TRUE(f.MSGrid->item(3, c)->font().bold()) << c;
        EXPECT_EQ(f.MSGrid->item(3, c)->background().color(), QColor(255, 50, 250)) << c;
    }
    // Three lines leave the bar at 3 of 4, so the maximum is one more than the number of lines.
    EXPECT_EQ(f.PB1->maximum(), 4);
    EXPECT_EQ(f.PB1->value(), 3);

    // A period without lines: the total row of zeros alone.
    f.txtFrom->setDate(day.addDays(10));
    f.txtUpto->setDate(day.addDays(10));
    f.cmdShow->click();
    ASSERT_EQ(f.MSGrid->rowCount(), 1);
    EXPECT_EQ(cell(0, 3), "Total");
    EXPECT_EQ(cell(0, 10), "0.00");
}

// --- Scheme master --------------------------------------------------------------

TEST_F(SchemeSalesmanForms, SchemeItemListFilter) {
    addItem(QStringLiteral("I1"), QStringLiteral("WASH SHAMPOO"), {});
    addItem(QStringLiteral("I2"), QStringLiteral("SOAP"), {}, QStringLiteral("SHOES"));
    addItem(QStringLiteral("I3"), QStringLiteral("BRUSH"), {}, QString(), QStringLiteral("SHARP"));
    // COMB is the counterexample: its group ASH contains "sh", but not at the start.
    addItem(QStringLiteral("I4"), QStringLiteral("COMB"), {}, QStringLiteral("ASH"));
    frmScheme f;
    EXPECT_EQ(f.windowTitle(), "Scheme Entry");
    EXPECT_EQ(f.mode(), "NEW");
    ASSERT_EQ(f.ListofItem->topLevelItemCount(), 4);
    EXPECT_EQ(f.ListofItem->topLevelItem(0)->text(1), "BRUSH");
    EXPECT_EQ(f.ListofItem->topLevelItem(0)->text(5), "12.50");
    // isVisibleTo tells whether the list would appear if the form were shown. The form is never
    // shown here, so isVisible would be false in any case.
    EXPECT_FALSE(f.ListofItem->isVisibleTo(&f));

    f.txtfilter->setText(QStringLiteral("sh"));
    QStringList names;
    for (int i = 0; i < f.ListofItem->topLevelItemCount(); ++i)
        names << f.ListofItem->topLevelItem(i)->text(1);
    // The case of the filter does not matter. WASH SHAMPOO matches inside its name and SOAP
    // through its group SHOES, while BRUSH fits by its name as well as its company SHARP. The
    // result stays sorted by name.
    EXPECT_EQ(names, (QStringList{"BRUSH", "SOAP", "WASH SHAMPOO"}));

    // F4 calls the list up, Esc puts it away; "Select all" ticks every row.
    key(f.txtfilter, Qt::Key_F4);
    EXPECT_TRUE(f.ListofItem->isVisibleTo(&f));
    key(f.txtfilter, Qt::Key_Escape);
    EXPECT_FALSE(f.ListofItem->isVisibleTo(&f));
    f.chkall->click();
    for (int i = 0; i < f.ListofItem->topLevelItemCount(); ++i)
        EXPECT_EQ(f.ListofItem->topLevelItem(i)->checkState(0), Qt::Checked);

    // F10 in the filter box opens the item master through the form manager.
    QStringList opened;
    // The observer records each form that is opened. It refers to the local list opened, so it is
    // removed before the test ends, and the product form is closed so that it does not stay open
    // into the next test.
    FormManager::instance().setObserver(
        [&opened](const FormOpening& o, QWidget*, bool) { opened << o.form; });
    key(f.txtfilter, Qt::Key_F10);
    FormManager::instance().setObserver(nullptr);
    FormManager::instance().close(QStringLiteral("frmProduct"));
    EXPECT_EQ(opened, (QStringList{"frmProduct"}));
}

TEST_F(SchemeSalesmanForms, SchemeEntrySaveWritesChosenItemOnceAndTouchesNothingElse) {
    addItem(QStringLiteral("I1"), QStringLiteral("SOAP"),
            {QStringLiteral("B1"), QStringLiteral("B2")});
    const QDate today = QDate::currentDate();
    SchemeEntry e;
    e.icode = QStringLiteral("I1");
    e.iname = QStringLiteral("SOAP");
    e.bhno = QStringLiteral("B1");
    e.terms.from = today;
    e.terms.upto = today;
    e.terms.onQty = 10;
    e.terms.sQty = 1;
    e.ticked = {{QStringLiteral("I1"), QStringLiteral("SOAP")}};  // also ticked: written once
    // I1 is both the chosen item and a ticked one, and must not lead to two rows for the same
    // batch.
    EXPECT_TRUE(SaveSchemeEntry(gCompanyConn, e).refusal.isEmpty());
    e.bhno = QStringLiteral("B2");
    e.terms.sQty = 3;
    e.ticked.clear();
    // Another batch of the same item is a scheme of its own, so this adds a row.
    EXPECT_TRUE(SaveSchemeEntry(gCompanyConn, e).refusal.isEmpty());
    e.terms.sQty = 2;
    EXPECT_TRUE(SaveSchemeEntry(gCompanyConn, e).refusal.isEmpty());  // updates B2
    // Item and batch together identify a scheme: three saves leave two rows, with B1 still at 1
    // and B2 changed from 3 to 2.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Scheme")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Scheme WHERE Bhno = 'B1' AND SQty = 1")),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Scheme WHERE Bhno = 'B2' AND SQty = 2")),
              1);

    EXPECT_EQ(ItemBatchNumbers(gCompanyConn, QStringLiteral("I1")), (QStringList{"B1", "B2"}));
    // The name is found whatever its case.
    EXPECT_EQ(ItemCodeByName(gCompanyConn, QStringLiteral("soap")), "I1");
}

TEST_F(SchemeSalesmanForms, SchemeSaveRefusalsWriteNothing) {
    addItem(QStringLiteral("I1"), QStringLiteral("SOAP"), {QStringLiteral("B1")});
    addItem(QStringLiteral("I2"), QStringLiteral("OIL"), {QStringLiteral("B2")});
    frmScheme f;
    const QDate today = QDate::currentDate();
    // Leaving the name box looks up the code and the item's batches, so the batch is typed after
    // that.
    auto choose = [&f](const QString& name, const QString& batch) {
        f.txtIName->setEditText(name);
        leave(f.txtIName->lineEdit());
        f.txtBHNo->setEditText(batch);
    };

    // The first row has a start after its end, the second a quantity of 0. The item and batch are
    // valid in both, so nothing else can be the cause.
    struct Case {
        QDate from, upto;
        QString onQty, onQty1, told;
    } cases[] = {
        {today.addDays(1), today, QStringLiteral("10"), QStringLiteral("20"), "INVALID DATE !!"},
        {today, today, QStringLiteral("0"), QString(), "Invalid Scheme "},
    };
    // Every box is filled again for each case, so no case depends on what a refused save left
    // behind.
    for (const Case& c : cases) {
        choose(QStringLiteral("SOAP"), QStringLiteral("B1"));
        f.aFrom->setDate(c.from);
        f.aUpto->setDate(c.upto);
        f.txtOnQty->setText(c.onQty);
        f.txtOnQty1->setText(c.onQty1);
        f.cmdSave->click();
        EXPECT_EQ(inst.prompts.told.last(), c.told);
    }

    // A batch the item does not have.
    f.aFrom->setDate(today);
    f.txtOnQty->setText(QStringLiteral("10"));
    // B9 is not among the batches of SOAP; the dates and the quantity are valid again by now.
    choose(QStringLiteral("SOAP"), QStringLiteral("B9"));
    f.cmdSave->click();
    EXPECT_EQ(inst.prompts.told.last(), "INVALID BATCH !!");

    // Two items ticked without "On All Batch": the batch box serves the first
    // only, the second is refused, and neither is written.
    choose(QString(), QStringLiteral("B1"));
    // With the name and code boxes empty, only the ticked items are left to save.
    f.txtICode->clear();
    rowOf(f.ListofItem, QStringLiteral("I1"))->setCheckState(0, Qt::Checked);
    rowOf(f.ListofItem, QStringLiteral("I2"))->setCheckState(0, Qt::Checked);
    // B1 from the box is right for I1, but I2 has only B2. The first item is valid, so nothing may
    // be written until every item has been checked.
    f.cmdSave->click();
    EXPECT_EQ(inst.prompts.told.last(), "INVALID BATCH !!");

    // A ticked item removed from the item master meanwhile.
    rowOf(f.ListofItem, QStringLiteral("I2"))->setCheckState(0, Qt::Unchecked);
    sql(QStringLiteral("DELETE FROM Product WHERE ICode = 'I1'"));
    // With all batches chosen, the batch box can no longer cause the refusal. The item list was
    // filled before the delete, so I1 can still be ticked and the save has to look it up again.
    f.ChkOnBatch->setChecked(true);
    f.cmdSave->click();
    EXPECT_EQ(inst.prompts.told.last(), "Invalid Product Selected!!");
    // The code of the refused item is put in the box, which shows the user which of the ticked
    // items is gone.
    EXPECT_EQ(f.txtICode->text(), "I1");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Scheme")), 0);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
}

TEST_F(SchemeSalesmanForms, SchemeSaveByNameTickedAllBatchesAndEdit) {
    addItem(QStringLiteral("I1"), QStringLiteral("SOAP"),
            {QStringLiteral("B1"), QStringLiteral("B2")});
    addItem(QStringLiteral("I2"), QStringLiteral("OIL"),
            {QStringLiteral("O1"), QStringLiteral("O2")});
    addItem(QStringLiteral("I3"), QStringLiteral("TEA"), {QStringLiteral("T1")});
    frmScheme f;
    // Today lies inside the period, so the scheme is in force when ApplyScheme is called below.
    const QDate from = QDate::currentDate().addDays(-1);
    const QDate upto = QDate::currentDate().addDays(9);

    // Chosen by name: the code and the item's batches come with it.
    f.txtIName->setEditText(QStringLiteral("SOAP"));
    leave(f.txtIName->lineEdit());
    EXPECT_EQ(f.txtICode->text(), "I1");
    ASSERT_EQ(f.ListofBatch->count(), 2);
    // A prefix calls up the batch list at its first match; a whole batch does not.
    f.txtBHNo->lineEdit()->setText(QString());
    // QLineEdit sends textEdited only for input by the user, not for setText, so the signal is
    // raised by hand and carries the prefix itself.
    emit f.txtBHNo->lineEdit()->textEdited(QStringLiteral("B"));
    EXPECT_TRUE(f.ListofBatch->isVisibleTo(&f));
    EXPECT_EQ(f.ListofBatch->currentRow(), 0);
    f.ListofBatch->setCurrentRow(1);
    // Return takes the highlighted batch into the box and puts the list away.
    key(f.ListofBatch, Qt::Key_Return);
    EXPECT_EQ(f.txtBHNo->currentText(), "B2");
    EXPECT_FALSE(f.ListofBatch->isVisibleTo(&f));
    emit f.txtBHNo->lineEdit()->textEdited(QStringLiteral("B2"));
    EXPECT_FALSE(f.ListofBatch->isVisibleTo(&f));

    f.aFrom->setDate(from);
    f.aUpto->setDate(upto);
    f.txtOnQty->setText(QStringLiteral("10"));
    f.txtSQty->setText(QStringLiteral("2"));
    f.txtOnQty1->setText(QStringLiteral("20"));
    f.txtDisc->setText(QStringLiteral("5"));
    f.cmdSave->click();
    ASSERT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Scheme")), 1);
    const auto soap = FindItemScheme(gCompanyConn, QStringLiteral("I1"));
    ASSERT_TRUE(soap.has_value());
    EXPECT_EQ(soap->bhno, "B2");
    EXPECT_EQ(soap->terms.upto, upto);
    // 25 holds two full lots of 10, each giving 2 free, so 4 are free. It also reaches the 20 from
    // which the 5 % discount applies.
    const SchemeEffect e = ApplyScheme(soap->terms, QDate::currentDate(), 25);
    EXPECT_DOUBLE_EQ(e.freeQty, 4);
    EXPECT_DOUBLE_EQ(e.discPercent, 5);
    // After the save: boxes emptied, dates kept, one row in the list.
    EXPECT_TRUE(f.txtIName->currentText().isEmpty());
    EXPECT_TRUE(f.txtOnQty->text().isEmpty());
    // The dates are kept so that a series of schemes for one period can be entered without typing
    // them again.
    EXPECT_EQ(f.aUpto->date(), upto);
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(8), "B2");

    // Two items ticked with "On All Batch": one row per batch of each.
    rowOf(f.ListofItem, QStringLiteral("I1"))->setCheckState(0, Qt::Checked);
    rowOf(f.ListofItem, QStringLiteral("I2"))->setCheckState(0, Qt::Checked);
    f.ChkOnBatch->setChecked(true);
    // The batch box has no say when every batch is taken, so it is switched off.
    EXPECT_FALSE(f.txtBHNo->isEnabled());
    f.txtOnQty->setText(QStringLiteral("6"));
    f.txtSQty->setText(QStringLiteral("1"));
    f.cmdSave->click();
    // B1 and B2 of I1 and O1 and O2 of I2. The total is also 4 and not 5, because the scheme saved
    // earlier for B2 was overwritten and went from a quantity of 10 to 6.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Scheme WHERE OnQty = 6")), 4);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Scheme")), 4);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 4);

    // Edit rewrites the scheme of the item and batch in the boxes.
    f.LV1->setCurrentItem(rowOf(f.LV1, QStringLiteral("O2"), 8));
    f.cmdEdit->click();
    EXPECT_EQ(f.mode(), "EDIT");
    EXPECT_EQ(f.txtICode->text(), "I2");
    EXPECT_EQ(f.txtIName->currentText(), "OIL");
    EXPECT_EQ(f.txtOnQty->text(), "6");
    f.txtDisc->setText(QStringLiteral("7.5"));
    f.cmdSave->click();
    EXPECT_EQ(f.mode(), "NEW");
    // The first count shows that a single row changed, the second that it is the one picked for
    // editing.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Scheme WHERE Disc = 7.5")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Scheme WHERE Disc = 7.5 AND "
                                   "ICode = 'I2' AND Bhno = 'O2'")),
              1);
}

TEST_F(SchemeSalesmanForms, SchemeDeleteTickedAndExpired) {
    const QDate today = QDate::currentDate();
    // Inserts directly, because saving twice for one item and batch would change the first row,
    // and the expiry part below needs two of them.
    auto scheme = [&](const QString& code, const QString& name, const QString& batch, QDate upto) {
        sql(QStringLiteral("INSERT INTO Scheme (ICode, IName, Bhno, SFrom, SUpto, OnQty, SQty, "
                           "OnQty1, Disc) VALUES (?, ?, ?, ?, ?, 10, 1, 0, 0)"),
            {code, name, batch, SqlDateParam(today.addDays(-30)), SqlDateParam(upto)});
    };
    scheme(QStringLiteral("I1"), QStringLiteral("A ITEM"), QStringLiteral("B1"), today);
    scheme(QStringLiteral("I2"), QStringLiteral("B ITEM"), QStringLiteral("B2"), today);
    scheme(QStringLiteral("I3"), QStringLiteral("C ITEM"), QStringLiteral("B3"), today);
    frmScheme f;
    ASSERT_EQ(f.LV1->topLevelItemCount(), 3);
    f.LV1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    f.LV1->topLevelItem(1)->setCheckState(0, Qt::Checked);
    // The third row is current but not ticked. Delete goes by the ticks alone, so this row must
    // survive.
    f.LV1->setCurrentItem(f.LV1->topLevelItem(2));
    inst.prompts.answers = {Answer::No};
    f.cmdDelete->click();
    EXPECT_EQ(inst.prompts.asked.last(), "Do you want to delete this scheme  ");
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Scheme")), 3);
    EXPECT_EQ(f.LV1->topLevelItem(0)->checkState(0), Qt::Unchecked);  // refilled
    // The list was filled again after the No and lost its ticks, so they have to be set once more.
    f.LV1->topLevelItem(0)->setCheckState(0, Qt::Checked);
    f.LV1->topLevelItem(1)->setCheckState(0, Qt::Checked);
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(0), "I3");

    // One expired row takes every row of its item and batch with it.
    scheme(QStringLiteral("I3"), QStringLiteral("C ITEM"), QStringLiteral("B3"), today.addDays(-1));
    // I4 ends today and is kept: a scheme counts as expired only from the day after its last date.
    scheme(QStringLiteral("I4"), QStringLiteral("D ITEM"), QStringLiteral("B4"), today);
    // The two rows were inserted while the form was open, so its list is loaded again before the
    // click.
    f.loadScheme();
    inst.prompts.answers = {Answer::Yes};
    f.Command1->click();
    EXPECT_EQ(inst.prompts.asked.last(),
              "Do you want to delete all expried scheme :" + today.toString("dd/MM/yyyy"));
    // The I3 row that was still valid today went together with the expired one.
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(0), "I4");
}

// Look-ups that fail are told, not taken for "nothing found".
TEST_F(SchemeSalesmanForms, SchemeLookUpFailuresAreTold) {
    addItem(QStringLiteral("I1"), QStringLiteral("SOAP"), {QStringLiteral("B1")});
    frmScheme f;
    ASSERT_EQ(f.ListofItem->topLevelItemCount(), 1);
    // Pairs a table with the input that makes the form read it.
    struct Case {
        const char* table;
        std::function<void()> type;
    };
    const Case cases[] = {
        {"Product", [&] { f.txtfilter->setText(QStringLiteral("so")); }},
        {"Batch", [&] { emit f.txtBHNo->lineEdit()->textEdited(QStringLiteral("B")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const QString table = QString::fromLatin1(c.table);
        // Renaming the table makes the next query on it fail with a database error instead of
        // returning no rows.
        gCompanyConn.execDdl(QStringLiteral("ALTER TABLE %1 RENAME TO %1_gone").arg(table));
        inst.prompts.told.clear();
        c.type();
        // The name is put back before the checks, so a failed assertion cannot leave the table
        // missing.
        gCompanyConn.execDdl(QStringLiteral("ALTER TABLE %1_gone RENAME TO %1").arg(table));
        // Exactly one message: a failure must not pass in silence, nor be told twice for one
        // input.
        ASSERT_EQ(inst.prompts.told.size(), 1);
        EXPECT_TRUE(inst.prompts.told[0].startsWith("Error :"))
            << inst.prompts.told[0].toStdString();
    }
}

// The scheme's dates and quantities typed by keys: dates read as typed,
// numbers never stored cut short, anything else refused before a save.
TEST_F(SchemeSalesmanForms, SchemeDatesAndQuantitiesTypedByKeys) {
    using namespace form_keys;
    // Fixes today's date, which the form offers as the start of the period.
    ScopedClock clock(QDateTime(QDate(2026, 4, 15), QTime(10, 0)));
    addItem(QStringLiteral("I1"), QStringLiteral("SOAP"), {QStringLiteral("B1")});
    frmScheme f;
    // Keys reach a box only through an active window with the focus, so the test is skipped where
    // none can be had.
    SHOW_OR_SKIP(f);
    EXPECT_EQ(f.aFrom->text(), "15/04/2026");
    fill(f.txtIName->lineEdit(), QStringLiteral("SOAP"));
    press(Qt::Key_Tab);
    EXPECT_EQ(f.txtICode->text(), "I1");
    fill(f.txtBHNo->lineEdit(), QStringLiteral("B1"));

    // Enter walks From, Upto, the quantities and on to Save.
    fill(f.aFrom, QStringLiteral("1/4/26"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.aUpto);
    EXPECT_EQ(f.aFrom->text(), "01/04/2026");
    // Selects the date already in the box so that the typed one replaces it instead of being added
    // to it.
    press(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("30-4-2026"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.txtOnQty);
    // The second character is the letter O, not a zero. The box must refuse it and keep the focus,
    // rather than take the 1 in front of it.
    type(QStringLiteral("1O"));
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.told, QStringList{"Invalid Data"});
    EXPECT_EQ(focus(), f.txtOnQty);
    // Typing replaces the refused text without a Ctrl+A. The comma groups thousands, and the row
    // checked at the end holds 1000, not 1.
    type(QStringLiteral("1,000"));
    press(Qt::Key_Return);
    type(QStringLiteral("50"));
    press(Qt::Key_Return);
    type(QStringLiteral("12"));
    press(Qt::Key_Return);
    type(QStringLiteral("7.5"));
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f.cmdSave);

    // A date that is none stops the save before anything is written.
    f.aUpto->setText(QStringLiteral("31/02/2026"));
    inst.prompts.told.clear();
    f.cmdSave->click();
    EXPECT_EQ(inst.prompts.told, QStringList{"Invalid date in Upto: type it as dd/mm/yyyy"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Scheme")), 0);
    f.aUpto->setText(QStringLiteral("30/04/2026"));
    inst.prompts.told.clear();
    // The refused save kept all the other entries, so correcting the date is enough.
    f.cmdSave->click();
    EXPECT_TRUE(inst.prompts.told.isEmpty()) << inst.prompts.told.join('|').toStdString();
    const auto row = FindItemScheme(gCompanyConn, QStringLiteral("I1"));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->terms.from, QDate(2026, 4, 1));
    EXPECT_EQ(row->terms.upto, QDate(2026, 4, 30));
    EXPECT_DOUBLE_EQ(row->terms.onQty, 1000);
    EXPECT_DOUBLE_EQ(row->terms.sQty, 50);
    EXPECT_DOUBLE_EQ(row->terms.onQty1, 12);
    EXPECT_DOUBLE_EQ(row->terms.disc, 7.5);
}

// Escape asks only when something typed would be lost; with nothing typed
// the screen closes at once.
TEST_F(SchemeSalesmanForms, SchemeEscapeAsksBeforeDroppingWhatWasTyped) {
    using namespace form_keys;
    // Made with new because the screen deletes itself when it closes; alive turns null when that
    // happens.
    auto* f = new frmScheme;
    QPointer<frmScheme> alive(f);
    if (!show(*f)) {
        delete f;
        GTEST_SKIP() << "no active window on this platform";
    }
    into(f->txtOnQty);
    type(QStringLiteral("10"));
    // No leaves the typed text in place, and the screen stays open.
    inst.prompts.answers = {Answer::No};
    press(Qt::Key_Escape);
    ASSERT_TRUE(alive);
    EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to Cancel operation ?"});
    EXPECT_EQ(f->txtOnQty->text(), "10");
    inst.prompts.answers = {Answer::Yes};
    // Yes only empties the boxes; the screen is still there, so closing it takes another Escape.
    press(Qt::Key_Escape);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(f->txtOnQty->text().isEmpty());
    press(Qt::Key_Escape);
    // The deletion is posted as an event and no event loop is running here, so it has to be
    // delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Still two questions: the third Escape found nothing typed and closed without asking.
    EXPECT_EQ(inst.prompts.asked.size(), 2);
    EXPECT_FALSE(alive);
    // Does nothing when the screen is gone, and frees it when the check above has failed.
    delete alive.data();
}

TEST_F(SchemeSalesmanForms, SchemeFormFitsTheSmallScreen) {
    addItem(QStringLiteral("I1"), QStringLiteral("SOAP"), {QStringLiteral("B1")});
    frmScheme f;
    // Checked twice, because calling up the item list changes what is on the form and may cover or
    // push out other boxes.
    EXPECT_EQ(LayoutProblems(&f), QStringList());
    f.ShowItemList();
    EXPECT_EQ(LayoutProblems(&f), QStringList());
    // The name box has to be wide enough for about 40 characters in its own font, whatever size
    // that font has.
    EXPECT_GE(f.txtIName->width(), f.txtIName->fontMetrics().horizontalAdvance(QString(40, u'x')));
}
