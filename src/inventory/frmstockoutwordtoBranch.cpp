/*
 * Enters stock transfers, outward or inward by the kind given to the constructor. A line goes from
 * a barcode or the item and batch boxes through entry() to AddTransferLine, and LoadEntryLines
 * then reads the whole list back. session_ carries the kind, number and stored state through these
 * calls, while openedStore_ and openedDate_ record the heading a transfer was opened with. Typing
 * another number or closing goes through leaveTransfer, which asks before a change is dropped.
 * Saving runs under a guard against repeated and conflicting saves and then starts a new number.
 */
#include "inventory/frmstockoutwordtoBranch.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "inventory/stock_guard.h"
#include "inventory/store_master.h"
#include "masters/master_checks.h"
#include "posting/working_drafts.h"
#include "printing/report_render_ui.h"
#include "printing/report_staging.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"

namespace {
// Position of ID among the headings of Lv1, counted from 0 at LOTNO. Headings, the cells built in
// LoadEntryLines and this number must change together.
constexpr int kIdColumn = 18;
}  // namespace

frmstockoutwordtoBranch::frmstockoutwordtoBranch(TransferKind kind, QWidget* parent)
    : QWidget(parent, Qt::Window) {
    // Set before layoutControls, which reads the kind for its captions and column widths.
    session_.kind = kind;
    session_.computer = gComputerName;
    const bool out = kind == TransferKind::Out;
    setObjectName(out ? QStringLiteral("frmstockoutwordtoBranch")
                      : QStringLiteral("frmStockInwordfromBranch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(out ? QStringLiteral("Stock out word to Stores / Branch")
                       : QStringLiteral("Stock Inword form branch / Stores"));
    layoutControls();
    txtVdate->setDate(Today());
    try {
        STax();
        LoadUnitList();
        INAME_LIST(QString());
        LoadStoreList();
        // Comes last because it may ask a question and fills the heading and lines, which needs
        // the controls and lists in place.
        EntryNo();
    } catch (const std::exception& e) {
        TellError(QString::fromUtf8(e.what()));
    }
    // Read on its own, so that a failure in the loads above does not cost the scale settings.
    ReadScaleParams();
}

void frmstockoutwordtoBranch::layoutControls() {
    auto edit = [this](const char* name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QString::fromLatin1(name));
        // The form sees the box's events first, which is how eventFilter handles Enter, the
        // function keys and leaving a box.
        b->installEventFilter(this);
        return b;
    };
    auto button = [this](const char* caption, const char* name) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    const bool out = session_.kind == TransferKind::Out;
    txtSRNo = edit("txtSRNo");
    txtVdate = new DateBox(this, "txtVdate", QStringLiteral("Date."));
    txtFrom = edit("txtFrom");
    lblFrom = new QLabel(
        out ? QStringLiteral("Stock outword to:") : QStringLiteral("Stock Inword from:"), this);
    ListofFrom = new QListWidget(this);
    ListofFrom->setObjectName(QStringLiteral("ListofFrom"));
    ListofFrom->installEventFilter(this);
    // The three pick lists start hidden and are shown from the box they belong to.
    ListofFrom->hide();
    txtBarcode = edit("txtBarcode");
    txtICode = edit("txtICode");
    txtIName = edit("txtIName");
    txtBHNo = edit("txtBHNo");
    ListofItem = new QTreeWidget(this);
    ListofItem->setObjectName(QStringLiteral("ListofItem"));
    ListofItem->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name"),
                                 QStringLiteral("Unit"), QStringLiteral("Rate"),
                                 QStringLiteral("STax ")});
    ListofItem->setRootIsDecorated(false);
    ListofItem->installEventFilter(this);
    ListofItem->hide();
    lVBatch = new QTreeWidget(this);
    lVBatch->setObjectName(QStringLiteral("lVBatch"));
    lVBatch->setHeaderLabels({QString(), QStringLiteral("CQty"), QStringLiteral("MRP"),
                              QStringLiteral("PRate"), QStringLiteral("SRate"),
                              QStringLiteral("NRate"), QStringLiteral("PCode")});
    lVBatch->setRootIsDecorated(false);
    lVBatch->installEventFilter(this);
    lVBatch->hide();
    // Numbers reach the rules as numbers: "1,299" is 1299, text is refused.
    auto number = [this](const char* name) {
        return new NumberBox(this, name, NumberKind(), this);
    };
    txtMRP = number("txtMRP");
    txtSize = edit("txtSize");
    txtColour = edit("txtColour");
    txtStyle = edit("txtStyle");
    txtBrand = edit("txtBrand");
    txtFit = edit("txtFit");
    txtMfgDate = edit("txtMfgDate");
    txtExPdate = edit("txtExPdate");
    txtQty = number("txtQty");
    txtRate = number("txtRate");
    txtTotal = number("txtTotal");
    txtUnit = new QComboBox(this);
    txtUnit->setObjectName(QStringLiteral("txtUnit"));
    txtUnit->setEditable(true);
    txtTax = new QComboBox(this);
    txtTax->setObjectName(QStringLiteral("txtTax"));
    txtTax->setEditable(true);
    // Room for a whole tax code, however short the codes in the list.
    txtTax->setMinimumContentsLength(ColumnWidth({{"Tax", "TaxCode"}}));
    Lv1 = new QTreeWidget(this);
    Lv1->setObjectName(QStringLiteral("Lv1"));
    Lv1->setRootIsDecorated(false);
    Lv1->setHeaderLabels({QStringLiteral("LOTNO"), QStringLiteral("CODE"), QStringLiteral("Name"),
                          QStringLiteral("Batch"), QStringLiteral("Style"),
                          QStringLiteral("Colour"), QStringLiteral("Size"),
                          QStringLiteral("Company"), QStringLiteral("Fit"), QStringLiteral("MRP"),
                          QStringLiteral("Qty"), QStringLiteral("Rate"), QStringLiteral("Total"),
                          QStringLiteral("Unit"), QStringLiteral("Tax"), QStringLiteral("Exp."),
                          QStringLiteral("Mfg."), QStringLiteral("Srno"), QStringLiteral("ID")});
    Lv1->setColumnWidth(0, out ? 87 : 93);
    Lv1->setColumnWidth(1, out ? 67 : 80);
    Lv1->setColumnWidth(2, out ? 300 : 333);
    Lv1->setSortingEnabled(true);
    // Column -1 means no sort column, so lines keep the order they were loaded in until a heading
    // is clicked.
    Lv1->sortByColumn(-1, Qt::AscendingOrder);
    txtTotalQty = edit("txtTotalQty");
    txtTotalAmount = edit("txtTotalAmount");
    // Not for typing: LoadEntryLines works both totals out from the listed lines.
    txtTotalQty->setReadOnly(true);
    txtTotalAmount->setReadOnly(true);
    cmdAdd = button("&Add", "cmdAdd");
    Command1 = button("Qty (+ )", "Command1");
    Command2 = button("Qty ( - )", "Command2");
    cmdEdit = button("E&dit", "cmdEdit");
    cmdDelete = button("&Delete", "cmdDelete");
    cmdSave = button("&Save", "cmdSave");
    cmdPrint = button("&Print", "cmdPrint");
    cmdCancel = button("&Cancel", "cmdCancel");

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Entry No."), this));
    head->addWidget(txtSRNo);
    head->addWidget(new QLabel(QStringLiteral("Date."), this));
    head->addWidget(txtVdate);
    head->addWidget(lblFrom);
    head->addWidget(txtFrom);
    head->addStretch(1);

    auto* g = new QGridLayout;
    int col = 0;
    // Each entry takes two grid rows, caption above box, and then moves one column on. Row 1, for
    // example, puts the caption in grid row 2 and the box in grid row 3.
    auto add = [&](const char* caption, QWidget* w, int row) {
        g->addWidget(new QLabel(QString::fromLatin1(caption), this), row * 2, col);
        g->addWidget(w, row * 2 + 1, col++);
    };
    add("Barcode:", txtBarcode, 0);
    add("Code", txtICode, 0);
    add("Name", txtIName, 0);
    g->setColumnStretch(2, 3);
    add("Batch / Style", txtBHNo, 0);
    add("MRP", txtMRP, 0);
    add("Size", txtSize, 0);
    add("Colour", txtColour, 0);
    add("Style", txtStyle, 0);
    // The second band starts again at the left edge; without this its boxes would carry on to the
    // right of the first band.
    col = 0;
    add("Brand", txtBrand, 1);
    add("Fit Type", txtFit, 1);
    add("Mfg date", txtMfgDate, 1);
    add("Exp Date", txtExPdate, 1);
    add("Qty", txtQty, 1);
    add("Rate", txtRate, 1);
    add("Amount", txtTotal, 1);
    add("Unit", txtUnit, 1);
    add("Tax", txtTax, 1);
    auto* lineButtons = new QHBoxLayout;
    for (QPushButton* b : {cmdAdd, Command1, Command2, cmdEdit, cmdDelete})
        lineButtons->addWidget(b);
    lineButtons->addStretch(1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(ListofFrom);
    lists->addWidget(ListofItem, 2);
    lists->addWidget(lVBatch, 1);
    ListofFrom->setMaximumHeight(120);
    ListofItem->setMaximumHeight(120);
    lVBatch->setMaximumHeight(120);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    foot->addWidget(new QLabel(QStringLiteral("Total Qty."), this));
    foot->addWidget(txtTotalQty);
    foot->addWidget(new QLabel(QStringLiteral("Total Amount"), this));
    foot->addWidget(txtTotalAmount);
    for (QPushButton* b : {cmdSave, cmdPrint, cmdCancel}) foot->addWidget(b);

    auto* v = new QVBoxLayout(this);
    v->addLayout(head);
    v->addLayout(g);
    v->addLayout(lists);
    v->addLayout(lineButtons);
    v->addWidget(Lv1, 1);
    v->addLayout(foot);
    resize(1300, 680);

    const QList<QWidget*> order{txtSRNo,   txtVdate,   txtFrom,    txtBarcode, txtICode, txtIName,
                                txtBHNo,   txtMRP,     txtSize,    txtColour,  txtStyle, txtBrand,
                                txtFit,    txtMfgDate, txtExPdate, txtQty,     txtRate,  txtTotal,
                                txtUnit,   txtTax,     cmdAdd,     Command1,   Command2, cmdEdit,
                                cmdDelete, Lv1,        cmdSave,    cmdPrint,   cmdCancel};
    // Links each control to its follower, so 29 controls make 28 links. The pick lists are left
    // out, as they are reached by key or mouse.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    connect(cmdAdd, &QPushButton::clicked, this, &frmstockoutwordtoBranch::cmdAdd_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { changeQty(+1); });
    connect(Command2, &QPushButton::clicked, this, [this] { changeQty(-1); });
    connect(cmdEdit, &QPushButton::clicked, this, &frmstockoutwordtoBranch::cmdEdit_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmstockoutwordtoBranch::cmdDelete_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmstockoutwordtoBranch::cmdSave_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmstockoutwordtoBranch::cmdPrint_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
    // textChanged also fires when code sets the text, so code that writes a number here blocks the
    // signal first.
    connect(txtSRNo, &QLineEdit::textChanged, this, &frmstockoutwordtoBranch::numberTyped);
    // textEdited fires for typing alone, so a name filled in by a look-up does not open the item
    // list.
    connect(txtIName, &QLineEdit::textEdited, this, [this](const QString& t) {
        // A name that already matches an item needs no list, so the list is left as it stands.
        if (TransferItemByName(gCompanyConn, t)) return;
        if (!t.isEmpty()) ListofItem->show();
        INAME_LIST(t);
    });
    connect(ListofItem, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        txtICode->setText(it->text(0));
        txtIName->setText(it->text(1));
        ListofItem->hide();
        // The focus goes back to the name box so that leaving it runs itemNameLeft, which fills
        // the rate, unit, tax and batches.
        txtIName->setFocus();
    });
    connect(lVBatch, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        txtBHNo->setText(it->text(0));
        lVBatch->hide();
        // In the same way, leaving the batch box afterwards runs FindBatchByCodeBatch, which fills
        // in the rest of the line.
        txtBHNo->setFocus();
    });
    connect(ListofFrom, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) {
        txtFrom->setText(it->text());
        ListofFrom->hide();
    });
}

// Starts a new transfer. The question comes up when this computer has lines left over for this
// kind, and an answer other than Yes discards them.
void frmstockoutwordtoBranch::EntryNo() {
    const TransferKind k = session_.kind;
    try {
        // Lines left unsaved from before: asked about before the number is taken.
        if (HasWorkingDraft(gCompanyConn, TransferWorkingLines(k), TransferKindCode(k),
                            session_.computer) &&
            prompts().ask(kAppTitle, LeftDraftQuestion(), Icon::Question) != Answer::Yes)
            DiscardWorkingDraft(gCompanyConn, TransferSeriesLock(k), TransferWorkingLines(k),
                                TransferKindCode(k), session_.computer);
        openNumber(NewTransferNumber(gCompanyConn, k, session_.computer));
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, e.text(), Icon::Critical);
    }
}

void frmstockoutwordtoBranch::openNumber(const QString& number) {
    {
        // Without the block, setting the text would run numberTyped, which ends in this method
        // again.
        const QSignalBlocker block(txtSRNo);
        txtSRNo->setText(number);
    }
    try {
        OpenTransfer(gCompanyConn, session_, number);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Runs after a failed opening too, so the list shows what can be read for the session and not
    // the lines of the former number.
    LoadEntryLines();
    // Taken after the lines are loaded, since loading them fills in the store and date.
    // holdsChange compares against these two, so reading them sooner would report a change nobody
    // made.
    openedStore_ = txtFrom->text().trimmed();
    openedDate_ = txtVdate->text();
}

// Runs at each change of the box, not at its end: typing 25 into an emptied box opens 2 and then
// 25, as long as leaving is agreed to.
void frmstockoutwordtoBranch::numberTyped(const QString& number) {
    // Compared trimmed, so a space typed after the number does not open it again.
    if (number.trimmed() == session_.number) return;
    // False: a half-typed line is neither asked about nor cleared when the number changes.
    if (!leaveTransfer(false)) {
        const QSignalBlocker block(txtSRNo);
        // Staying means the box must show the session's number again, blocked so that this is not
        // taken as typing.
        txtSRNo->setText(session_.number);
        return;
    }
    openNumber(number);
}

// Tells whether leaving would lose something: a half-typed line if asked for, a changed heading on
// a stored transfer, or changed lines. The cheap checks on the boxes come before the database is
// read.
bool frmstockoutwordtoBranch::holdsChange(bool typedLine) const {
    // A line counts as begun when its barcode, code, name or batch is filled; a quantity or rate
    // alone does not count.
    if (typedLine)
        for (const QLineEdit* b : {txtBarcode, txtICode, txtIName, txtBHNo})
            if (!b->text().trimmed().isEmpty()) return true;
    // Case is ignored because leaving the store box turns it to capitals: br1 becoming BR1 is no
    // change.
    if (session_.stored &&
        (txtFrom->text().trimmed().compare(openedStore_, Qt::CaseInsensitive) != 0 ||
         txtVdate->text() != openedDate_))
        return true;
    try {
        return TransferChanged(gCompanyConn, session_);
    } catch (const AppError&) {
        // Unreadable now: what the screen holds stays, offered again on the next New.
        return false;
    }
}

// Returns true when the screen may move on. A No and a failed release both return false, and the
// callers then keep the number or the window as it is.
bool frmstockoutwordtoBranch::leaveTransfer(bool typedLine) {
    if (holdsChange(typedLine) &&
        prompts().ask(kAppTitle, kDiscardDraftQuestion, Icon::Question) != Answer::Yes)
        return false;
    try {
        LeaveTransfer(gCompanyConn, session_);
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
    // Cleared at the very end, so a refusal or an error leaves the typed line in its boxes.
    if (typedLine) ClearLineBoxes();
    return true;
}

void frmstockoutwordtoBranch::closeEvent(QCloseEvent* event) {
    // busy_ is set while a scanned barcode is being handled, and closing is refused until that has
    // finished.
    if (busy_ || !leaveTransfer(true)) {
        event->ignore();
        return;
    }
    event->accept();
}

// Hands over three ways out after a save was refused because the transfer changed elsewhere: open
// the saved one, start a new number, or keep these lines under a new number.
// SettleChangedElsewhere decides which of them runs.
void frmstockoutwordtoBranch::settleRefused(const QString& number) {
    SettleChangedElsewhere(
        TransferGuard(session_.kind), number,
        [this, number] {
            // The copy goes; the saved transfer is opened afresh.
            try {
                LeaveTransfer(gCompanyConn, session_);
            } catch (const AppError& e) {
                TellError(e.text());
            }
            openNumber(number);
            // Reports whether a stored transfer is what got opened.
            return session_.stored;
        },
        [this] { EntryNo(); },
        [this] {
            // The screen's lines become this workstation's new transfer.
            try {
                KeepTransferAsNew(gCompanyConn, session_);
            } catch (const AppError& e) {
                TellError(e.text());
            }
            // Read from the session after KeepTransferAsNew, not from the refused number passed
            // in.
            openNumber(session_.number);
        });
}

void frmstockoutwordtoBranch::INAME_LIST(const QString& name) {
    ListofItem->clear();
    for (const TransferItem& i : TransferItemList(gCompanyConn, name))
        ListofItem->addTopLevelItem(
            new QTreeWidgetItem(QStringList{i.icode, i.iname, i.unit, Money(i.srate), i.tax}));
    // The first row is made current, so Enter in the name box can take it without an arrow key.
    if (ListofItem->topLevelItemCount() > 0)
        ListofItem->setCurrentItem(ListofItem->topLevelItem(0));
}

void frmstockoutwordtoBranch::STax() {
    txtTax->clear();
    for (const QVariantList& r : gCompanyConn.rows(
             QStringLiteral("SELECT TaxCode FROM Tax WHERE TaxType = 'Sale' ORDER BY TaxCode")))
        txtTax->addItem(NullText(r[0]));
    // The first code added becomes the combo box's text; blanking it keeps a new line from
    // starting with a tax nobody chose.
    txtTax->setEditText(QString());
}

void frmstockoutwordtoBranch::LoadUnitList() {
    txtUnit->clear();
    for (const QVariantList& r :
         gCompanyConn.rows(QStringLiteral("SELECT UCode FROM UNIT ORDER BY UCode")))
        txtUnit->addItem(NullText(r[0]));
    // Blanked for the same reason as the tax: no unit is chosen yet.
    txtUnit->setEditText(QString());
}

void frmstockoutwordtoBranch::LoadStoreList() {
    ListofFrom->clear();
    ListofFrom->addItems(TransferStoreCodes(gCompanyConn));
}

// Fills the list for the code in txtICode but does not show it; F4, or Enter on an empty batch
// box, does that.
void frmstockoutwordtoBranch::LoadBatchList() {
    lVBatch->clear();
    const QList<TransferBatch> batches = TransferBatchList(gCompanyConn, txtICode->text());
    for (const TransferBatch& b : batches)
        lVBatch->addTopLevelItem(new QTreeWidgetItem(
            QStringList{b.bhno, PlainNumber(b.curQty), Money(b.mrp), Money(b.prate), Money(b.srate),
                        Money(b.nrate), b.pcode}));
    if (!batches.isEmpty()) {
        lVBatch->setCurrentItem(lVBatch->topLevelItem(0));
        // An inward transfer takes the first batch at once. An outward one leaves the box alone,
        // so the user picks which batch goes out.
        if (session_.kind == TransferKind::In) txtBHNo->setText(batches.first().bhno);
    }
}

void frmstockoutwordtoBranch::ReadScaleParams() {
    try {
        const Parameters p = LoadParameters(gMainConn, gInstDir);
        sPrefix_ = p.sPrefix;
        // Text that is not a number becomes 0 here and raises no error.
        iCodeLength_ = p.ICodeLenth.toInt();
        weightLength_ = p.WeightLenth.toInt();
    } catch (const std::exception&) {
        // Without settings no barcode is read as a scale's.
    }
}

// Runs on leaving quantity or rate: 2.5 at 40 gives 100. It replaces an amount typed earlier,
// while one typed afterwards stands.
void frmstockoutwordtoBranch::CalcLineTotal() {
    txtTotal->setText(PlainNumber(txtQty->number() * txtRate->number()));
}

bool frmstockoutwordtoBranch::ConfirmExit() {
    // A change has its own question (discard it?), asked as the screen closes.
    if (!holdsChange(true) &&
        prompts().ask(kAppTitle, QStringLiteral("Do you want to Cancel  &  Exit   ?"),
                      Icon::Question) != Answer::Yes)
        return false;
    // close() runs closeEvent, which can still refuse, so the result tells whether the window
    // really closed.
    return close();
}

// Gathers the boxes into one line for the rules. Look-ups take this, change some fields and give
// it back to showEntry, so a field missing from either method would be lost on the way.
TransferEntry frmstockoutwordtoBranch::entry() const {
    TransferEntry e;
    e.store = txtFrom->text().trimmed();
    // An unreadable date becomes today for a line; cmdSave_Click is stricter and stops at one.
    e.date = txtVdate->date().value_or(Today());
    e.barcode = txtBarcode->text();
    e.icode = txtICode->text();
    e.iname = txtIName->text();
    e.bhno = txtBHNo->text();
    e.qty = txtQty->number();
    e.rate = txtRate->number();
    e.total = txtTotal->number();
    e.mrp = txtMRP->number();
    e.tax = txtTax->currentText();
    e.unit = txtUnit->currentText();
    e.size = txtSize->text();
    e.colour = txtColour->text();
    e.style = txtStyle->text();
    e.brand = txtBrand->text();
    e.fit = txtFit->text();
    e.exp = txtExPdate->text();
    e.mfg = txtMfgDate->text();
    // These three have no box on the screen. The members carry them from a batch look-up to the
    // moment the line is added.
    e.heldSRate = heldSRate_;
    e.heldNRate = heldNRate_;
    e.heldPCode = heldPCode_;
    return e;
}

// Mirrors entry() for the line but leaves out store and date, which belong to the whole transfer.
void frmstockoutwordtoBranch::showEntry(const TransferEntry& e) {
    txtBarcode->setText(e.barcode);
    txtICode->setText(e.icode);
    txtIName->setText(e.iname);
    txtBHNo->setText(e.bhno);
    txtMRP->setText(PlainNumber(e.mrp));
    txtSize->setText(e.size);
    txtColour->setText(e.colour);
    txtStyle->setText(e.style);
    txtBrand->setText(e.brand);
    txtFit->setText(e.fit);
    txtExPdate->setText(e.exp);
    txtMfgDate->setText(e.mfg);
    txtTax->setEditText(e.tax);
    txtUnit->setEditText(e.unit);
    txtRate->setText(PlainNumber(e.rate));
    txtQty->setText(PlainNumber(e.qty));
    txtTotal->setText(PlainNumber(e.total));
    heldSRate_ = e.heldSRate;
    heldNRate_ = e.heldNRate;
    heldPCode_ = e.heldPCode;
}

// Handles Enter in the barcode box. A scale barcode or a known lot fills the boxes and is added at
// once; an unknown one is asked about when inward and refused when outward.
void frmstockoutwordtoBranch::BarcodeEntered() {
    const QString text = txtBarcode->text().trimmed();
    if (text.isEmpty() || busy_) return;
    // A message or a move of focus during the add could bring the barcode back here or to
    // BarcodeLeft; while this is set both return at once.
    busy_ = true;
    try {
        // The empty test is needed because each text starts with an empty prefix, and without it
        // ordinary barcodes would be read as a scale's.
        if (!sPrefix_.isEmpty() && text.startsWith(sPrefix_)) {
            if (const auto e = ScaleEntry(gCompanyConn, entry(), text, sPrefix_, iCodeLength_,
                                          weightLength_)) {
                showEntry(*e);
                // cmdAdd_Click reads the boxes through entry(), so the line must be shown before
                // it is added.
                cmdAdd_Click();
            }
        } else if (const auto b = TransferBatchByLot(gCompanyConn, text)) {
            TransferEntry e = entry();
            FillEntryFromBatch(e, *b);
            // Set after the batch is filled in, so that the barcode as read is the one that
            // stands.
            e.barcode = text;
            showEntry(e);
            cmdAdd_Click();
        } else if (session_.kind == TransferKind::In) {
            // A barcode new to the file: its item and batch are chosen, then Add makes the batch.
            prompts().tell(kAppTitle, QStringLiteral("New barcode: choose the item and batch"),
                           Icon::Information);
            txtIName->setFocus();
        } else {
            prompts().tell(kAppTitle, QStringLiteral("Invalid Barcode !!"), Icon::Critical);
            txtBarcode->clear();
            txtBarcode->setFocus();
        }
    } catch (const std::exception& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error:") + QString::fromUtf8(e.what()),
                       Icon::None);
    }
    // Reached after an error as well, since the handler above does not return; otherwise later
    // scans would be ignored.
    busy_ = false;
}

// Looks the barcode up as BarcodeEntered does but stops at filling the boxes. An unknown barcode
// passes without a message, because the user may only be moving to another box.
void frmstockoutwordtoBranch::BarcodeLeft() {
    const QString text = txtBarcode->text().trimmed();
    if (text.isEmpty() || busy_) return;
    try {
        if (!sPrefix_.isEmpty() && text.startsWith(sPrefix_)) {
            if (const auto e =
                    ScaleEntry(gCompanyConn, entry(), text, sPrefix_, iCodeLength_, weightLength_))
                showEntry(*e);
        } else if (const auto b = TransferBatchByLot(gCompanyConn, text)) {
            TransferEntry e = entry();
            FillEntryFromBatch(e, *b);
            e.barcode = text;
            showEntry(e);
        }
    } catch (const std::exception& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error:") + QString::fromUtf8(e.what()),
                       Icon::None);
    }
}

void frmstockoutwordtoBranch::FindBatchByCodeBatch() {
    const auto b = TransferBatchByCodeBatch(gCompanyConn, txtICode->text(), txtBHNo->text());
    // No match leaves the boxes as typed, which a batch that does not exist yet needs.
    if (!b) return;
    TransferEntry e = entry();
    FillEntryFromBatch(e, *b);
    showEntry(e);
    txtQty->setFocus();
    // Selected, so typing a quantity replaces the one shown.
    txtQty->selectAll();
}

void frmstockoutwordtoBranch::itemNameLeft() {
    const auto item = TransferItemByName(gCompanyConn, txtIName->text());
    if (!item) return;
    // Code and name are written back from the item found, so the two boxes agree however the name
    // was typed.
    txtICode->setText(item->icode);
    txtIName->setText(item->iname);
    // A line loaded by Edit keeps its rate, unit and tax while its name stands.
    if (item->iname.compare(heldItemName_, Qt::CaseInsensitive) != 0 || heldItemName_.isEmpty()) {
        txtRate->setText(PlainNumber(item->srate));
        txtUnit->setEditText(item->unit);
        txtTax->setEditText(item->tax);
    }
    LoadBatchList();
}

// Adds the boxes as one line. A refusal comes either as an exception or as ok being false; both
// return before the clearing below, so the typed line stays for correction.
void frmstockoutwordtoBranch::cmdAdd_Click() {
    TransferOutcome o;
    try {
        o = AddTransferLine(gCompanyConn, session_, entry());
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, e.text(), Icon::Critical);
        return;
    }
    if (!o.ok) {
        prompts().tell(kAppTitle, o.message, Icon::Critical);
        using F = TransferOutcome::Focus;
        // The rules name the box at fault and the focus goes there; a reason without a case here
        // ends at the barcode box.
        switch (o.focus) {
            case F::Store:
                txtFrom->setFocus();
                break;
            case F::Qty:
                txtQty->setFocus();
                break;
            case F::Rate:
                txtRate->setFocus();
                break;
            case F::Amount:
                txtTotal->setFocus();
                break;
            case F::Mrp:
                txtMRP->setFocus();
                break;
            default:
                txtBarcode->setFocus();
        }
        return;
    }
    {
        // The number this transfer took with its first line.
        const QSignalBlocker block(txtSRNo);
        // Blocked because the change would otherwise be taken as a typed number and open the
        // transfer again.
        txtSRNo->setText(session_.number);
    }
    // Focus moves before the boxes are cleared: leaving a box can run a look-up or a total, and
    // clearing afterwards wipes what that filled in.
    txtBarcode->setFocus();
    ClearLineBoxes();
    LoadEntryLines();
}

// Number, date and store are kept, so the next line goes into the same transfer.
void frmstockoutwordtoBranch::ClearLineBoxes() {
    for (QLineEdit* b : std::initializer_list<QLineEdit*>{
             txtBarcode, txtICode, txtIName, txtBHNo, txtMRP, txtSize, txtColour, txtStyle,
             txtBrand, txtFit, txtMfgDate, txtExPdate, txtQty, txtRate, txtTotal})
        b->clear();
    txtUnit->setEditText(QString());
    txtTax->setEditText(QString());
    // Reset with the boxes, or the next typed line would carry the rates and code of the batch
    // before it.
    heldSRate_ = heldNRate_ = 0;
    heldPCode_.clear();
}

void frmstockoutwordtoBranch::LoadEntryLines() {
    Lv1->clear();
    double qty = 0, amount = 0;
    // Emptied before the read, so a failure shows no lines and zero totals and not those of
    // another number.
    shown_.clear();
    try {
        shown_ = TransferLines(gCompanyConn, session_);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Off while filling; with a sort column set, each new row would be moved into place as it is
    // added.
    Lv1->setSortingEnabled(false);
    for (const TransferLine& l : shown_) {
        // The heading is taken from the lines, and the last one read wins. A transfer without
        // lines leaves store and date as they were.
        if (l.vdate.isValid()) txtVdate->setDate(l.vdate);
        txtFrom->setText(l.godown);
        Lv1->addTopLevelItem(new QTreeWidgetItem(QStringList{
            l.lotNo, l.icode, l.iname, l.bhno, l.style, l.colour, l.size, l.brand, l.fit,
            PlainNumber(l.mrp), PlainNumber(l.qty), Money(l.rate), Money(l.total), l.unit, l.tax,
            l.exp, l.mfg, QString::number(l.srno), QString::number(l.id)}));
        // Sums the raw values, not the formatted cells: lines of 2 and 3 pieces with totals 20 and
        // 30 give 5 and 50.
        qty += l.qty;
        amount += l.total;
    }
    Lv1->setSortingEnabled(true);
    Lv1->sortByColumn(-1, Qt::AscendingOrder);
    // A current row gives Edit, Delete and the quantity buttons a target straight after loading.
    // It also means the selection returns to the first line after each reload.
    if (Lv1->topLevelItemCount() > 0) Lv1->setCurrentItem(Lv1->topLevelItem(0));
    txtTotalQty->setText(PlainNumber(qty));
    txtTotalAmount->setText(Money(amount));
}

// Reads the id from the row's own cell, so it stays right when the list is sorted. 0 means no row
// is selected.
qint64 frmstockoutwordtoBranch::selectedId() const {
    const QTreeWidgetItem* it = Lv1->currentItem();
    return it ? it->text(kIdColumn).toLongLong() : 0;
}

// delta is +1 or -1 from the two buttons. The list is read again even after an error, so it shows
// what is really held.
void frmstockoutwordtoBranch::changeQty(int delta) {
    const qint64 id = selectedId();
    if (id == 0) return;
    try {
        ChangeTransferQty(gCompanyConn, session_, id, delta);
    } catch (const std::exception& e) {
        TellError(QString::fromUtf8(e.what()));
    }
    LoadEntryLines();
}

// Copies the selected line into the boxes and writes nothing. The line is read by its id, not from
// the formatted cells, so rate and total come over as numbers.
void frmstockoutwordtoBranch::cmdEdit_Click() {
    if (Lv1->topLevelItemCount() == 0) return;
    const auto l = TransferLineById(gCompanyConn, session_, selectedId());
    if (!l) return;
    txtICode->setText(l->icode);
    txtIName->setText(l->iname);
    txtQty->setText(PlainNumber(l->qty));
    txtRate->setText(PlainNumber(l->rate));
    txtTotal->setText(PlainNumber(l->total));
    txtTax->setEditText(l->tax);
    txtUnit->setEditText(l->unit);
    txtBHNo->setText(l->bhno);
    // Set before the user can leave the name box, because itemNameLeft uses it to decide whether
    // the line's own rate, unit and tax stay.
    heldItemName_ = l->iname;
    txtIName->setFocus();
}

void frmstockoutwordtoBranch::cmdDelete_Click() {
    if (Lv1->topLevelItemCount() == 0) return;
    const qint64 id = selectedId();
    if (prompts().ask(kAppTitle, QStringLiteral("DO YOU WANT TO DELETE THIS ENTRY !!"),
                      Icon::Critical) == Answer::Yes) {
        try {
            DeleteTransferLine(gCompanyConn, session_, id);
        } catch (const std::exception& e) {
            TellError(QString::fromUtf8(e.what()));
        }
    }
    LoadEntryLines();
}

// Saves, then starts the next number. savedNumber_ is the result cmdPrint_Click reads, so each
// failure after the date check clears it.
void frmstockoutwordtoBranch::cmdSave_Click() {
    const std::optional<QDate> d = txtVdate->date();
    if (!d) {
        txtVdate->check();
        return;
    }
    TransferOutcome o;
    GuardedSave g;
    // An empty transfer saves nothing to print.
    const QString number = session_.started ? session_.number : QString();
    try {
        g = RunGuardedSave(gCompanyConn, TransferGuard(session_.kind), pending_,
                           [&](const QString& token) {
                               // o is filled only if the guard runs this, so g.kind has to be
                               // looked at before o.ok.
                               o = SaveTransfer(gCompanyConn, session_, txtFrom->text(), *d, token);
                           });
    } catch (const DocumentChangedElsewhere& refused) {
        // This refusal has its own way out, so it is caught ahead of the general handler, which
        // would just show a message.
        savedNumber_.clear();
        settleRefused(refused.number());
        return;
    } catch (const std::exception& e) {
        savedNumber_.clear();
        TellError(QString::fromUtf8(e.what()));
        return;
    }
    // An earlier save had already gone through. Its number is kept for printing, and the screen
    // moves on as after a normal save.
    if (g.kind == GuardedSave::SavedBefore) {
        TellSaveOutcome(g);
        savedNumber_ = g.saved->number;
    } else if (g.kind != GuardedSave::Done) {
        // The lines stay on screen for the next Save.
        savedNumber_.clear();
        TellSaveOutcome(g);
        return;
    } else if (!o.ok) {
        // The guard finished but the rules refused the transfer; the screen keeps its lines and
        // the store box gets the focus.
        savedNumber_.clear();
        prompts().tell(kAppTitle, o.message, Icon::Critical);
        txtFrom->setFocus();
        return;
    } else {
        savedNumber_ = number;
    }
    ClearLineBoxes();
    // EntryNo can change store and date, so both are put back afterwards and the next transfer
    // starts with the same ones.
    const QString store = txtFrom->text();
    EntryNo();
    txtFrom->setText(store);
    txtVdate->setDate(*d);
}

// Returning true ends a key here, so it does not also act as Enter-as-Tab or Escape in
// keyPressEvent. Branches without that return let the box handle the event too.
bool frmstockoutwordtoBranch::eventFilter(QObject* watched, QEvent* event) {
    const bool enter = event->type() == QEvent::KeyPress &&
                       (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
                        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter);
    // 0 for events other than a key press, so the comparisons below cannot match by accident.
    const int key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent*>(event)->key() : 0;
    if (watched == txtBarcode && enter) {
        // A scanner ends each barcode with Enter: one line per scan.
        BarcodeEntered();
        return true;
    }
    if (watched == txtFrom && event->type() == QEvent::KeyPress) {
        if (enter) {
            if (txtFrom->text().trimmed().isEmpty()) {
                ListofFrom->show();
            } else {
                // With BR typed and BR1 highlighted, Enter takes BR1; if BR is itself a store, the
                // typed code stands.
                if (ListofFrom->isVisible() && ListofFrom->currentItem() &&
                    !StoreExists(gCompanyConn, txtFrom->text()))
                    txtFrom->setText(ListofFrom->currentItem()->text());
                ListofFrom->hide();
                txtBarcode->setFocus();
            }
            return true;
        }
        if (key == Qt::Key_Escape && ListofFrom->isVisible()) {
            ListofFrom->hide();
            return true;
        }
        if (key == Qt::Key_Down && ListofFrom->isVisible()) {
            ListofFrom->setFocus();
            return true;
        }
    }
    // Done on release, because the box has the new letter by then; on the press it would still
    // hold the old text.
    if (watched == txtFrom && event->type() == QEvent::KeyRelease &&
        !txtFrom->text().trimmed().isEmpty() && !StoreExists(gCompanyConn, txtFrom->text())) {
        const QList<QListWidgetItem*> m =
            ListofFrom->findItems(txtFrom->text().trimmed(), Qt::MatchStartsWith);
        ListofFrom->show();
        // The match ignores case, so br finds BR1. With no match nothing is highlighted, and Enter
        // then has no code to take.
        ListofFrom->setCurrentItem(m.isEmpty() ? nullptr : m.first());
    }
    if (watched == ListofFrom && enter && ListofFrom->currentItem()) {
        txtFrom->setText(ListofFrom->currentItem()->text());
        ListofFrom->hide();
        txtFrom->setFocus();
        return true;
    }
    if (watched == txtIName && event->type() == QEvent::KeyPress) {
        if (key == Qt::Key_F3) {
            FormManager::instance().open(QStringLiteral("frmProduct"));
            return true;
        }
        if (key == Qt::Key_F4 || (enter && txtIName->text().isEmpty())) {
            INAME_LIST(txtIName->text());
            ListofItem->show();
            return true;
        }
        if (enter) {
            if (ListofItem->isVisible() && ListofItem->currentItem()) {
                txtICode->setText(ListofItem->currentItem()->text(0));
                txtIName->setText(ListofItem->currentItem()->text(1));
                ListofItem->hide();
            }
            // Leaving the name box runs itemNameLeft, so the rate and batches are loaded by the
            // time the batch box is in use.
            txtBHNo->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // The first Escape closes the open list; the next one asks about leaving the screen.
            if (ListofItem->isVisible())
                ListofItem->hide();
            else
                ConfirmExit();
            return true;
        }
        if (key == Qt::Key_Down && ListofItem->isVisible()) {
            ListofItem->setFocus();
            return true;
        }
    }
    if (watched == ListofItem && event->type() == QEvent::KeyPress) {
        if (enter && ListofItem->currentItem()) {
            txtICode->setText(ListofItem->currentItem()->text(0));
            txtIName->setText(ListofItem->currentItem()->text(1));
            ListofItem->hide();
            txtIName->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape) {
            ListofItem->hide();
            txtIName->setFocus();
            return true;
        }
    }
    if (watched == txtBHNo && event->type() == QEvent::KeyPress) {
        if (key == Qt::Key_F4 || (enter && txtBHNo->text().isEmpty())) {
            // Shows the list as LoadBatchList last filled it; the batches are not read again here.
            lVBatch->show();
            return true;
        }
        if (enter) {
            if (lVBatch->isVisible() && lVBatch->currentItem()) {
                txtBHNo->setText(lVBatch->currentItem()->text(0));
                lVBatch->hide();
            }
            // Moving on runs FindBatchByCodeBatch for the batch just taken, unless the box is
            // empty.
            txtQty->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape && lVBatch->isVisible()) {
            lVBatch->hide();
            return true;
        }
        if (key == Qt::Key_Down && lVBatch->isVisible()) {
            lVBatch->setFocus();
            return true;
        }
    }
    if (watched == lVBatch && event->type() == QEvent::KeyPress) {
        if (enter && lVBatch->currentItem()) {
            txtBHNo->setText(lVBatch->currentItem()->text(0));
            lVBatch->hide();
            txtBHNo->setFocus();
            return true;
        }
        if (key == Qt::Key_Escape) {
            lVBatch->hide();
            txtBHNo->setFocus();
            return true;
        }
    }
    // The new holder already has the focus when this event arrives, so hasFocus() tells where the
    // user went. Moving from a box into its own pick list skips the look-up until a choice is
    // made.
    if (event->type() == QEvent::FocusOut) {
        // Leaving the box adds nothing: a line goes in only by Enter or Add.
        if (watched == txtBarcode && !txtIName->hasFocus())
            BarcodeLeft();
        else if (watched == txtIName && !ListofItem->hasFocus())
            itemNameLeft();
        else if (watched == txtBHNo && !lVBatch->hasFocus() && !txtBHNo->text().isEmpty())
            FindBatchByCodeBatch();
        else if (watched == txtQty || watched == txtRate)
            CalcLineTotal();
        else if (watched == txtFrom)
            txtFrom->setText(txtFrom->text().trimmed().toUpper());
    }
    if (event->type() == QEvent::FocusIn && (watched == txtQty || watched == txtRate)) {
        auto* b = static_cast<QLineEdit*>(watched);
        // Queued, because a mouse click places the cursor after the focus arrives and would undo a
        // selection made right now.
        QMetaObject::invokeMethod(b, &QLineEdit::selectAll, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

// Gets Escape when the box in focus did not use it, as with a closed pick list, and asks before
// leaving.
void frmstockoutwordtoBranch::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        ConfirmExit();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmstockoutwordtoBranch::cmdPrint_Click() {
    // Cleared first because a save stopped by a bad date returns without touching it, and the
    // number of an earlier save would be printed.
    savedNumber_.clear();
    cmdSave_Click();
    // Empty after a refused save and also for a transfer without lines, so neither prints.
    if (savedNumber_.isEmpty()) return;
    try {
        // The report's data must be filled in before the report runs.
        FillTransferReport(savedNumber_, TransferKindCode(session_.kind));
        ReportRunner run;
        run.reportFile = QStringLiteral("TRAN.RPT");
        run.windowTitle = QStringLiteral("STOCKS TRANSFER GODOWN TO GODOWN");
        run.destination = ReportDestination::Preview;
        lastPrintTitle = run.windowTitle;
        run.run();
    } catch (const AppError& e) {
        TellError(e.text());
    } catch (const std::exception& e) {
        TellError(QString::fromUtf8(e.what()));
    }
}
