// The frames a purchase bill shows over its lines: the size grid, the
// barcode update and the goods sent back inside the bill.
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/products.h"
#include "purchase/frmPurchase.h"
#include "purchase/size_grid_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"

// --- Size grid and barcode update --------------------------------------------------

void frmPurchase::Check1_Click() {
    // The sizes carry their own details.
    Frame5->setEnabled(!Check1->isChecked());
    // Unticking also closes the size grid. Ticking only turns Frame5 off, and the grid is not
    // opened here.
    if (!Check1->isChecked()) Frame7->hide();
}

// Turns the filled size grid into purchase lines in four steps: check the set, refuse what the
// sizes share, ask the questions size by size, then hand everything to AddSizeSet in one call.
// Each return before that call leaves the grid and the line boxes filled, so the user can correct
// and try again.
void frmPurchase::addSizeSet() {
    const PurchaseHeader h = header();
    const SizeGridTotals t = Frame7->recompute();
    const QList<SizeGridRow> rows = Frame7->rows();
    SizeSetEntry s = Frame7->entry();
    s.icode = txtICode->text().trimmed();
    s.iname = txtIName->text().trimmed();
    s.lineQty = txtQty->number();
    // The check receives both the quantity typed on the line (s.lineQty) and the total of the grid
    // (t.qty). On a refusal, focus holds the object name of a widget inside Frame7; an empty or
    // unknown name leaves the cursor where it is.
    if (const auto no = CheckSizeSet(rows, s, t.qty)) {
        prompts().tell(kAppTitle, no->text, Icon::Critical);
        if (!no->focus.isEmpty())
            if (auto* w = Frame7->findChild<QWidget*>(no->focus)) w->setFocus();
        return;
    }
    const QList<PurchaseLineEntry> lines = SizeSetLines(rows, s);
    // Also guards lines.first() below, which must not be called on an empty list.
    if (lines.isEmpty()) return;
    // Refused before any question is asked.
    if (const auto shared = SizeSetSharedBatch(gCompanyConn, h, params_, lines)) {
        prompts().tell(kAppTitle, *shared, Icon::Critical);
        Frame7->txttempmrp->setFocus();
        return;
    }
    // What every size shares is checked once; a size's own refusal (its
    // quantity) is told after the set.
    PurchaseLineEntry probe = lines.first();
    // The first size may have no quantity, and that must not refuse the whole set here. A quantity
    // of 0 is checked as 1, while 12 stays 12. The probe is a copy, so the line that is written
    // keeps its own figure.
    probe.qty = std::max(probe.qty, 1.0);
    if (const auto no = CheckPurchaseLine(gCompanyConn, h, params_, probe)) {
        tellRefusal(*no);
        if (no->refresh) cmdRefresh_Click();
        return;
    }
    // Runs parallel to lines: entry n answers for line n. A size without quantity is asked nothing
    // but still gets a default entry, so quantities 5, 0 and 3 give three entries and the third
    // answer stays with the third size.
    QList<LineAnswers> answers;
    for (const PurchaseLineEntry& e : lines) {
        LineAnswers a;
        if (e.qty + e.free > 0) {
            const LineQuestions q = PurchaseLineQuestions(gCompanyConn, h, params_, e);
            // Anything but Yes to the MRP change gives up the whole set, including the answers
            // already collected. Nothing has been handed over for writing at this point, so there
            // is nothing to undo.
            if (q.mrpChange && prompts().ask(kAppTitle, *q.mrpChange) != Answer::Yes) {
                Frame7->txttempmrp->setFocus();
                return;
            }
            // The question offers the change while the flag means keeping the old date, so this
            // test is the reverse of the two below: Yes gives keepBatchExpiry false.
            if (q.expiryChange)
                a.keepBatchExpiry = prompts().ask(kAppTitle, *q.expiryChange) != Answer::Yes;
            if (q.barcodeReplace)
                a.replaceBarcode = prompts().ask(kAppTitle, *q.barcodeReplace) == Answer::Yes;
            if (q.saleRateChange)
                a.changeItemRates = prompts().ask(kAppTitle, *q.saleRateChange) == Answer::Yes;
        }
        answers << a;
    }
    SizeSetResult r;
    try {
        r = AddSizeSet(gCompanyConn, h, params_, computer_, lines, answers);
    } catch (const AppError& err) {
        TellError(err.text());
        return;
    }
    // A refusal here concerns the set as a whole and keeps the screen as it is. Refusals of single
    // sizes come in r.refused and are shown further down, after which the lines are listed and the
    // boxes cleared all the same.
    if (r.refusal) {
        tellRefusal(*r.refusal);
        return;
    }
    r.refused.show(kAppTitle, Icon::Critical);
    ListPurchaseLines();
    clearLineBoxes();
    Frame7->hide();
    // The grid is rebuilt after it is hidden, so the next set does not start from the quantities
    // of this one.
    Frame7->buildGrid();
    txtIName->setFocus();
}

// Works as a switch: a second call closes the frame. Opening needs a code that ItemByCode finds;
// otherwise the user is told and the cursor goes to the code box.
void frmPurchase::Command2_Click() {
    if (F9->isVisible()) {
        F9->hide();
        return;
    }
    const auto item = ItemByCode(gCompanyConn, txtICode->text());
    if (!item) {
        prompts().tell(kAppTitle, kBarcodeUpdateNoItem, Icon::Critical);
        txtICode->setFocus();
        return;
    }
    // The code comes from the item found, not from the box as typed. A name typed on the line wins
    // over the item's own name, and MRP, sale rate and barcode are taken from the boxes as they
    // stand now.
    F9->fill(item->icode, txtIName->text().trimmed().isEmpty() ? item->iname : txtIName->text(),
             txtMRP->number(), txtSRate->number(), txtBarcode->text().trimmed());
    F9->show();
    F9->txtUpdatebarcode->setFocus();
}

// Tests isHidden() because it reports the widget's own hidden state. isVisible() is also false
// while the form itself is not yet on the screen, and would let the list show beside an open
// frame.
void frmPurchase::updateListPlace() {
    // The bill's lines give their room to a frame while it is shown.
    LV1->setVisible(Frame7->isHidden() && FramePurchaseReturn->isHidden());
}

// --- Goods returned inside the bill ------------------------------------------------

void frmPurchase::layoutReturnFrame() {
    FramePurchaseReturn = new QGroupBox(QStringLiteral("Purchase Return / Replacement"), this);
    QGroupBox* f = FramePurchaseReturn;
    f->setObjectName(QStringLiteral("FramePurchaseReturn"));
    f->installEventFilter(this);
    txtRICODE = NamedEdit(f, "txtRICODE", this);
    TXTRINAME = NamedEdit(f, "TXTRINAME", this);
    TXTRBhno = NamedEdit(f, "TXTRBhno", this);
    TXTRQTY = new NumberBox(f, "TXTRQTY", NumberKind(), this);
    TXTRFREE = new NumberBox(f, "TXTRFREE", NumberKind(), this);
    TXTRRATE = new NumberBox(f, "TXTRRATE", NumberKind(), this);
    txtRDisc = new NumberBox(f, "txtRDisc", NumberKind(), this);
    txtRTotal = new NumberBox(f, "txtRTotal", NumberKind(), this);
    cmdRAdd = NamedButton(f, QStringLiteral("&Add"), "cmdRAdd");
    cmdRModify = NamedButton(f, QStringLiteral("&Modify"), "cmdRModify");
    cmdRRemove = NamedButton(f, QStringLiteral("&Remove"), "cmdRRemove");
    cmdClose = NamedButton(f, QStringLiteral("&Close"), "cmdClose");
    for (QPushButton* b : {cmdRAdd, cmdRModify, cmdRRemove, cmdClose}) b->installEventFilter(this);
    LVR = new QTreeWidget(f);
    LVR->setObjectName(QStringLiteral("LVR"));
    LVR->setRootIsDecorated(false);
    LVR->installEventFilter(this);
    ListofItem1 = new QListWidget(f);
    ListofItem1->setObjectName(QStringLiteral("ListofItem1"));
    ListofItem1->installEventFilter(this);
    ListofItem1->setMaximumHeight(110);
    ListofItem1->hide();
    txtRStotal = TotalBox(f, "txtRStotal");
    txtRDiscount = TotalBox(f, "txtRDiscount");
    txtRIGSTAmt = TotalBox(f, "txtRIGSTAmt");
    txtRCGSTAmt = TotalBox(f, "txtRCGSTAmt");
    txtRSGSTAmt = TotalBox(f, "txtRSGSTAmt");
    txtRSCharge = TotalBox(f, "txtRSCharge");
    txtRNetTotal = TotalBox(f, "txtRNetTotal");
    auto* boxes = new QGridLayout;
    const QList<std::pair<QString, QWidget*>> heads{{QStringLiteral("Code/BarCode"), txtRICODE},
                                                    {QStringLiteral("Batch"), TXTRBhno},
                                                    {QStringLiteral("Qty"), TXTRQTY},
                                                    {QStringLiteral("Free"), TXTRFREE},
                                                    {QStringLiteral("Rate"), TXTRRATE},
                                                    {QStringLiteral("Disc%"), txtRDisc},
                                                    {QStringLiteral("Total"), txtRTotal}};
    captionsAbove(boxes, heads, f);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdRAdd, cmdRModify, cmdRRemove, cmdClose}) buttons->addWidget(b);
    // With seven captioned boxes in columns 0 to 6, the buttons take column 7 of the box row. The
    // name row below spans 7 + 1 = 8 columns to reach under the buttons as well.
    boxes->addLayout(buttons, 1, heads.size());
    // As on the purchase line, the name has a row of its own to show whole.
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("INAME"), f));
    nameRow->addWidget(TXTRINAME, 1);
    boxes->addLayout(nameRow, 2, 0, 1, heads.size() + 1);
    auto* totals = new QHBoxLayout;
    for (const auto& [caption, w] :
         QList<std::pair<QString, QWidget*>>{{QStringLiteral("Sub Total:"), txtRStotal},
                                             {QStringLiteral("Discount:"), txtRDiscount},
                                             {QStringLiteral("IGST Amt:"), txtRIGSTAmt},
                                             {QStringLiteral("CGST Amt:"), txtRCGSTAmt},
                                             {QStringLiteral("SGST Amt:"), txtRSGSTAmt},
                                             {QStringLiteral("Cess Amt.:"), txtRSCharge},
                                             {QStringLiteral("Return Amt:"), txtRNetTotal}}) {
        totals->addWidget(new QLabel(caption, f));
        totals->addWidget(w);
    }
    auto* v = new QVBoxLayout(f);
    v->setSpacing(2);
    v->addLayout(boxes);
    v->addWidget(ListofItem1);
    v->addWidget(LVR, 1);
    v->addLayout(totals);
    // Check3_Click decides by the hidden state, so starting hidden makes its first call open the
    // frame.
    f->hide();
}

void frmPurchase::wireReturnKeys() {
    lineGrid(
        LVR, [this] { cmdRModify_Click(); }, [this] { cmdRRemove_Click(); });
    // Enter copies the current name and Escape leaves the name box as it was; both close the list
    // and go back to that box. The item itself is looked up later, by Enter in the name box or on
    // leaving it.
    onKey(ListofItem1, [this](QKeyEvent* k) {
        if (IsEnterKey(k)) {
            if (QListWidgetItem* i = ListofItem1->currentItem()) TXTRINAME->setText(i->text());
        } else if (k->key() != Qt::Key_Escape) {
            return false;
        }
        ListofItem1->hide();
        TXTRINAME->setFocus();
        return true;
    });
    onKey(txtRICODE, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        // True means a scanned lot was already passed to cmdRAdd_Click, which places the cursor
        // itself. An item found by code, an unknown code and an empty box all give false and move
        // on to the name.
        if (!returnItemByCode()) TXTRINAME->setFocus();
        return true;
    });
    onKey(TXTRINAME, [this](QKeyEvent* k) {
        const int key = k->key();
        if (IsEnterKey(k)) {
            if (TXTRINAME->text().trimmed().isEmpty()) {
                showReturnItemList();
                ListofItem1->setFocus();
                return true;
            }
            if (ListofItem1->isVisible() && ListofItem1->currentItem())
                TXTRINAME->setText(ListofItem1->currentItem()->text());
            ListofItem1->hide();
            // True means the item has two or more batches and their list now holds the focus,
            // which must not be taken away. Otherwise the cursor goes to the batch box, and
            // returnBatchEntered may still open the list for a single batch.
            if (!returnItemByName()) {
                TXTRBhno->setFocus();
                returnBatchEntered();
            }
        } else if (key == Qt::Key_Escape) {
            ListofItem1->hide();
        } else if (key == Qt::Key_Down && ListofItem1->isVisible()) {
            ListofItem1->setFocus();
        } else if (key == Qt::Key_F10) {
            FormManager::instance().open(QStringLiteral("frmProduct"));
        } else {
            return false;
        }
        return true;
    });
    onKey(TXTRBhno, [this](QKeyEvent* k) {
        const int key = k->key();
        if (IsEnterKey(k)) {
            if (TXTRBhno->text().trimmed().isEmpty()) {
                showReturnItemList();
                return true;
            }
            if (lVBatch->isVisible() && lVBatch->currentItem()) takeBatchPick();
            returnBatch();
            TXTRQTY->setFocus();
        } else if (key == Qt::Key_Escape) {
            lVBatch->hide();
        } else if (key == Qt::Key_Down && lVBatch->isVisible()) {
            lVBatch->setFocus();
        } else if (key == Qt::Key_F2) {
            fillBatchList(txtRICODE->text());
            lVBatch->show();
        } else {
            return false;
        }
        return true;
    });
    // Runs again after Enter has handled the same code. Once a scanned lot is added the box has
    // been cleared, so the second call finds it empty and does not add another piece.
    onLeave(txtRICODE, [this] { returnItemByCode(); });
    onLeave(TXTRINAME, [this] {
        // Moving into the name list also leaves this box, but the name is not chosen yet, so the
        // lookup waits.
        if (!ListofItem1->hasFocus()) returnItemByName();
    });
    onLeave(TXTRBhno, [this] { returnBatch(); });
}

// The frame's state decides, not the tick, and the tick is then set to match. The two stay in step
// whatever state the box was in before the call.
void frmPurchase::Check3_Click() {
    if (FramePurchaseReturn->isHidden()) {
        FramePurchaseReturn->show();
        Check3->setChecked(true);
        txtRICODE->setFocus();
    } else {
        FramePurchaseReturn->hide();
        Check3->setChecked(false);
    }
}

void frmPurchase::clearReturnBoxes() {
    for (QLineEdit* e : {txtRICODE, TXTRINAME, TXTRBhno, static_cast<QLineEdit*>(TXTRQTY),
                         static_cast<QLineEdit*>(TXTRFREE), static_cast<QLineEdit*>(TXTRRATE),
                         static_cast<QLineEdit*>(txtRDisc), static_cast<QLineEdit*>(txtRTotal)})
        e->clear();
    // Ends a change begun by cmdRModify_Click; without this the next Add would go out as an edit
    // of the old line. The lot number has no box of its own and must be dropped here too.
    returnEdit_ = false;
    returnSrno_ = 0;
    returnLotNo_.clear();
}

void frmPurchase::showReturnItemList() {
    // The names are read while the list is empty and reused on later openings. The first row is
    // then made current, so Enter has something to take.
    if (ListofItem1->count() == 0) ListofItem1->addItems(ReturnItemNames(gCompanyConn));
    if (!ListofItem1->currentItem() && ListofItem1->count() > 0) ListofItem1->setCurrentRow(0);
    ListofItem1->show();
}

// Tries the text as an item code first and as a lot number second. Returns true only for a lot,
// after starting its Add; the result does not tell whether that Add was accepted.
bool frmPurchase::returnItemByCode() {
    const QString code = txtRICODE->text().trimmed();
    if (code.isEmpty()) return false;
    if (const auto item = ItemByCode(gCompanyConn, code)) {
        TXTRINAME->setText(item->iname);
        txtTax->setCurrentText(item->ptax);
        return false;
    }
    const auto lot =
        FindReturnItemByLotNo(gCompanyConn, code, params_.Negative.trimmed() == QLatin1String("1"));
    if (!lot) return false;
    // A scanned lot goes back one piece per scan.
    TXTRINAME->setText(lot->iname);
    txtRICODE->setText(lot->icode);
    TXTRBhno->setText(lot->bhno);
    TXTRRATE->setText(PlainNumber(lot->rate));
    txtMRP->setText(PlainNumber(lot->mrp));
    txtColour->setText(lot->colour);
    // Must be set before cmdRAdd_Click, because returnEntry reads the lot number from this field.
    returnLotNo_ = lot->lotNo;
    if (!lot->tax.isEmpty()) txtTax->setCurrentText(lot->tax);
    TXTRQTY->setText(QStringLiteral("1"));
    txtRTotal->setText(PlainNumber(lot->rate));
    cmdRAdd_Click();
    return true;
}

// Returns true when the batch list was opened and focused, which takes at least two batches. An
// unknown name changes no box, and the batches are then listed for the code already there.
bool frmPurchase::returnItemByName() {
    const auto item = ItemByName(gCompanyConn, TXTRINAME->text());
    if (item) {
        txtRICODE->setText(item->icode);
        txtTax->setCurrentText(item->ptax);
        // A rate already above zero is kept; the item's purchase rate fills in only for an empty
        // or zero box.
        if (TXTRRATE->number() <= 0) TXTRRATE->setText(PlainNumber(item->prate));
    }
    fillBatchList(txtRICODE->text());
    if (lVBatch->topLevelItemCount() >= 2) {
        lVBatch->show();
        lVBatch->setFocus();
        return true;
    }
    return false;
}

// Opens the batch list when the batch box does not match a batch of the item. It does nothing
// without an item code, with the list already open, or when the item has no batches, so a new
// batch can be typed.
void frmPurchase::returnBatchEntered() {
    if (txtRICODE->text().trimmed().isEmpty() || lVBatch->isVisible()) return;
    if (BatchOf(gCompanyConn, txtRICODE->text(), TXTRBhno->text())) return;
    fillBatchList(txtRICODE->text());
    if (lVBatch->topLevelItemCount() == 0) return;
    lVBatch->show();
    lVBatch->setFocus();
}

void frmPurchase::returnBatch() {
    // A batch typed or picked brings its details, as a pick from the list does.
    const auto b = BatchOf(gCompanyConn, txtRICODE->text(), TXTRBhno->text());
    // An unknown batch leaves the boxes and the remembered lot number untouched.
    if (!b) return;
    txtMRP->setText(PlainNumber(b->mrp));
    txtSize->setText(b->size);
    txtColour->setText(b->colour);
    txtExPdate->setText(b->exp);
    txtMfgDate->setText(b->mfg);
    if (TXTRRATE->number() <= 0) TXTRRATE->setText(PlainNumber(b->prate));
    returnLotNo_ = b->lotNo;
}

// Collects the return line from two places. Tax, size, colour, dates, MRP and lot discount come
// from the boxes of the purchase line, since the return frame has none for them; the lot number
// and the edit state come from fields.
ReturnLineEntry frmPurchase::returnEntry() const {
    ReturnLineEntry e;
    e.edit = returnEdit_;
    e.srno = returnSrno_;
    e.icode = txtRICODE->text().trimmed();
    e.iname = TXTRINAME->text().trimmed();
    e.bhno = TXTRBhno->text().trimmed();
    e.lotNo = returnLotNo_;
    e.qty = TXTRQTY->number();
    e.free = TXTRFREE->number();
    e.rate = TXTRRATE->number();
    e.disc = txtRDisc->number();
    e.tax = txtTax->currentText().trimmed();
    e.size = txtSize->text().trimmed();
    e.colour = txtColour->text().trimmed();
    e.exp = txtExPdate->text().trimmed();
    e.mfg = txtMfgDate->text().trimmed();
    e.mrp = txtMRP->number();
    e.lotDisc = txtLotDisc->number();
    return e;
}

// Adds a new return line or stores a changed one, as returnEdit_ says. The boxes are cleared only
// after AddReturnLine succeeds; a refusal or an error leaves the entry for correction.
void frmPurchase::cmdRAdd_Click() {
    const PurchaseHeader h = header();
    const ReturnLineEntry e = returnEntry();
    if (const auto no = CheckReturnLine(h, e)) {
        tellRefusal(*no);
        if (no->refresh) cmdRefresh_Click();
        return;
    }
    if (e.rate <= 0) prompts().tell(kAppTitle, kInvalidRate, Icon::Critical);
    // For display: quantity times rate before discount, so 3 at 40 shows 120 even with a discount
    // of 10. The entry handed over carries no total.
    txtRTotal->setText(PlainNumber(e.qty * e.rate));
    try {
        const auto r = AddReturnLine(gCompanyConn, h, params_, computer_, e);
        if (const auto* no = std::get_if<PurchaseRefusal>(&r)) {
            tellRefusal(*no);
            return;
        }
    } catch (const AppError& err) {
        TellError(err.text());
        return;
    }
    Frame5->hide();
    ListReturnLines();
    clearReturnBoxes();
    // These boxes are shared with the purchase line, so clearReturnBoxes does not touch them.
    for (QLineEdit* b :
         {txtSize, static_cast<QLineEdit*>(txtSRate), txtColour, static_cast<QLineEdit*>(txtMRP),
          static_cast<QLineEdit*>(txtNRate), static_cast<QLineEdit*>(txtLotDisc)})
        b->clear();
    txtRICODE->setFocus();
}

void frmPurchase::cmdRModify_Click() {
    // The row number indexes returnLines_, which works because ListReturnLines fills LVR from that
    // list in the same order.
    const int row = currentRow(LVR, returnLines_.size());
    if (row < 0) return;
    const ReturnListLine& l = returnLines_.at(row);
    txtRICODE->setText(l.icode);
    TXTRINAME->setText(l.iname);
    TXTRQTY->setText(PlainNumber(l.qty));
    TXTRFREE->setText(PlainNumber(l.free));
    TXTRRATE->setText(PlainNumber(l.rate));
    txtRTotal->setText(PlainNumber(l.total));
    txtRDisc->setText(PlainNumber(l.disc));
    txtTax->setCurrentText(l.tax);
    TXTRBhno->setText(l.bhno);
    txtSize->setText(l.size);
    txtColour->setText(l.colour);
    txtMRP->setText(PlainNumber(l.mrp));
    txtExPdate->setText(l.exp);
    txtMfgDate->setText(l.mfg);
    // The serial number and returnEdit_ together make the next Add a change of this line. Nothing
    // is written until then, and the line stays in the list meanwhile.
    returnSrno_ = l.srno;
    returnLotNo_ = l.lotNo;
    Check1->setChecked(false);
    // setChecked does not emit clicked, so Frame5 is enabled here instead of relying on a click of
    // Check1.
    Frame5->setEnabled(true);
    returnEdit_ = true;
    txtRICODE->setFocus();
}

void frmPurchase::cmdRRemove_Click() {
    const int row = currentRow(LVR, returnLines_.size());
    if (row < 0) return;
    if (prompts().ask(kAppTitle, QStringLiteral("Are you sure to delete this entry ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    try {
        RemoveReturnLine(gCompanyConn, header(), computer_, returnLines_.at(row).srno);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // Listing again also works out the return totals and carries them into the bill.
    ListReturnLines();
}

// Empties the list, the lines and the total boxes before reading, so a failed read or a missing
// number does not leave old figures on the screen.
void frmPurchase::ListReturnLines(bool fromRead) {
    LVR->clear();
    returnLines_.clear();
    for (QLineEdit* e : {txtRStotal, txtRDiscount, txtRIGSTAmt, txtRCGSTAmt, txtRSGSTAmt,
                         txtRSCharge, txtRNetTotal})
        e->clear();
    if (txtSRNo->text().trimmed().isEmpty()) return;
    ReturnTotals t;
    try {
        const PurchaseHeader h = header();
        // The leading :: is needed: the member of the same name would otherwise hide the free
        // function.
        returnLines_ = ::ListReturnLines(gCompanyConn, h, computer_);
        // A loaded bill's copy is written by its changes only.
        t = loaded_ ? ReturnBillTotals(gCompanyConn, h, computer_)
                    : RecalcReturnTotalsAlone(gCompanyConn, h, computer_);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    QList<QStringList> rows;
    for (const ReturnListLine& l : returnLines_)
        rows << lineCells(l, l.netAmt, PlainNumber(l.free));
    fillRows(LVR, rows);
    if (!returnLines_.isEmpty()) {
        txtRStotal->setText(PlainNumber(t.stotal));
        txtRDiscount->setText(PlainNumber(t.discount));
        txtRIGSTAmt->setText(PlainNumber(t.igst));
        txtRCGSTAmt->setText(PlainNumber(t.cgst));
        txtRSGSTAmt->setText(PlainNumber(t.sgst));
        txtRSCharge->setText(PlainNumber(t.cess));
    }
    txtRNetTotal->setText(PlainNumber(t.net));
    // A return total goes into txtDRCr, and the bill is worked out again with it: a net of 250
    // puts 250 there. With a net of 0 the figure is left alone while a bill is being read, and
    // otherwise debitNoteChosen is called.
    if (t.net != 0) {
        txtDRCr->setText(PlainNumber(t.net));
        RecalcTotals();
    } else if (!fromRead) {
        debitNoteChosen();
    }
}
