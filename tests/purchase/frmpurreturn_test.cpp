/*
 * Drives the purchase return screen with keys, clicks and box fills, then checks both what it
 * shows and what the tables hold. Stock figures start from the ten SOAP01 pieces that SetUp buys
 * under P00001. A test loads inst.prompts.answers before the step that asks, then reads asked and
 * told. A line added to a new return is written to Sld at once under the workstation's name and
 * takes its stock; the save leaves ComputerName null. A stored return opened for change is edited
 * as a copy, and another workstation is played by calling the purr functions under another name.
 */
#include "purchase/frmpurreturn.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTreeWidget>
#include <functional>
#include <tuple>

#include "common/dates.h"
#include "form_keys.h"
#include "layout_check.h"
#include "purchase_fixture.h"
#include "table_rows.h"
#include "ui/entry_boxes_ui.h"

namespace {

using namespace form_keys;

// Holds what the return tests share: a stored purchase to return against, and helpers that act on
// whichever box has the focus. The helpers are static, so lambdas without a capture, such as
// enterReturn in the print test, can call them as well.
struct PurReturnForm : PurchaseFixture {
    // The purchase goes through the same save as a real one, so SOAP01 gets a batch whose number
    // and barcode the tests read back from Batch instead of assuming them. The prompts are emptied
    // last, so that told.value(0) in a test is the first message of that test and not one left by
    // the set-up.
    void SetUp() override {
        PurchaseFixture::SetUp();
        const PurchaseHeader earlier = header(QStringLiteral("P00001"));
        add(earlier, line("SOAP01", 10, 20, 30));
        save(earlier);
        SaveParameters(gMainConn, gInstDir, params);
        inst.prompts.told.clear();
        inst.prompts.shown.clear();
    }
    static void enter(const QString& text = QString()) {
        // With no text the box keeps what it holds and only Return is pressed, which is how the
        // tests accept a default such as today's rate or discount. With text, Ctrl+A selects the
        // old content first so the typing replaces it. It follows that this helper cannot empty a
        // box; the tests use fill or clear for that.
        if (!text.isEmpty()) {
            press(Qt::Key_A, Qt::ControlModifier);
            type(text);
        }
        press(Qt::Key_Return);
    }
    // Gives an empty string when nothing has the focus, so a comparison fails with a readable name
    // instead of reading through a null pointer.
    static QString focusName() { return focus() ? focus()->objectName() : QString(); }
    // Two batches of oil with stock and one without; a supplier of another state.
    static void oilAndLotus() {
        // The batches differ in rate, MRP, barcode, colour, size and style, so a test can tell
        // which one was taken: OB1 brings 70.00, OB2 brings 72.00 and SILVER/2L/CAN. OB0 has no
        // stock and has to stay out of the batch list, which is why two rows are expected there
        // and row 1 is OB2.
        exec(
            "INSERT INTO Batch (ICode, IName, Bhno, LotNo, OpQty, CurQty, PRate, NRate, SRate, "
            "Mrp, Colour, SSize, Style, Company, Brand) VALUES "
            "('OIL001', 'OIL', 'OB1', 'OIL-A', 5, 5, 70, 75, 100, 120, 'GOLD', '1L', 'JAR', "
            "'FORTUNE', 'FORT'), "
            "('OIL001', 'OIL', 'OB2', 'OIL-B', 8, 8, 72, 77, 100, 125, 'SILVER', '2L', 'CAN', "
            "'FORTUNE', 'FORT'), "
            "('OIL001', 'OIL', 'OB0', 'OIL-Z', 0, 0, 60, 65, 100, 110, '', '', '', '', '')");
        // LOTUS CUSTOMER starts with the same letters as the supplier but has another ACType, so a
        // supplier list that ignored the type would show one row too many. SUP6 has the CType
        // Delhi, which makes its returns carry IGST where SUP1's carry CGST and SGST.
        exec(
            "INSERT INTO Head (AcNo, ACName, ACType, CType) VALUES ('SUP6', 'LOTUS AGENCY', 'S', "
            "'Delhi'), ('CUS1', 'LOTUS CUSTOMER', 'D', '')");
    }
    static QStringList rows(const QListWidget* l) {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    }
    // The report windows shown so far.
    static QList<QPrintPreviewDialog*> previews() {
        QList<QPrintPreviewDialog*> out;
        // Qt lists hidden windows here too, and the form under test is among them, so both the
        // cast and the visibility test are needed.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) out << d;
        return out;
    }
    // The loop runs over the list previews() has already built, so closing a window does not
    // disturb it. Events are then processed so that work queued by the closing is done before the
    // next check.
    static void closePreviews() {
        for (QPrintPreviewDialog* d : previews()) d->close();
        QCoreApplication::processEvents();
    }
};

// The form itself is not shown; showing a child only lifts its own hidden state. The panels are
// opened one at a time and hidden again, so that a problem reported after a step belongs to the
// panel just opened.
TEST_F(PurReturnForm, FitsTheSmallScreen) {
    frmpurreturn f;
    EXPECT_EQ(f.windowTitle(), "Purchase Return");
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen), QStringList());
    f.Frame2->show();
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen), QStringList());
    f.Frame2->hide();
    f.Frame3->show();
    // The problems are joined into one string so that a failure prints them as readable text.
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
    f.Frame3->hide();
    f.F3->show();
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
    f.F3->hide();
}

// The pop-up lists are checked here with rows in them and the form on the screen, because
// isVisible is true only when the parents are shown as well. The size is set before showing, so
// the lists are placed for the small screen from the start.
TEST_F(PurReturnForm, PickListsFitTheSmallScreen) {
    oilAndLotus();
    frmpurreturn f;
    f.resize(kSmallScreen);
    SHOW_OR_SKIP(f);
    f.cmdnew->click();
    fill(f.txtAcName, QStringLiteral("LO"));
    ASSERT_TRUE(f.ListofSupp->isVisible());
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
    // LO matches LOCAL TRADERS and LOTUS AGENCY; Return takes one of them and closes the supplier
    // list, so that the next layout check sees the batch list without it.
    press(Qt::Key_Return);
    into(f.txtICode);
    // OIL001 has two batches with stock, so its code opens the batch list. SOAP01 would not do
    // here, since a single batch is taken without asking.
    enter(QStringLiteral("OIL001"));
    ASSERT_TRUE(f.LVBatch->isVisible());
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
    press(Qt::Key_Escape);
    fill(f.txtIName, QStringLiteral("O"));
    ASSERT_TRUE(f.ListofItem->isVisible());
    EXPECT_EQ(LayoutProblems(&f, kSmallScreen).join("\n").toStdString(), "");
}

// Covers the two side panels of the screen: one copies a line from an earlier purchase into the
// entry boxes, the other sets the return's amount off against a purchase bill. The discount is put
// on the stored purchase before the form exists, so the 5 seen later can only have come from the
// copy.
TEST_F(PurReturnForm, GetCopiesAPurchaseLineAndSetOffTakesABill) {
    exec("UPDATE Pur SET DiscRate = 5 WHERE Billno = 'P00001'");
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    f.cmdnew->click();
    fill(f.txtAcName, QStringLiteral("LOCAL TRADERS"));
    enter();
    // With no purchase number typed the button tells what is needed and still opens the panel,
    // which lists the one purchase of this supplier. Command2 then does the copying once the
    // number is filled in.
    f.Command1->click();
    EXPECT_EQ(inst.prompts.told.value(0), "Please entry purchase no !!");
    EXPECT_TRUE(f.Frame3->isVisible());
    ASSERT_EQ(f.LVPUR->topLevelItemCount(), 1);
    fill(f.txtRefNo, QStringLiteral("P00001"));
    f.Command2->click();
    EXPECT_FALSE(f.Frame3->isVisible());
    EXPECT_EQ(f.txtICode->text(), "SOAP01");
    EXPECT_EQ(f.txtDiscRate->text(), "5");
    EXPECT_FALSE(f.txtBHNo->text().isEmpty());
    fill(f.txtQty, QStringLiteral("2"));
    fill(f.txtTotal, QString());
    f.cmdAdd->click();
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    const double grand = QString(f.txtBamt->text()).remove(',').toDouble();
    EXPECT_GT(grand, 0);

    f.Command4->click();
    ASSERT_TRUE(f.F3->isVisible());
    ASSERT_EQ(f.LV3->topLevelItemCount(), 1);
    fill(f.txtBillno, QStringLiteral("P00001"));
    // Far more than the return is worth is typed on purpose. The stored set-off must equal the
    // return's amount, which leaves a balance of 0.00 and one row in the grid.
    fill(f.txtRecAmt, QStringLiteral("100000"));
    f.Command5->click();
    EXPECT_EQ(num("SELECT RECAMT FROM Paym WHERE SRNo = 'R00001' AND Refno = 'R'"), grand)
        << "capped by the return";
    EXPECT_EQ(f.txtBalance->text(), "0.00");
    EXPECT_EQ(f.MSGrid1->topLevelItemCount(), 1);
}

// Follows one return from New to Save by keys alone. The focus is asserted at the turning points
// because enter types into whatever box is current: one box skipped would put the later values in
// the wrong places and make the following failures misleading.
TEST_F(PurReturnForm, AReturnTypedByKeysIsStoredWithStockAndLedger) {
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    EXPECT_TRUE(f.txtSRNo->text().isEmpty());
    into(f.cmdnew);
    press(Qt::Key_Return);
    // Pressing New gives the number and turns the same button into Save. The tests read this
    // caption to know whether a return is in progress.
    EXPECT_EQ(f.txtSRNo->text(), "R00001");
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    ASSERT_EQ(focusName(), "aVdate");
    enter();
    ASSERT_EQ(focusName(), "txtAcName");
    enter(QStringLiteral("LOCAL TRADERS"));
    EXPECT_EQ(f.txtAcNo->text(), "SUP1");
    EXPECT_EQ(f.txtCustomerType->text(), "Local");
    ASSERT_EQ(focusName(), "txtRefNo");
    enter(QStringLiteral("P00001"));
    enter();  // ref. date
    enter();  // bill discount
    ASSERT_EQ(focusName(), "optCredit");
    enter();
    ASSERT_EQ(focusName(), "txtICode");
    enter(QStringLiteral("SOAP01"));
    ASSERT_EQ(focusName(), "txtQty");
    enter(QStringLiteral("3"));
    enter(QStringLiteral("100"));  // rate
    enter();                       // discount
    // The tax is set directly in the combo box, then Enter is pressed to leave it as a user would.
    // The figures follow from it: 3 x 100 = 300.00, and 18 % of that is 54, so the return comes to
    // 354.00.
    f.txtTax->setCurrentText(QStringLiteral("GST18"));
    enter();  // tax
    EXPECT_EQ(f.txtTotal->text(), "300.00");
    enter();  // total
    ASSERT_EQ(focusName(), "cmdAdd");
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.txtBamt->text(), "354.00");
    // The stock drops when the line is added, before any save: 10 - 3 = 7.
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 7);

    // A scanned barcode adds one piece at once.
    const QString lot = NullText(value("SELECT LotNo FROM Batch WHERE ICode = 'SOAP01'"));
    ASSERT_FALSE(lot.isEmpty());
    into(f.txtICode);
    enter(lot);
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_EQ(num("SELECT Qnty FROM Sld WHERE Billno = 'R00001' AND Rec_Type = 'R'"), 4)
        << "merged into the line of the same batch";
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 6);
    // The merge takes the scanned batch's rate for the whole line: 4 x 20 + 18 %.
    EXPECT_EQ(f.txtBamt->text(), "94.00");

    // Closing with unsaved lines asks first; No keeps the screen and the lines.
    inst.prompts.answers = {Answer::No};
    // close() returns false when the form refuses to close. The answer has to be queued before the
    // call, as the question is asked inside it.
    EXPECT_FALSE(f.close());
    EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);

    into(f.cmdnew);
    press(Qt::Key_Return);
    EXPECT_EQ(f.cmdnew->text(), "&New");
    EXPECT_EQ(f.lastSavedReturnNo(), "R00001");
    EXPECT_EQ(NullText(value("SELECT Refno FROM Purr WHERE Billno = 'R00001'")), "P00001");
    EXPECT_EQ(num("SELECT Bamt FROM Purr WHERE Billno = 'R00001'"), 94);
    EXPECT_EQ(NullText(value("SELECT Pamt_type FROM Purr")), "Credit");
    // A line with no ComputerName belongs to the stored return; one that still carries a name is
    // an unsaved line of that workstation. The count of 1 also shows that the scanned piece did
    // not become a second row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'R00001' AND Rec_Type = 'R' AND "
                    "ComputerName IS NULL"),
              1);
    // Debits and credits of the return have to cancel out. The difference is turned into paise and
    // rounded first, so that floating-point dust in the sums does not fail the check.
    EXPECT_EQ(qRound64(100 * num("SELECT SUM(DrAmt) - SUM(CrAmt) FROM LedTbl WHERE Sts = 'U'")), 0);
    EXPECT_EQ(f.Lv2->topLevelItemCount(), 1);
    EXPECT_TRUE(f.close());
}

// A line whose GST works out past the paisa: the return shows the tax its
// save stores, the GST beside its CGST and SGST, typed and opened again.
TEST_F(PurReturnForm, TheTaxShownIsTheTaxStoredToThePaisa) {
    // Pairs each amount box with the Purr column it is stored in, so the same five figures can be
    // compared twice: as typed, and as loaded again. The order matters, since the typed texts are
    // matched to the columns by position.
    const auto boxes = [](frmpurreturn& f) {
        return QList<std::pair<QLineEdit*, const char*>>{{f.txtTaxAmt, "TaxAmt"},
                                                         {f.txtCGSTAmt, "CGSTAMT"},
                                                         {f.txtSGSTAmt, "SGSTAMT"},
                                                         {f.txtIGSTAmt, "IGSTAMT"},
                                                         {f.txtBamt, "Bamt"}};
    };
    frmpurreturn f;
    f.resize(kSmallScreen);
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    press(Qt::Key_Return);
    enter();  // date
    enter(QStringLiteral("LOCAL TRADERS"));
    enter(QStringLiteral("P00001"));
    enter();  // ref. date
    enter();  // bill discount
    enter();  // credit
    ASSERT_EQ(focusName(), "txtICode");
    enter(QStringLiteral("SOAP01"));
    enter(QStringLiteral("3"));
    enter(QStringLiteral("11.15"));  // rate
    enter();                         // discount
    f.txtTax->setCurrentText(QStringLiteral("GST5"));
    enter();  // tax
    enter();  // total
    ASSERT_EQ(focusName(), "cmdAdd");
    press(Qt::Key_Return);
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1) << inst.prompts.told.join('|').toStdString();
    // 33.45 at 5 %, local: CGST and SGST 0.83625 each.
    EXPECT_EQ(f.txtCGSTAmt->text(), "0.84");
    EXPECT_EQ(f.txtSGSTAmt->text(), "0.84");
    EXPECT_EQ(f.txtTaxAmt->text(), "1.68");
    QStringList typed;
    // The texts are kept now because a successful save clears the screen.
    for (const auto& [box, column] : boxes(f)) typed << box->text();
    into(f.cmdnew);
    press(Qt::Key_Return);
    ASSERT_EQ(f.cmdnew->text(), "&New") << inst.prompts.told.join('|').toStdString();
    // The header's tax must be the sum of what the lines hold, or the return and its lines would
    // disagree by a paisa.
    EXPECT_DOUBLE_EQ(num("SELECT TaxAmt FROM Purr"),
                     num("SELECT SUM(CGSTAMT) + SUM(SGSTAMT) FROM Sld WHERE Rec_Type = 'R'"));

    // Opens the stored return through the list panel: cmdedit shows the list, a row is made
    // current, and cmdEditED loads it. The loaded boxes then have to match the stored figures as
    // well as the typed ones did.
    f.cmdedit->click();
    f.Lv2->setCurrentItem(f.Lv2->topLevelItem(0));
    f.cmdEditED->click();
    ASSERT_EQ(f.txtSRNo->text(), "R00001");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    int i = 0;
    for (const auto& [box, column] : boxes(f)) {
        // The stored number is put through the same money format as the boxes, so text is compared
        // with text, commas included.
        const QString stored = GroupedMoney(
            num(QStringLiteral("SELECT %1 FROM Purr").arg(column).toUtf8().constData()));
        EXPECT_EQ(typed.at(i++), stored) << column << " typed";
        EXPECT_EQ(box->text(), stored) << column << " opened again";
    }
}

// The supplier's bill date is typed as digits only or in any usual form; a
// text that is no date is refused in its box and at the save, never stored
// as another date.
// However the item comes into the line (its code or its name, Enter or Tab,
// its name's list or its batches' list, by keys or by a double click), the
// quantity is the next box: the quantity typed there is the line's.
TEST_F(PurReturnForm, TheQuantityFollowsTheItemHoweverItIsChosen) {
    oilAndLotus();
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    press(Qt::Key_Return);
    enter();  // date
    enter(QStringLiteral("LOCAL TRADERS"));
    enter(QStringLiteral("P00001"));
    enter();  // ref. date
    enter();  // bill discount
    enter();  // credit
    ASSERT_EQ(focusName(), "txtICode");
    // The batch number is read from the table, as the purchase's save assigned it. The seven soap
    // ways all expect this batch; the three oil ways expect OB1 or OB2.
    const QString soapBatch = NullText(value("SELECT Bhno FROM Batch WHERE ICode = 'SOAP01'"));
    // Sends the click to the window at the row's place instead of to the list itself, so Qt finds
    // the target and moves the focus as it would for a real mouse. The row's centre is therefore
    // mapped from the list's viewport to the form.
    auto doubleClick = [&f](QAbstractItemView* list, int row) {
        const QModelIndex at = list->model()->index(row, 0);
        QTest::mouseDClick(f.windowHandle(), Qt::LeftButton, Qt::NoModifier,
                           list->viewport()->mapTo(&f, list->visualRect(at).center()));
        QCoreApplication::processEvents();
    };
    struct Case {
        const char* how;
        std::function<void()> choose;
        const char* code;
        QString batch;
    } cases[] = {
        {"code, Enter", [] { enter(QStringLiteral("SOAP01")); }, "SOAP01", soapBatch},
        {"code, Tab",
         [&] {
             fill(f.txtICode, QStringLiteral("SOAP01"));
             press(Qt::Key_Tab);
         },
         "SOAP01", soapBatch},
        {"name, Enter",
         [&] {
             fill(f.txtIName, QStringLiteral("SOAP"));
             press(Qt::Key_Return);
         },
         "SOAP01", soapBatch},
        {"name, Tab",
         [&] {
             fill(f.txtIName, QStringLiteral("SOAP"));
             press(Qt::Key_Tab);
         },
         "SOAP01", soapBatch},
        {"name's list by keys",
         [&] {
             fill(f.txtIName, QStringLiteral("SO"));
             press(Qt::Key_Down);
             press(Qt::Key_Return);
         },
         "SOAP01", soapBatch},
        {"name's list, Tab",
         [&] {
             fill(f.txtIName, QStringLiteral("SO"));
             press(Qt::Key_Down);
             press(Qt::Key_Tab);
         },
         "SOAP01", soapBatch},
        {"name's list, double click",
         [&] {
             fill(f.txtIName, QStringLiteral("SO"));
             doubleClick(f.ListofItem, 0);
         },
         "SOAP01", soapBatch},
        {"batches' list by keys",
         [&] {
             // OI opens the item list and Return takes OIL, which opens the batch list with its
             // first row current. Down then moves to the second row, so this way expects OB2,
             // while the Tab way below leaves the row alone and expects OB1.
             fill(f.txtIName, QStringLiteral("OI"));
             press(Qt::Key_Return);
             press(Qt::Key_Down);
             press(Qt::Key_Return);
         },
         "OIL001", QStringLiteral("OB2")},
        {"batches' list, Tab",
         [&] {
             fill(f.txtIName, QStringLiteral("OI"));
             press(Qt::Key_Return);
             press(Qt::Key_Tab);
         },
         "OIL001", QStringLiteral("OB1")},
        {"batches' list, double click",
         [&] {
             fill(f.txtICode, QStringLiteral("OIL001"));
             press(Qt::Key_Return);
             doubleClick(f.LVBatch, 1);
         },
         "OIL001", QStringLiteral("OB2")},
    };
    // SUM over no rows is NULL, so COALESCE makes the quantity 0 before the first piece of a batch
    // is added.
    auto stored = [](const char* code, const QString& batch) {
        return num(
            "SELECT COALESCE(SUM(Qnty), 0) FROM Sld WHERE Billno = 'R00001' AND "
            "Rec_Type = 'R' AND ICode = ? AND Bhno = ?",
            {QString::fromLatin1(code), batch});
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        into(f.txtICode);
        // Pieces of the same batch may be merged into one line, so neither the number of lines nor
        // a fixed quantity would do. The quantity before the step is taken and must have grown by
        // exactly one after it.
        const double before = stored(c.code, c.batch);
        c.choose();
        // This is the rule under test. With the focus elsewhere, the 1 typed below would land in
        // another box, so the test stops here instead of adding a wrong line.
        ASSERT_EQ(focusName(), "txtQty");
        EXPECT_EQ(f.txtICode->text(), c.code);
        EXPECT_EQ(f.txtBHNo->text(), c.batch);
        EXPECT_FALSE(f.ListofItem->isVisible());
        EXPECT_FALSE(f.LVBatch->isVisible());
        // One piece a line: the soap's ten in stock last all the ways.
        enter(QStringLiteral("1"));
        ASSERT_EQ(focusName(), "txtRate");
        ASSERT_TRUE(enterUntil(f.cmdAdd));
        press(Qt::Key_Return);
        ASSERT_EQ(inst.prompts.told, QStringList());
        EXPECT_EQ(stored(c.code, c.batch), before + 1);
    }
}

// The date is checked in two places: when its box is left and again at the save. The table below
// tries the first, and the text set directly into the box afterwards tries the second.
TEST_F(PurReturnForm, TheRefDateReadsDigitsOnlyAndRefusesWhatIsNoDate) {
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    press(Qt::Key_Return);
    ASSERT_EQ(focusName(), "aVdate");
    enter();
    enter(QStringLiteral("LOCAL TRADERS"));
    ASSERT_EQ(focusName(), "txtRefNo");
    enter(QStringLiteral("P00001"));
    ASSERT_EQ(focusName(), "aRefDate");
    const QString refused = "Invalid date in Ref. Date: type it as dd/mm/yyyy";
    const struct {
        const char* typed;
        const char* shown;  // empty: refused
    } cases[] = {{"ABCD", ""},
                 {"31022026", ""},
                 {"1512", ""},
                 {"1/4/26", "01/04/2026"},
                 {"15122026", "15/12/2026"},
                 {"151226", "15/12/2026"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        inst.prompts.told.clear();
        // A refused text stays in the box with the focus on it, and an accepted one moves the
        // focus on, so each case goes back into the box first. enter then replaces what the case
        // before it left.
        into(f.aRefDate);
        enter(QString::fromLatin1(c.typed));
        if (*c.shown) {
            EXPECT_EQ(inst.prompts.told, QStringList());
            EXPECT_EQ(f.aRefDate->text(), c.shown);
            EXPECT_EQ(focusName(), "txtDiscRate");
        } else {
            EXPECT_EQ(inst.prompts.told, QStringList{refused});
            EXPECT_EQ(focusName(), "aRefDate");
        }
    }

    into(f.txtICode);
    enter(QStringLiteral("SOAP01"));
    enter(QStringLiteral("2"));
    enter(QStringLiteral("20"));
    enter();  // discount
    f.txtTax->setCurrentText(QStringLiteral("GST18"));
    enter();  // tax
    enter();  // total
    ASSERT_EQ(focusName(), "cmdAdd");
    press(Qt::Key_Return);
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);

    // Letters left in the box: the save is refused and writes nothing.
    f.aRefDate->setText(QStringLiteral("ABCD"));
    inst.prompts.told.clear();
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.told, QStringList{refused});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 0);
    EXPECT_EQ(focusName(), "aRefDate");

    // The refused save has put the focus back on the date box, so the correction can be typed
    // straight away. The stored value is then compared as a date, which leaves its text form in
    // the table open.
    enter(QStringLiteral("15122026"));
    f.cmdnew->click();
    EXPECT_EQ(f.lastSavedReturnNo(), "R00001");
    EXPECT_EQ(DateFromText(NullText(value("SELECT RefDate FROM Purr WHERE Billno = 'R00001'"))),
              QDate(2026, 12, 15));
}

// Covers the screen's refusals, told one after the other, and then a delete that is first declined
// and then confirmed. The messages are cleared between the steps because told.value(0) reads the
// oldest one.
TEST_F(PurReturnForm, RefusalsAndDeleteFromTheList) {
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    // Print on a fresh screen: nothing saved to print, said so, and no new
    // return started.
    params.PurReturnFormat = QStringLiteral("RPTFormat");
    f.cmdSavePrint->click();
    EXPECT_TRUE(inst.prompts.told.value(0).startsWith("Invalid Bill No !!\nNo return was saved"));
    EXPECT_EQ(f.cmdnew->text(), "&New");
    inst.prompts.told.clear();
    f.cmdnew->click();
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    // The same button now means Save, and with no purchase number filled in the save is refused
    // before anything reaches Purr.
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.told.value(0), "Invalid Ref No. !!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 0);

    // A saved return deleted from the list: No keeps it, Yes removes it.
    fill(f.txtAcName, QStringLiteral("LOCAL TRADERS"));
    enter();
    enter(QStringLiteral("P00001"));
    f.Pt1->setEnabled(true);
    fill(f.txtICode, QStringLiteral("SOAP01"));
    enter();
    enter(QStringLiteral("2"));
    enter(QStringLiteral("50"));
    f.cmdAdd->click();
    f.cmdnew->click();
    ASSERT_EQ(count("SELECT COUNT(*) FROM Purr"), 1);
    inst.prompts.answers = {Answer::No};
    f.cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 1);
    // The three ledger rows are counted here so that a delete which took the ledger before asking
    // would be caught.
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'U'"), 3) << "No writes nothing";
    inst.prompts.answers = {Answer::Yes};
    f.cmdDelete->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Sts = 'U'"), 0);
    // Deleting a saved return gives back its two pieces, so the batch is at the full ten again.
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 10);
}

// A good line of three pieces is added first, so the refusals are tried on a return that has
// something to lose. The tables are then copied as text and compared at the end, which shows that
// no refused figure changed a row.
TEST_F(PurReturnForm, FiguresNoShopMeansAreRefusedAtTheirBoxByKeysAndWriteNothing) {
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    press(Qt::Key_Return);
    enter();
    enter(QStringLiteral("LOCAL TRADERS"));
    enter(QStringLiteral("P00001"));
    enter();  // ref. date
    ASSERT_EQ(focusName(), "txtDiscRate");
    enter();
    enter();
    ASSERT_EQ(focusName(), "txtICode");
    enter(QStringLiteral("SOAP01"));
    enter(QStringLiteral("3"));
    enter(QStringLiteral("20"));
    enter();
    enter();
    enter();
    ASSERT_EQ(focusName(), "cmdAdd");
    press(Qt::Key_Return);
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    const QStringList tables{"Sld", "Batch", "Product", "Purr"};
    const QStringList before = TableRows(gCompanyConn, tables);
    struct Case {
        const char *qty, *disc, *told, *focus;
    };
    for (const Case& c :
         {Case{"1", "150", "Disc must be from 0 to 100 % !!", "txtDisc"},
          Case{"10000000000", "0", "Qnty is too large (above 1,00,00,00,000) !!", "txtQty"}}) {
        into(f.txtICode);
        enter(QStringLiteral("SOAP01"));
        ASSERT_EQ(focusName(), "txtQty");
        enter(QLatin1String(c.qty));
        enter(QStringLiteral("20"));
        enter(QLatin1String(c.disc));
        enter();
        enter();
        ASSERT_EQ(focusName(), "cmdAdd");
        // These figures pass their own boxes by Enter and are judged when the line is added. The
        // refusal then puts the focus back on the box that is wrong, not on the button.
        press(Qt::Key_Return);
        EXPECT_EQ(inst.prompts.told.last(), c.told);
        EXPECT_EQ(focusName(), c.focus);
    }
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    // The return's discount is told as its box is left, and again at Save.
    into(f.txtDiscRate);
    enter(QStringLiteral("150"));
    EXPECT_EQ(inst.prompts.told.last(), "Disc @ must be from 0 to 100 % !!");
    EXPECT_EQ(focusName(), "txtDiscRate");
    // The save is pressed although the box was already refused once, because a click on the button
    // does not depend on the box having been left properly.
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.told.last(), "Disc @ must be from 0 to 100 % !!");
    EXPECT_EQ(TableRows(gCompanyConn, tables), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 0);
}

// Walks through the supplier, item and batch lists in one long return. Its three lines are OIL
// from OB2, SOAP, and OIL from OB1, and the totals at the end depend on all of them, so a change
// to one quantity or rate has to be carried through to the stored amounts.
TEST_F(PurReturnForm, NamesArePickedFromListsAsTheyAreTyped) {
    oilAndLotus();
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    press(Qt::Key_Return);
    ASSERT_EQ(f.txtSRNo->text(), "R00001");
    enter();  // date
    ASSERT_EQ(focusName(), "txtAcName");

    // The supplier list follows the name; the user's % is a letter, not a wildcard.
    type(QStringLiteral("lo"));
    ASSERT_TRUE(f.ListofSupp->isVisible());
    EXPECT_EQ(rows(f.ListofSupp), (QStringList{"LOCAL TRADERS", "LOTUS AGENCY"}))
        << "suppliers only";
    EXPECT_EQ(f.ListofSupp->currentItem()->text(), "LOCAL TRADERS");
    // The text is now lo%, which no name begins with, so the list closes. Taken as a wildcard it
    // would have matched both suppliers and stayed open.
    type(QStringLiteral("%"));
    EXPECT_FALSE(f.ListofSupp->isVisible());
    press(Qt::Key_Backspace);
    type(QStringLiteral("t"));
    EXPECT_EQ(rows(f.ListofSupp), QStringList{"LOTUS AGENCY"});
    press(Qt::Key_Down);
    ASSERT_EQ(focusName(), "ListofSupp");
    // Escape leaves the list without choosing: the typed letters stay, the account number stays
    // blank, and the focus returns to the name box so that typing can go on.
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.ListofSupp->isVisible());
    ASSERT_EQ(focusName(), "txtAcName");
    EXPECT_EQ(f.txtAcNo->text(), "");
    type(QStringLiteral("u"));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_FALSE(f.ListofSupp->isVisible());
    EXPECT_EQ(f.txtAcName->text(), "LOTUS AGENCY");
    EXPECT_EQ(f.txtAcNo->text(), "SUP6");
    EXPECT_EQ(f.txtCustomerType->text(), "Delhi");
    ASSERT_EQ(focusName(), "txtRefNo");
    enter(QStringLiteral("P00001"));
    enter();  // ref. date
    enter();  // bill discount
    enter();  // credit
    ASSERT_EQ(focusName(), "txtICode");
    // Enter on a blank item code moves on to the name box, the way to an item whose code is not
    // known. The later parts of this test use the same step.
    enter();
    ASSERT_EQ(focusName(), "txtIName");

    // The item list: names beginning with the text; Down into it, Enter picks,
    // and an item of two batches offers them.
    type(QStringLiteral("o"));
    ASSERT_TRUE(f.ListofItem->isVisible());
    // OIL has three batches but is listed once, since this list is one of items and not of
    // batches.
    EXPECT_EQ(f.itemModel->rowCount(), 1);
    EXPECT_EQ(f.itemModel->textAt(0, 0), "OIL");
    press(Qt::Key_Down);
    ASSERT_EQ(focusName(), "ListofItem");
    press(Qt::Key_Escape);
    ASSERT_EQ(focusName(), "txtIName");
    EXPECT_FALSE(f.ListofItem->isVisible());
    type(QStringLiteral("i"));
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    EXPECT_FALSE(f.ListofItem->isVisible());
    EXPECT_EQ(f.txtIName->text(), "OIL");
    EXPECT_EQ(f.txtICode->text(), "OIL001");
    EXPECT_EQ(f.txtTax->currentText(), "GST18");
    ASSERT_TRUE(f.LVBatch->isVisible());
    ASSERT_EQ(focusName(), "LVBatch");
    ASSERT_EQ(f.LVBatch->topLevelItemCount(), 2) << "batches with stock only";
    EXPECT_EQ(f.LVBatch->headerItem()->text(3), "Pur Rate");
    EXPECT_EQ(f.LVBatch->topLevelItem(1)->text(3), "72.00");
    EXPECT_EQ(f.LVBatch->topLevelItem(1)->text(1), "8");
    EXPECT_EQ(f.LVBatch->topLevelItem(1)->text(14), "FORT");
    press(Qt::Key_Down);
    press(Qt::Key_Return);
    // Choosing OB2 fills the batch number and its purchase rate, 72.00, and three pieces give a
    // total of 216.00. Its MRP, barcode, colour, size and style are not typed anywhere, so the
    // stored line checked below must have got them from the batch.
    EXPECT_FALSE(f.LVBatch->isVisible());
    EXPECT_EQ(f.txtBHNo->text(), "OB2");
    EXPECT_EQ(f.txtRate->text(), "72.00");
    ASSERT_EQ(focusName(), "txtQty");
    enter(QStringLiteral("3"));
    enter();  // rate
    enter();  // discount
    enter();  // tax
    EXPECT_EQ(f.txtTotal->text(), "216.00");
    enter();
    ASSERT_EQ(focusName(), "cmdAdd");
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.told, QStringList());
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(focusName(), "txtICode");
    const auto line = gCompanyConn.rows(QStringLiteral(
        "SELECT ICode, Bhno, Qnty, Rate, LotNo, MRP, Colour, SSize, Style, ComputerName, IGSTAmt, "
        "SGSTAmt FROM Sld WHERE Billno = 'R00001' AND Rec_Type = 'R'"));
    ASSERT_EQ(line.size(), 1);
    EXPECT_EQ(NullText(line[0].at(0)) + "/" + NullText(line[0].at(1)), "OIL001/OB2");
    EXPECT_EQ(NullVal(line[0].at(2)), 3);
    EXPECT_EQ(NullVal(line[0].at(3)), 72);
    EXPECT_EQ(NullText(line[0].at(4)), "OIL-B") << "the chosen batch's barcode";
    EXPECT_EQ(NullVal(line[0].at(5)), 125);
    EXPECT_EQ(
        NullText(line[0].at(6)) + "/" + NullText(line[0].at(7)) + "/" + NullText(line[0].at(8)),
        "SILVER/2L/CAN");
    EXPECT_EQ(NullText(line[0].at(9)), "TILL-1");
    // 18 % of 216 is 38.88, all of it IGST with SGST at 0. The small tolerance is there because
    // the figure is a floating-point product.
    EXPECT_NEAR(NullVal(line[0].at(10)), 38.88, 1e-9) << "another state: IGST";
    EXPECT_EQ(NullVal(line[0].at(11)), 0);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'OB2'"), 5);
    // OB1 also holds five pieces and must keep them; OB2 has gone from 8 to 5. Both reading 5 is a
    // coincidence of the numbers.
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'OB1'"), 5);

    // A name typed in full needs no list; a single batch is taken at once.
    enter();
    type(QStringLiteral("SOAP"));
    EXPECT_FALSE(f.ListofItem->isVisible());
    press(Qt::Key_Return);
    EXPECT_EQ(f.txtICode->text(), "SOAP01");
    EXPECT_FALSE(f.txtBHNo->text().isEmpty());
    EXPECT_EQ(f.txtRate->text(), "20.00");
    ASSERT_EQ(focusName(), "txtQty");
    enter(QStringLiteral("2"));
    // The four Enters pass rate, discount, tax and total with their defaults, and the Return after
    // them presses the Add button.
    enter();
    enter();
    enter();
    enter();
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 2);

    // The batch list by code; Escape leaves the batch box blank, and leaving
    // the quantity with a blank batch offers the list again.
    enter(QStringLiteral("OIL001"));
    ASSERT_EQ(focusName(), "LVBatch");
    press(Qt::Key_Escape);
    EXPECT_FALSE(f.LVBatch->isVisible());
    ASSERT_EQ(focusName(), "txtBHNo");
    EXPECT_EQ(f.txtBHNo->text(), "");
    enter();  // a blank batch shows the list
    ASSERT_EQ(focusName(), "LVBatch");
    press(Qt::Key_Escape);
    into(f.txtQty);
    enter(QStringLiteral("1"));
    ASSERT_EQ(focusName(), "LVBatch");
    press(Qt::Key_Escape);
    // Add with a blank batch writes nothing and says nothing: the list is offered.
    f.cmdAdd->click();
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_TRUE(f.LVBatch->isVisible());
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'R00001' AND Rec_Type = 'R'"), 2);
    // The quantity of 1 typed before the batch was known is still in its box, so choosing OB1
    // brings the rate of 70.00 and the total follows as 70.00 at once.
    press(Qt::Key_Return);  // OB1
    EXPECT_EQ(f.txtBHNo->text(), "OB1");
    EXPECT_EQ(f.txtRate->text(), "70.00");
    EXPECT_EQ(f.txtTotal->text(), "70.00");
    f.cmdAdd->click();
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_EQ(f.LV1->topLevelItemCount(), 3);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE Bhno = 'OB1'"), 4);

    // Saved; the stored rows read back; then the number box loads it again.
    into(f.cmdnew);
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.told, QStringList());
    EXPECT_EQ(f.lastSavedReturnNo(), "R00001");
    EXPECT_EQ(f.txtSRNo->text(), "");
    EXPECT_EQ(NullText(value("SELECT Acno FROM Purr WHERE Billno = 'R00001'")), "SUP6");
    const double bamt = num("SELECT Bamt FROM Purr WHERE Billno = 'R00001'");
    // 216 + 70 at 18 % IGST and 40 at 18 % IGST.
    EXPECT_EQ(bamt, 385);
    EXPECT_NEAR(num("SELECT IGSTAmt FROM Purr WHERE Billno = 'R00001'"), 58.68, 1e-9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'R00001' AND Rec_Type = 'R' AND "
                    "ComputerName IS NULL"),
              3);

    // Filling in the number is enough to load the return, with no button pressed. The header
    // boxes, the three lines and the payment type all have to come back.
    fill(f.txtSRNo, QStringLiteral("R00001"));
    EXPECT_EQ(f.txtAcName->text(), "LOTUS AGENCY");
    EXPECT_EQ(f.txtAcNo->text(), "SUP6");
    EXPECT_EQ(f.txtCustomerType->text(), "Delhi");
    EXPECT_EQ(f.txtRefNo->text(), "P00001");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 3);
    EXPECT_EQ(f.txtBamt->text(), "385.00");
    EXPECT_TRUE(f.optCredit->isChecked());
    // Leaving the box keeps what it loaded.
    press(Qt::Key_Tab);
    EXPECT_EQ(f.LV1->topLevelItemCount(), 3);

    // Once a purchase took it as its debit note, the number box refuses it.
    f.cmdRefresh->click();
    // The purchase row is inserted directly with just the columns that tie it to the return. The
    // message has to name that purchase and its amount, P00003 and 250, and the screen is left
    // empty instead of showing a return that may no longer be changed.
    exec(
        "INSERT INTO Pur (Billno, SR, Acno, DRCRNO, DRCR) VALUES ('P00003', 'P', 'SUP6', "
        "'R00001', 250)");
    fill(f.txtSRNo, QStringLiteral("R00001"));
    ASSERT_EQ(inst.prompts.told.size(), 1);
    EXPECT_TRUE(inst.prompts.told[0].contains(" P00003 - 250 | "));
    EXPECT_EQ(f.txtSRNo->text(), "");
    EXPECT_EQ(f.txtAcName->text(), "");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
}

// F4 in the item name box opens the item list with the cursor in it, as on
// the purchase bill: all items from an empty box, those of the letters typed
// otherwise; Escape goes back to the box, Enter takes the item.
TEST_F(PurReturnForm, F4InTheNameBoxPutsTheCursorInTheItemList) {
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    press(Qt::Key_Return);
    fill(f.txtAcName, QStringLiteral("LOCAL TRADERS"));
    enter();
    ASSERT_EQ(focusName(), "txtRefNo");
    struct Case {
        const char* what;
        const char* typed;
        int rows;     // items listed
        int listKey;  // pressed in the list
        const char *name, *code, *after;
    };
    // The empty box lists all three items and Escape must leave both item boxes blank. SO narrows
    // the list to SOAP, and since that has a single batch, Enter goes straight on to the quantity.
    for (const Case& c :
         {Case{"an empty box, Escape", "", 3, Qt::Key_Escape, "", "", "txtIName"},
          Case{"letters typed, Enter", "SO", 1, Qt::Key_Return, "SOAP", "SOAP01", "txtQty"}}) {
        SCOPED_TRACE(c.what);
        // Both item boxes are emptied for each case, so that an item taken by an earlier case can
        // neither filter the list nor be mistaken for a new choice.
        f.txtICode->clear();
        f.txtIName->clear();
        into(f.txtICode);
        enter();
        ASSERT_EQ(focusName(), "txtIName");
        ASSERT_FALSE(f.ListofItem->isVisible());
        type(QString::fromUtf8(c.typed));
        press(Qt::Key_F4);
        EXPECT_TRUE(f.ListofItem->isVisible());
        ASSERT_EQ(focusName(), "ListofItem");
        EXPECT_EQ(f.itemModel->rowCount(), c.rows);
        press(c.listKey);
        EXPECT_FALSE(f.ListofItem->isVisible());
        EXPECT_EQ(focusName(), c.after);
        EXPECT_EQ(f.txtIName->text(), c.name);
        EXPECT_EQ(f.txtICode->text(), c.code);
    }
    EXPECT_EQ(inst.prompts.told, QStringList());
}

// Checks the series box behind F2 and what Refresh does with lines that were added but not saved.
// Such lines have already taken their stock, so discarding them has to put it back.
TEST_F(PurReturnForm, SeriesAndAbandonedLinesComeBack) {
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    into(f.cmdnew);
    press(Qt::Key_Return);
    into(f.txtSRNo);
    press(Qt::Key_F2);
    ASSERT_EQ(focusName(), "txtS");
    enter(QStringLiteral("r"));
    // The letter was typed in lower case and is raised to R; the number offered for that series
    // stays R00001.
    EXPECT_EQ(f.txtS->text(), "R");
    EXPECT_EQ(f.txtSRNo->text(), "R00001");

    // Refresh asks before the lines go: No keeps them on the screen, Yes
    // discards them and puts their stock back.
    fill(f.txtAcName, QStringLiteral("LOCAL TRADERS"));
    enter();
    enter(QStringLiteral("P00001"));
    into(f.txtICode);
    enter(QStringLiteral("SOAP01"));
    enter(QStringLiteral("2"));
    f.cmdAdd->click();
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 8);
    inst.prompts.answers = {Answer::No};
    f.cmdRefresh->click();
    EXPECT_EQ(inst.prompts.asked, QStringList{kDiscardDraftQuestion});
    EXPECT_EQ(f.LV1->topLevelItemCount(), 1);
    EXPECT_EQ(f.txtSRNo->text(), "R00001");
    // A new return is neither picked nor deleted while it is held.
    EXPECT_FALSE(f.cmdedit->isEnabled());
    EXPECT_FALSE(f.cmdDelete->isEnabled());
    inst.prompts.answers = {Answer::Yes};
    f.cmdRefresh->click();
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);
    EXPECT_EQ(f.txtSRNo->text(), "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R'"), 0);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 10);
    // The discarded return used up no number, so New offers R00001 again, and with no old lines in
    // it.
    f.cmdnew->click();
    EXPECT_EQ(f.txtSRNo->text(), "R00001");
    EXPECT_EQ(f.LV1->topLevelItemCount(), 0);

    // The set-off needs an amount to set off.
    inst.prompts.told.clear();
    f.cmdRefresh->click();
    f.Command4->click();
    EXPECT_EQ(inst.prompts.told, QStringList{"no amount for adjustment"});
    EXPECT_FALSE(f.F3->isVisible());
}

// A return another workstation saved while this screen held it open: the
// screen's save is refused with the question. No keeps the lines as a new
// return of a fresh number (their stock goes out again); Yes shows the
// stored return. Lines left unsaved under another
// number are asked for at New: No discards them and puts their stock back,
// Yes takes them under the new number.
TEST_F(PurReturnForm, AReturnChangedElsewhereIsLoadedOrKeptAsNewAndALeftDraftIsAskedAtNew) {
    const QString other = QStringLiteral("TILL-9");
    purr::ReturnHeader stored;
    stored.billNo = QStringLiteral("R00001");
    stored.vdate = QDate(2026, 4, 5);
    stored.acno = QStringLiteral("SUP1");
    stored.acname = QStringLiteral("LOCAL TRADERS");
    stored.custType = QStringLiteral("Local");
    stored.refNo = QStringLiteral("P00001");
    stored.refDate = QDate(2026, 4, 1);
    purr::ReturnLineEntry soap;
    soap.icode = QStringLiteral("SOAP01");
    soap.bhno = NullText(value("SELECT Bhno FROM Batch WHERE ICode = 'SOAP01'"));
    soap.qty = 2;
    soap.rate = 20;
    soap.tax = QStringLiteral("GST18");
    ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(
        purr::AddReturnLine(gCompanyConn, params, stored, other, soap)));
    ASSERT_TRUE(std::holds_alternative<purr::SavedReturn>(
        purr::SaveReturn(gCompanyConn, gMainConn, params, stored, other, gUserName)));
    ASSERT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 8);
    // The other workstation changes the return it has open.
    const auto changeElsewhere = [&](double charges) {
        const auto read = purr::ReadPurReturn(gCompanyConn, QStringLiteral("R00001"));
        ASSERT_TRUE(std::holds_alternative<purr::ReadReturn>(read));
        purr::ReturnHeader h = std::get<purr::ReadReturn>(read).header;
        purr::OpenReturnCopy(gCompanyConn, h, other);
        h.other = charges;
        ASSERT_TRUE(std::holds_alternative<purr::SavedReturn>(
            purr::SaveReturn(gCompanyConn, gMainConn, params, h, other, gUserName)));
    };
    const QString changed = ChangedElsewhereText(guarded::purchaseReturn(), "R00001");

    frmpurreturn f;
    SHOW_OR_SKIP(f);
    const auto openForChange = [&] {
        f.cmdedit->click();
        ASSERT_TRUE(f.Frame2->isVisible());
        f.Lv2->setCurrentItem(f.Lv2->topLevelItem(0));
        f.cmdEditED->click();
        ASSERT_EQ(f.txtSRNo->text(), "R00001");
        ASSERT_EQ(f.cmdnew->text(), "&Save");
        ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    };
    openForChange();
    // The return is changed after the screen has loaded it; done the other way round, the screen
    // would hold the newer version and its save would pass.
    changeElsewhere(7);
    fill(f.txtOther, QStringLiteral("3"));
    inst.prompts.answers = {Answer::No};
    into(f.cmdnew);
    press(Qt::Key_Return);
    EXPECT_EQ(inst.prompts.asked, QStringList{changed});
    EXPECT_EQ(num("SELECT Other FROM Purr WHERE Billno = 'R00001'"), 7) << "nothing saved";
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 1);
    EXPECT_EQ(f.txtSRNo->text(), "R00002");
    EXPECT_EQ(f.cmdnew->text(), "&Save");
    ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
    // R00001 still holds its two pieces and the new R00002 takes two of its own, so the batch goes
    // from 8 to 6.
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 6);
    // The focus is still on the Save button, so Return saves the new number. The charge of 3 typed
    // before the refusal must have gone with it to R00002.
    press(Qt::Key_Return);
    EXPECT_EQ(f.lastSavedReturnNo(), "R00002");
    EXPECT_EQ(num("SELECT Other FROM Purr WHERE Billno = 'R00002'"), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Billno = 'R00002' AND ComputerName IS NULL"),
              1);

    // A line changed on the copy moves no stock and asks nothing; the save
    // is refused and Yes shows the stored return instead.
    inst.prompts.asked.clear();
    openForChange();
    changeElsewhere(8);
    fill(f.txtICode, QStringLiteral("SOAP01"));
    enter();
    enter(QStringLiteral("1"));
    f.cmdAdd->click();
    EXPECT_EQ(inst.prompts.asked, QStringList());
    EXPECT_EQ(num("SELECT Qnty FROM Sld WHERE Billno = 'R00001' AND Rec_Type = 'R' AND "
                  "ComputerName IS NULL"),
              2);
    // The stored line keeps its 2 while the copy's row, marked by WorkCopy, goes to 2 + 1 = 3. Two
    // rows for the same line exist until the copy is saved or dropped, so a query on Sld has to
    // say which of them it means.
    EXPECT_EQ(num("SELECT Qnty FROM Sld WHERE Billno = 'R00001' AND Rec_Type = 'R' AND "
                  "WorkCopy = 1"),
              3)
        << "merged into the copy's line";
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 6);
    inst.prompts.answers = {Answer::Yes};
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.asked, QStringList{changed});
    EXPECT_EQ(f.txtSRNo->text(), "R00001");
    // The charge of 8 and the quantity of 2.00 are the other workstation's, so the copy with its
    // added piece is gone.
    EXPECT_EQ(f.txtOther->text(), "8");
    EXPECT_EQ(f.LV1->topLevelItem(0)->text(2), "2.00");
    EXPECT_EQ(num("SELECT Qnty FROM Sld WHERE Billno = 'R00001' AND Rec_Type = 'R' AND "
                  "ComputerName IS NULL"),
              2);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 6);
    // The stamp loaded again: the screen's own save now goes through.
    inst.prompts.asked.clear();
    f.cmdnew->click();
    EXPECT_EQ(inst.prompts.asked, QStringList());
    EXPECT_EQ(f.lastSavedReturnNo(), "R00001");

    // Lines left under another number: New asks. No discards them.
    for (const Answer answer : {Answer::No, Answer::Yes}) {
        SCOPED_TRACE(answer == Answer::Yes ? "Yes" : "No");
        purr::ReturnHeader left = stored;
        left.billNo = QStringLiteral("R00009");
        // Leaves an unsaved line in the name of this screen's own workstation under R00009, as if
        // an earlier session had stopped there. Two more pieces go out, 6 - 2 = 4.
        ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(
            purr::AddReturnLine(gCompanyConn, params, left, me, soap)));
        EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 4);
        inst.prompts.asked.clear();
        inst.prompts.answers = {answer};
        into(f.cmdnew);
        press(Qt::Key_Return);
        EXPECT_EQ(inst.prompts.asked, QStringList{LeftDraftQuestion()});
        // The new number follows the two saved returns and is not led on by R00009, which was
        // never saved.
        EXPECT_EQ(f.txtSRNo->text(), "R00003");
        EXPECT_EQ(f.LV1->topLevelItemCount(), answer == Answer::Yes ? 1 : 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R' AND ComputerName = ?", {me}),
                  answer == Answer::Yes ? 1 : 0);
        EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"),
                  answer == Answer::Yes ? 4 : 6);
        // Whatever the first answer was, Refresh brings the stock back to 6, so both passes of the
        // loop start from the same figures.
        inst.prompts.answers = {Answer::Yes};
        f.cmdRefresh->click();
        EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 6);
    }
}

// A saved return opened for change and its lines changed by keys (one
// taken back with a new quantity, one removed, a barcode's piece added,
// another item typed but not added): Refresh, Exit and the window's close,
// each answered Yes, leave the return, its lines, ledger, set-offs, batches
// and items exactly as stored. Opened and left without a change, nothing is
// asked and nothing is left behind.
TEST_F(PurReturnForm, ChangesLeftUnsavedLeaveTheStoredReturnAsStored) {
    oilAndLotus();
    // Items as the item master makes them: no stock is 0, not empty.
    exec("UPDATE Product SET CurQty = 0 WHERE CurQty IS NULL");
    purr::ReturnHeader h;
    h.billNo = QStringLiteral("R00001");
    h.vdate = QDate(2026, 4, 5);
    h.acno = QStringLiteral("SUP1");
    h.acname = QStringLiteral("LOCAL TRADERS");
    h.custType = QStringLiteral("Local");
    h.refNo = QStringLiteral("P00001");
    h.refDate = QDate(2026, 4, 1);
    for (const auto& [code, batch, qty] :
         {std::tuple<const char*, QString, double>{
              "SOAP01", NullText(value("SELECT Bhno FROM Batch WHERE ICode = 'SOAP01'")), 2},
          std::tuple<const char*, QString, double>{"OIL001", QStringLiteral("OB1"), 1}}) {
        purr::ReturnLineEntry e;
        e.icode = QString::fromLatin1(code);
        e.bhno = batch;
        e.qty = qty;
        e.rate = 20;
        e.tax = QStringLiteral("GST18");
        ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(
            purr::AddReturnLine(gCompanyConn, params, h, me, e)));
    }
    ASSERT_TRUE(std::holds_alternative<purr::SavedReturn>(
        purr::SaveReturn(gCompanyConn, gMainConn, params, h, me, gUserName)));
    const QStringList tables{"Purr",  "Sld",     "LedTbl",   "Paym",
                             "Batch", "Product", "DOCSTAMP", "DRAFTBATCH"};
    const std::string stored = TableRows(gCompanyConn, tables).join('\n').toStdString();
    // closes tells whether this way also closes the form. Refresh leaves it open and empty, so the
    // test checks that state and closes the form itself.
    struct Way {
        const char* name;
        std::function<void(frmpurreturn&)> leave;
        bool closes;
    };
    const Way ways[] = {
        {"Refresh", [](frmpurreturn& f) { into(f.cmdRefresh), press(Qt::Key_Return); }, false},
        {"Exit", [](frmpurreturn& f) { into(f.cmdLogOff), press(Qt::Key_Return); }, true},
        {"the window's close", [](frmpurreturn& f) { f.close(); }, true},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        for (const bool change : {false, true}) {
            SCOPED_TRACE(change ? "changed" : "unchanged");
            // The form lives on the heap because WA_DeleteOnClose makes Qt delete it after
            // closing, which must not happen to a local object. The QPointer turns null when the
            // form is gone and so shows whether it was really destroyed.
            auto* f = new frmpurreturn;
            f->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<frmpurreturn> alive(f);
            SHOW_OR_SKIP(*f);
            f->cmdedit->click();
            f->Lv2->setCurrentItem(f->Lv2->topLevelItem(0));
            into(f->cmdEditED);
            press(Qt::Key_Return);
            ASSERT_EQ(f->txtSRNo->text(), "R00001");
            ASSERT_EQ(f->LV1->topLevelItemCount(), 2);
            if (change) {
                // The soap line back with a new quantity.
                into(f->LV1);
                // Return on a line of the list takes it back into the entry boxes, from where it
                // is added again with 5 pieces instead of 2. The stored row must still say 2, as
                // checked further down.
                f->LV1->setCurrentItem(f->LV1->topLevelItem(0));
                press(Qt::Key_Return);
                ASSERT_EQ(f->txtICode->text(), "SOAP01");
                fill(f->txtQty, QStringLiteral("5"));
                into(f->cmdAdd);
                press(Qt::Key_Return);
                // The oil line removed.
                into(f->LV1);
                f->LV1->setCurrentItem(f->LV1->topLevelItem(1));
                inst.prompts.answers = {Answer::Yes};
                press(Qt::Key_Delete);
                // A piece of another batch by its barcode.
                into(f->txtICode);
                enter(QStringLiteral("OIL-B"));
                ASSERT_EQ(inst.prompts.told, QStringList());
                // Two lines were loaded, one was removed, and OIL-B is the barcode of a batch the
                // return did not have, so the count is two again.
                ASSERT_EQ(f->LV1->topLevelItemCount(), 2);
                EXPECT_EQ(num("SELECT Qnty FROM Sld WHERE Billno = 'R00001' AND Rec_Type = 'R' "
                              "AND ICode = 'SOAP01' AND ComputerName IS NULL"),
                          2)
                    << "the stored return keeps its line";
                // Another item typed, not added.
                fill(f->txtICode, QStringLiteral("SOAP01"));
                // Tab brings the item into the entry boxes without adding it. Leaving must drop
                // this half-typed line as well.
                press(Qt::Key_Tab);
            }
            inst.prompts.asked.clear();
            inst.prompts.answers = {Answer::Yes};
            w.leave(*f);
            EXPECT_EQ(inst.prompts.asked,
                      change ? QStringList{kDiscardDraftQuestion} : QStringList());
            EXPECT_EQ(TableRows(gCompanyConn, tables).join('\n').toStdString(), stored);
            if (!w.closes) {
                EXPECT_TRUE(f->txtSRNo->text().isEmpty());
                EXPECT_EQ(f->LV1->topLevelItemCount(), 0);
                f->close();
            }
            // Deletion after a close is posted as an event, so it is delivered here explicitly.
            // The tables are compared once more afterwards, to catch anything the form's
            // destruction might write.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_FALSE(alive);
            EXPECT_EQ(TableRows(gCompanyConn, tables).join('\n').toStdString(), stored);
        }
    }
}

// A delete refused because another workstation changed the return since it
// was opened is only told: the stored return is shown, nothing is asked and
// no line is kept as a new return. Its own delete then goes through.
TEST_F(PurReturnForm, ARefusedDeleteIsToldAndShowsTheStoredReturn) {
    purr::ReturnHeader h;
    h.billNo = QStringLiteral("R00001");
    h.vdate = QDate(2026, 4, 5);
    h.acno = QStringLiteral("SUP1");
    h.acname = QStringLiteral("LOCAL TRADERS");
    h.custType = QStringLiteral("Local");
    h.refNo = QStringLiteral("P00001");
    purr::ReturnLineEntry e;
    e.icode = QStringLiteral("SOAP01");
    e.bhno = NullText(value("SELECT Bhno FROM Batch WHERE ICode = 'SOAP01'"));
    e.qty = 2;
    e.rate = 20;
    e.tax = QStringLiteral("GST18");
    ASSERT_TRUE(std::holds_alternative<purr::AddedReturnLine>(
        purr::AddReturnLine(gCompanyConn, params, h, me, e)));
    ASSERT_TRUE(std::holds_alternative<purr::SavedReturn>(
        purr::SaveReturn(gCompanyConn, gMainConn, params, h, me, gUserName)));
    frmpurreturn f;
    SHOW_OR_SKIP(f);
    f.cmdedit->click();
    f.Lv2->setCurrentItem(f.Lv2->topLevelItem(0));
    f.cmdEditED->click();
    ASSERT_EQ(f.txtSRNo->text(), "R00001");
    // Another workstation saves it with other charges meanwhile.
    {
        const auto read = purr::ReadPurReturn(gCompanyConn, QStringLiteral("R00001"));
        purr::ReturnHeader theirs = std::get<purr::ReadReturn>(read).header;
        // The charge of 9 serves as a mark: seeing it on the screen after the refusal proves that
        // the stored return was read again.
        purr::OpenReturnCopy(gCompanyConn, theirs, QStringLiteral("TILL-9"));
        theirs.other = 9;
        ASSERT_TRUE(std::holds_alternative<purr::SavedReturn>(purr::SaveReturn(
            gCompanyConn, gMainConn, params, theirs, QStringLiteral("TILL-9"), gUserName)));
    }
    inst.prompts.asked.clear();
    inst.prompts.told.clear();
    inst.prompts.answers = {Answer::Yes};
    f.cmdRemoveED->click();
    EXPECT_EQ(inst.prompts.asked.size(), 1) << "the delete's own question only";
    EXPECT_EQ(inst.prompts.told,
              QStringList{DeleteRefusedText(guarded::purchaseReturn(), "R00001")});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 1);
    EXPECT_EQ(f.txtSRNo->text(), "R00001");
    EXPECT_EQ(f.txtOther->text(), "9") << "the stored return shown";
    // The refused delete must not have put the two pieces back, so the stock stays at 8 until the
    // second delete raises it to 10.
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 8);
    inst.prompts.answers = {Answer::Yes};
    f.cmdRemoveED->click();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Purr"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Sld WHERE Rec_Type = 'R'"), 0);
    EXPECT_EQ(num("SELECT CurQty FROM Batch WHERE ICode = 'SOAP01'"), 10);
}

TEST_F(PurReturnForm, PrintShowsTheReturnSavedLast) {
    params.PurReturnFormat = QStringLiteral("RPTFormat");
    params.RPTPurR = QStringLiteral("PurchaseReturn.rpt");
    SaveParameters(gMainConn, gInstDir, params);
    // Types the smallest return that can be saved, one piece of soap, into a form where New has
    // already been pressed. The number box is not touched, so the return gets the number that New
    // gave it.
    auto enterReturn = [](frmpurreturn& f) {
        fill(f.txtAcName, QStringLiteral("LOCAL TRADERS"));
        enter();
        enter(QStringLiteral("P00001"));
        into(f.txtICode);
        enter(QStringLiteral("SOAP01"));
        enter(QStringLiteral("1"));
        f.cmdAdd->click();
    };
    {
        frmpurreturn f;
        SHOW_OR_SKIP(f);
        f.cmdnew->click();
        enterReturn(f);
        ASSERT_EQ(f.LV1->topLevelItemCount(), 1);
        // One button saves and then prints. The save clears the screen, so what is printed has to
        // come from the return just stored, which the staged row with R00001 confirms.
        f.cmdSavePrint->click();
        EXPECT_EQ(inst.prompts.told, QStringList());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Purr WHERE Billno = 'R00001'"), 1);
        EXPECT_EQ(f.cmdnew->text(), "&New") << "saved and cleared";
        ASSERT_EQ(previews().size(), 1);
        EXPECT_EQ(previews()[0]->windowTitle(), "Sale Invoice");
        EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT BILLNO FROM LOCALSALE")).toString(),
                  "R00001");
        EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSLD")).toInt(), 2);
        // The window is closed before the next step so that an empty list of previews there means
        // nothing new was shown.
        closePreviews();

        // A refused save prints nothing: its refusal is all that is told.
        f.cmdnew->click();
        f.cmdSavePrint->click();
        EXPECT_EQ(inst.prompts.told, (QStringList{"Invalid Ref No. !!"}));
        EXPECT_TRUE(previews().isEmpty());
    }
    // Another format stages the return, shows nothing and says where the
    // format is chosen; a blank template name is told and nothing runs.
    using Case = std::tuple<const char*, const char*, QString>;
    for (const auto& [format, file, told] :
         {Case{"Other", "PurchaseReturn.rpt", NoPrintLayoutText("Other", "Purchase Return")},
          Case{"RPTFormat", "", " Please Define File !! System Parameter\rInvalid File Name!!"}}) {
        SCOPED_TRACE(format);
        params.PurReturnFormat = QString::fromLatin1(format);
        params.RPTPurR = QString::fromLatin1(file);
        SaveParameters(gMainConn, gInstDir, params);
        // The staging table is emptied for each case, so the one row counted at the end must come
        // from this case. It is expected for the blank template too, which means the return is
        // staged before the missing template stops the print.
        gTempConn.exec(QStringLiteral("DELETE FROM LOCALSALE"));
        inst.prompts.told.clear();
        frmpurreturn f;
        SHOW_OR_SKIP(f);
        f.cmdnew->click();
        enterReturn(f);
        f.cmdSavePrint->click();
        EXPECT_EQ(inst.prompts.told.join("|"), told);
        EXPECT_TRUE(previews().isEmpty());
        EXPECT_EQ(gTempConn.scalar(QStringLiteral("SELECT COUNT(*) FROM LOCALSALE")).toInt(), 1);
    }
}

}  // namespace
