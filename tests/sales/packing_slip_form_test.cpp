// The packing slip screen driven by keys, read back from the stored rows.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>

#include "ui/entry_boxes_ui.h"
#include "common/grid_export.h"
#include "ui/open_document_ui.h"
#include "form_keys.h"
#include "layout_check.h"
#include "packing_fixture.h"
#include "printing/printer.h"
#include "printing/report_stream.h"
#include "sales/frmPackingSlip.h"
#include "schema/staging_file.h"
#include "ui/form_manager_ui.h"
#include "xlsx_cells.h"

namespace {

using namespace form_keys;

// Adds to the seeded company what the screen needs to run unattended: a printer that records, a
// temp connection, the registered form and a hook that catches documents to be opened. The helpers
// drive the form through focus and keys, so the order of calls matters: each one leaves the cursor
// where the next expects it.
struct PackingSlipForm : PackingFixture {
    RecordingPrinter printer;
    // Declared after printer, so it is destroyed first and does not outlive the object it refers
    // to.
    std::optional<ScopedPrinter> recording{std::in_place, printer};
    // Paths handed to the open-document hook, in order; the export test reads its workbook from
    // here.
    QStringList opened;

    void SetUp() override {
        PackingFixture::SetUp();
        OpenTempConnection();
        RegisterPackingSlipForms();
        // The hook captures this fixture, so TearDown has to clear it before the fixture goes
        // away.
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
    }
    // Closes the form and lets pending events run while the temp connection is still open, then
    // drops the hook and the connection.
    void TearDown() override {
        FormManager::instance().close(QStringLiteral("frmPackingSlip"));
        QCoreApplication::processEvents();
        SetOpenDocumentHook(nullptr);
        gTempConn.close();
    }
    // Gives null when the manager returns no form or one of another class, so each test asserts
    // the result before using it.
    static frmPackingSlip* open() {
        return qobject_cast<frmPackingSlip*>(
            FormManager::instance().open(QStringLiteral("frmPackingSlip")));
    }
    QString lastTold() const {
        // An empty text when nothing was told makes a comparison fail cleanly instead of reading
        // the last item of an empty list.
        return inst.prompts.told.isEmpty() ? QString() : inst.prompts.told.last();
    }
    // A button pressed from the keyboard: the cursor onto it, then Enter.
    static void pressButton(QPushButton* b) {
        into(b);
        enterOnButton();
    }
    // Opens the unpacked lines and packs the first one by Enter.
    static void packFirst(frmPackingSlip* f) {
        pressButton(f->Command1);
        ASSERT_TRUE(f->LV2->isVisible());
        into(f->LV2);
        press(Qt::Key_Return);
    }
    // Account and box typed as the staff do.
    void typeSlip(frmPackingSlip* f) {
        into(f->txtACName);
        type(QStringLiteral("SAM"));
        ASSERT_TRUE(f->LVCustomer->isVisible());
        ASSERT_EQ(f->LVCustomer->topLevelItemCount(), 1);
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f->txtBox);
        fill(f->txtX, QStringLiteral("30"));
        fill(f->txtY, QStringLiteral("20"));
        fill(f->txtZ, QStringLiteral("15"));
        fill(f->txtWT, QStringLiteral("2.5"));
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f->txtAirwayBill);
        type(QStringLiteral("AWB123"));
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f->txtCOD);
        press(Qt::Key_Return);
        EXPECT_EQ(focus(), f->txtRefNo);
        type(QStringLiteral("2"));
    }
};

// Follows one slip through its life: a refused pack, two packs, save, reopening from the list,
// deletion of one row and deletion of the rest. Each stage works on the rows left by the one
// before, so steps cannot be reordered on their own.
TEST_F(PackingSlipForm, PackSaveListAndDeleteByKeys) {
    auto* f = open();
    ASSERT_TRUE(f);
    EXPECT_EQ(LayoutProblems(f, kSmallScreen), QStringList());
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Packing Slip"));
    // PSLIP is empty, so numbering starts at 1.
    EXPECT_EQ(f->txtPackingSlip->text(), QStringLiteral("1"));
    EXPECT_EQ(f->txtVdate->text(), QStringLiteral("10/06/2025"));
    into(f->txtVdate);
    press(Qt::Key_Return);
    EXPECT_EQ(focus(), f->txtACName);
    typeSlip(f);
    EXPECT_EQ(f->txtACNo->text(), QStringLiteral("CUST01"));
    EXPECT_EQ(f->txtCustomerName->text(), QStringLiteral("MEENA"));
    EXPECT_EQ(f->txtMobile->text(), QStringLiteral("0222 9820012345"));

    // Refused: no airway bill.
    fill(f->txtAirwayBill, QString());
    pressButton(f->Command1);
    // Of the four seeded lines only the two S lines at counter B are offered; the L line and the
    // one at counter 2 are left out.
    ASSERT_EQ(f->LV2->topLevelItemCount(), 2);
    EXPECT_EQ(f->LV2->columnCount(), 13);
    into(f->LV2);
    press(Qt::Key_Return);
    EXPECT_EQ(lastTold(), QStringLiteral("Invalid Airway No. !!"));
    EXPECT_EQ(inst.prompts.shown.back().title, QStringLiteral("Vav Verovud"));
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    EXPECT_EQ(focus(), f->txtAirwayBill);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP"), 0);
    // Goes straight into the airway box, because the refusal moved the cursor there.
    type(QStringLiteral("AWB123"));

    into(f->LV2);  // still open over the grid
    press(Qt::Key_Return);
    EXPECT_FALSE(f->LV2->isVisible());
    // The first pack closed the list, so this reopens it and packs the line that remains.
    packFirst(f);
    // SLIPDATE is compared as day/month/year text, the form in which the row holds it.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP WHERE SLIPNO = 1 AND SLIPDATE = '10/06/2025'"), 2);
    EXPECT_EQ(f->MSGRID->rowCount(), 2);
    EXPECT_EQ(f->MSGRID->columnCount(), 24);
    // The two packed lines add up to 5 + 2 = 7 pieces.
    EXPECT_EQ(f->txtTQTY->text(), QStringLiteral("7"));
    EXPECT_EQ(f->txtTitem->text(), QStringLiteral("2"));

    // Changed after both lines were packed, so finding AWB124 on two rows proves that saving
    // rewrites the rows already stored.
    fill(f->txtAirwayBill, QStringLiteral("AWB124"));
    altKey(f, Qt::Key_S);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM PSLIP WHERE TQTY = 7 AND TITEM = 2 AND AIRWAY = 'AWB124'"), 2);
    // Saving moves on to the next slip number with an empty grid.
    EXPECT_EQ(f->txtPackingSlip->text(), QStringLiteral("2"));
    EXPECT_EQ(f->MSGRID->rowCount(), 0);
    pressButton(f->Command1);
    // Both lines are now packed, so the account has nothing left to offer.
    EXPECT_EQ(f->LV2->topLevelItemCount(), 0);
    pressButton(f->Command1);

    // The list: Edit reopens slip 1 with its own consignee.
    exec("UPDATE PSLIP SET CUSTNAME = 'MEENA K'");
    pressButton(f->Command6);
    ASSERT_TRUE(f->Frame1->isVisible());
    EXPECT_EQ(f->MSGrid1->rowCount(), 2);
    EXPECT_EQ(f->MSGrid1->columnCount(), 25);
    // Column 17 carries the sale line's id. The line packed second is in the top row here.
    EXPECT_EQ(f->MSGrid1->item(0, 17)->text(), QString::number(l102));
    EXPECT_EQ(f->MSGrid1->item(0, 23)->text(), QStringLiteral("9820012345"));
    into(f->MSGrid1);
    pressButton(f->Command8);
    EXPECT_FALSE(f->Frame1->isVisible());
    EXPECT_EQ(f->txtPackingSlip->text(), QStringLiteral("1"));
    EXPECT_EQ(f->txtCustomerName->text(), QStringLiteral("MEENA K"));
    EXPECT_EQ(f->txtAirwayBill->text(), QStringLiteral("AWB124"));
    EXPECT_EQ(f->MSGRID->rowCount(), 2);

    // Delete the selected row, No then Yes.
    f->MSGRID->setCurrentCell(1, 1);
    inst.prompts.answers = {Answer::No};
    pressButton(f->Command4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP"), 2);
    EXPECT_EQ(inst.prompts.asked.last(), QStringLiteral("DO YOU WANT TO DELETE THIS RECORD ?"));
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Critical);
    EXPECT_EQ(inst.prompts.shown.back().title, CompanyTitle());
    // Selects the row again, so the second attempt does not depend on what the refused one left
    // selected.
    f->MSGRID->setCurrentCell(1, 1);
    inst.prompts.answers = {Answer::Yes};
    pressButton(f->Command4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP WHERE IID = ?", {l102}), 0);
    EXPECT_EQ(f->MSGRID->rowCount(), 1);

    // Delete the whole slip from the list.
    pressButton(f->Command6);
    into(f->MSGrid1);
    inst.prompts.answers = {Answer::Yes};
    pressButton(f->Command7);
    EXPECT_EQ(inst.prompts.asked.last(),
              QStringLiteral("DO YOU WANT TO DELETE ALL RECORDS FROM THIS PACKING SLIP ?"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP"), 0);
    EXPECT_EQ(f->MSGrid1->rowCount(), 0);
    pressButton(f->cmdClose);
    EXPECT_FALSE(f->Frame1->isVisible());
}

// Checks that sizes from stored slips are offered in the box list, and that an unreadable date
// blocks packing even when the date box is bypassed.
TEST_F(PackingSlipForm, BoxListAndDateRefusal) {
    // Gives the box list its one size and pushes the next slip number to 4 + 1 = 5.
    exec("INSERT INTO PSLIP (SLIPNO, X, Y, Z, QNTY) VALUES (4, '120', '40', '35', 1)");
    auto* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    EXPECT_EQ(f->txtPackingSlip->text(), QStringLiteral("5"));
    typeSlip(f);
    into(f->txtBox);
    ASSERT_EQ(f->txtBox->count(), 1);
    // Picking the stored size replaces the 30, 20 and 15 that typeSlip entered.
    press(Qt::Key_Down);
    EXPECT_EQ(f->txtX->text(), QStringLiteral("120"));
    EXPECT_EQ(f->txtY->text(), QStringLiteral("40"));
    EXPECT_EQ(f->txtZ->text(), QStringLiteral("35"));

    // The date box keeps the cursor on a date it cannot read; a pack by the
    // mouse meanwhile is refused.
    fill(f->txtVdate, QStringLiteral("31/02/2025"));
    press(Qt::Key_Tab);
    EXPECT_TRUE(lastTold().startsWith(QStringLiteral("Invalid date"))) << lastTold().toStdString();
    EXPECT_EQ(focus(), f->txtVdate);
    // Clicked directly, since pressButton would first have to move the cursor out of the date box.
    // The double-click handler is called directly for the same reason.
    f->Command1->click();
    ASSERT_EQ(f->LV2->topLevelItemCount(), 2);
    f->LV2_DblClick();
    EXPECT_EQ(lastTold(), QStringLiteral("Invalid Packing Date !!"));
    EXPECT_EQ(focus(), f->txtVdate);
    // The one row is the slip inserted at the start; the refused pack added none.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP"), 1);
}

// With Check1 set, printing fills PSLIP.txt into DEV.txt and asks before sending it. The first
// slip is answered No and the second Yes, to separate what happens before the question from what
// depends on the answer.
TEST_F(PackingSlipForm, PrintFromTheTemplateAsksThenRunsTheCommand) {
    writeFile("PSLIP.txt", "TO: <ACNAME> / <SIZE> / BOXES <QTY>");
    auto* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    // Nothing packed: nothing printed, and the screen says so.
    f->Check1->setChecked(true);
    pressButton(f->cmdPrint);
    EXPECT_EQ(lastTold(),
              QStringLiteral("Nothing is packed in this slip: there is nothing to print."));
    EXPECT_EQ(devTxt(), QByteArray("<none>"));

    typeSlip(f);
    packFirst(f);
    inst.prompts.answers = {Answer::No};
    pressButton(f->cmdPrint);
    // The file is written even though the answer was No. BOXES takes the reference number 2, not
    // the packed quantity of 5, and the line gains a CRLF that the template lacks.
    EXPECT_EQ(devTxt(), QByteArray("TO: SAMPLE STORE / 30X20X15 / BOXES 2\r\n"));
    EXPECT_EQ(inst.prompts.asked.last(), QStringLiteral("ARE YOU SURE TO PRINT ?"));
    EXPECT_EQ(inst.prompts.shown.back().icon, Icon::Question);
    EXPECT_EQ(inst.prompts.shown.back().title, CompanyTitle());
    EXPECT_TRUE(printer.printed.isEmpty());
    // The screen moves on to slip 2 whether or not the print was confirmed.
    EXPECT_EQ(f->txtPackingSlip->text(), QStringLiteral("2"));
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT QTERM3 FROM LOCALSALE")).toString(),
              QStringLiteral("1"));

    // No typeSlip here: account and box carry over from the printed slip, and the output below is
    // the same.
    packFirst(f);
    inst.prompts.answers = {Answer::Yes};
    pressButton(f->cmdPrint);
    ASSERT_EQ(printer.printed.size(), 1);
    EXPECT_EQ(printer.printed[0].route, PrintRoute::Command);
    EXPECT_EQ(QDir::cleanPath(printer.printed[0].document), QDir::cleanPath(DevTxtPath()));
    EXPECT_EQ(printer.printed[0].bytes, QByteArray("TO: SAMPLE STORE / 30X20X15 / BOXES 2\r\n"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP WHERE SLIPNO = 2"), 1);
    EXPECT_EQ(f->txtPackingSlip->text(), QStringLiteral("3"));
}

// Leaves Check1 alone, so printing goes through the report and its temp tables, then follows the
// same two packed lines into the manifest and the exported workbook.
TEST_F(PackingSlipForm, PrintThroughTheReportAndTheManifestExport) {
    // The sender and area code come back in the manifest, in grid column 4 and sheet column AB.
    writeFile("Printer.txt", "COURIER_SENDER=VAV STORES\r\nCOURIER_AREACODE=BOM01\r\n");
    auto* f = open();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    typeSlip(f);
    packFirst(f);
    packFirst(f);
    pressButton(f->cmdPrint);
    EXPECT_EQ(f->lastPrintTitle, QStringLiteral("Sale Invoice"));
    EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSLD")).toInt(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP WHERE TITEM = 2"), 2);
    // The preview is a separate top-level window. It is closed and the form made active again so
    // that the keys that follow reach the form.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QPrintPreviewDialog")) w->close();
    QApplication::setActiveWindow(f);

    pressButton(f->Command6);
    // Nothing was packed on the 11th, so the manifest has its 29 columns but no rows; the 10th
    // then brings both lines.
    fill(f->txtVVDate, QStringLiteral("11/06/2025"));
    pressButton(f->Command2);
    EXPECT_EQ(f->MSGrid1->rowCount(), 0);
    EXPECT_EQ(f->MSGrid1->columnCount(), 29);
    fill(f->txtVVDate, QStringLiteral("10/06/2025"));
    pressButton(f->Command2);
    ASSERT_EQ(f->MSGrid1->rowCount(), 2);
    EXPECT_EQ(f->MSGrid1->item(0, 4)->text(), QStringLiteral("VAV STORES"));
    // The second line's total, 2 at 900.
    EXPECT_EQ(f->MSGrid1->item(1, 15)->text(), QStringLiteral("1800"));
    // Edit works on the list only.
    into(f->MSGrid1);
    pressButton(f->Command8);
    EXPECT_TRUE(f->Frame1->isVisible());

    pressButton(f->cmdexport);
    ASSERT_EQ(opened.size(), 1);
    // Row 1 of the sheet holds the headings, so grid row 1 becomes sheet row 3, and grid column 15
    // becomes P.
    const QMap<QString, QString> c = cells(opened[0]);
    EXPECT_EQ(c.value("B1"), QStringLiteral("Airway Bill"));
    EXPECT_EQ(c.value("B2"), QStringLiteral("AWB123"));
    EXPECT_EQ(c.value("P3"), QStringLiteral("1800"));
    EXPECT_EQ(c.value("AB3"), QStringLiteral("BOM01"));
}

}  // namespace
