/*
 * Runs the proforma invoice screen: it builds the widgets, wires keys and focus, and carries
 * values between the boxes and p_, the ProformaInvoice that holds the header, the lines and the
 * totals. pullHeader and pullLine copy the boxes into p_ before it is asked to act, and pushLine,
 * showTotals and ShowPerformaLines copy the outcome back. A change of txtBillno loads a document
 * by itself, so code that has already read a number sets that box with its signals blocked. The
 * caption of cmdnew is the screen's mode and decides whether a press starts a document or saves
 * it. Saves and deletes run under a guard, and a document found changed on another workstation is
 * handed to the settle methods.
 */
#include "sales/frmPerformaInv.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "common/clock.h"
#include "sales/sale_entry_screen_ui.h"
#include "common/dates.h"
#include "common/form_colours.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "masters/item_list_model.h"
#include "masters/item_stock_card.h"
#include "masters/salesmen.h"
#include "posting/working_drafts.h"
#include "printing/frmViewer.h"
#include "printing/report_staging.h"
#include "printing/report_stream.h"
#include "printing/sale_bill_print_ui.h"
#include "printing/text_documents.h"
#include "sales/sale_document_guard.h"
#include "sales/sale_entry_row_ui.h"
#include "sales/sale_order.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/pick_list_ui.h"
#include "ui/tree_list_ui.h"

namespace {

const QString kPerformaCaption = QStringLiteral("Performa Invoice");
// These two captions are also state: cmdnew_Click compares the button's text with kNew to choose
// between starting a document and saving one. Set the button's text only from these constants, or
// that comparison stops matching.
const QString kNew = QStringLiteral("&NEW");
const QString kSave = QStringLiteral("&Save");

// Writes a colour the way a Qt style sheet reads it, so red 255, green 0, blue 0 becomes "rgb(255,
// 0, 0)".
QString rgb(const RgbColour& c) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(c.red).arg(c.green).arg(c.blue);
}

}  // namespace

frmPerformaInv::frmPerformaInv(QWidget* parent)
    : DocumentFrame("frmPerformaInv", kPerformaCaption, parent) {
    // p_ has to exist before the boxes are wired and the settings loaded, because ReadPerforma,
    // LoadSettings and the key handlers all go through it.
    p_ = std::make_unique<ProformaInvoice>(gCompanyConn, gMainConn, gComputerName, gUserName);
    layoutControls();
    SetFormStyle(this);
    QFont big = FormFont(36);
    big.setBold(true);
    L7->setFont(big);
    aVdate->setDate(Today());
    wireFlow();
    wireKeys();
    FitHeadings(LV1);
    FitHeadings(lVBatch);
    FillSalesmen();
    applyColours();
    // The line boxes stay shut until cmdnew_Click or cmdEdit_Click opens them. Pt1 is left open,
    // so a number can be typed at once.
    Pt2->setEnabled(false);
    LoadSettings();
    CustomerHelp();
    ItemHelp();
    // Customers and items made meanwhile (F10) come into the lists.
    RefreshListsOnReturn(this, [this] {
        CustomerHelp();
        ItemHelp();
    });
}

// Defined here because destroying the unique_ptr p_ needs ProformaInvoice as a complete type.
frmPerformaInv::~frmPerformaInv() = default;

// Creates the widgets and lays them out, so it must run before wireFlow and wireKeys, which use
// the pointers it sets. The object names matter beyond this method: applyColours selects widgets
// by them and tellRefusal finds the box to focus by them.
void frmPerformaInv::layoutControls() {
    L7 = NamedLabel(this, kPerformaCaption, "L7");
    MenuBar = new QMenuBar(this);
    QMenu* menu = MenuBar->addMenu(QStringLiteral("MENU"));
    Printf2 = menu->addAction(QStringLiteral("Print (F2)"));
    Printf2->setObjectName(QStringLiteral("Printf2"));
    // F2 prints while the window is active. txtQty is the exception: screenEvent claims the key
    // there for the batch list.
    Printf2->setShortcut(Qt::Key_F2);
    Printf2->setShortcutContext(Qt::WindowShortcut);
    addAction(Printf2);

    Pt1 = new QGroupBox(this);
    Pt1->setObjectName(QStringLiteral("Pt1"));
    txtBillno = NamedEdit(Pt1, "txtBillno", this);
    aVdate = new DateBox(Pt1, "aVdate", QStringLiteral("Date"), false, this);
    txtAcName = NamedEdit(Pt1, "txtAcName", this);
    txtAcNo = NamedEdit(Pt1, "txtAcNo", this);
    txtAdd = NamedEdit(Pt1, "txtAdd", this);
    txtSMan = NamedCombo(Pt1, "txtSMan", false, this);
    txtRemark = NamedEdit(Pt1, "txtRemark", this);
    auto* h = new QGridLayout(Pt1);
    h->setContentsMargins(4, 2, 4, 2);
    int c = 0;
    // Puts a caption and its box side by side and moves c past both. The first call places the
    // label in column 0 and txtBillno in column 1 and leaves c at 2; the customer box starts in
    // column 5, spans 3 and leaves c at 8. c is shared by reference, so it must go back to 0
    // before the second row.
    auto put = [&](int row, const QString& caption, QWidget* w, int span = 1) {
        h->addWidget(new QLabel(caption, Pt1), row, c++);
        h->addWidget(w, row, c, 1, span);
        c += span;
    };
    put(0, QStringLiteral("Sr No."), txtBillno);
    put(0, QStringLiteral("Date"), aVdate);
    put(0, QStringLiteral("Customer"), txtAcName, 3);
    put(0, QStringLiteral("A/c No"), txtAcNo);
    c = 0;
    put(1, QStringLiteral("Address"), txtAdd, 3);
    put(1, QStringLiteral("S.Man"), txtSMan);
    put(1, QStringLiteral("Remark"), txtRemark, 2);
    // Column 5 is where the customer box begins, after three captions and two boxes in columns 0
    // to 4, so the spare width goes there. In the second row the same column holds the salesman
    // box.
    h->setColumnStretch(5, 3);

    Pt2 = new QGroupBox(this);
    Pt2->setObjectName(QStringLiteral("Pt2"));
    txtICode = NamedEdit(Pt2, "txtICode", this);
    txtIName = NamedEdit(Pt2, "txtIName", this);
    txtBHNo = NamedEdit(Pt2, "txtBHNo", this);
    txtQty = new NumberBox(Pt2, "txtQty", kSignedFigure, this);
    txtFree = new NumberBox(Pt2, "txtFree", kSignedFigure, this);
    txtRate = new NumberBox(Pt2, "txtRate", kSignedFigure, this);
    txtDisc = new NumberBox(Pt2, "txtDisc", kSignedFigure, this);
    txtTotal = TotalBox(Pt2, "txtTotal");
    cmdAdd = NamedButton(Pt2, QStringLiteral("&Add"), "cmdAdd");
    cmdAdd->installEventFilter(this);
    txtID = NamedLabel(Pt2, QString(), "txtID");
    // pushLine writes the id of the line being changed into this label; it is not shown to the
    // user.
    txtID->hide();
    auto* l = new QGridLayout(Pt2);
    l->setContentsMargins(4, 2, 4, 2);
    const QList<std::pair<QString, QWidget*>> heads{
        {QStringLiteral("Item Code"), txtICode}, {QStringLiteral("Item Name"), txtIName},
        {QStringLiteral("Batch"), txtBHNo},      {QStringLiteral("Qty"), txtQty},
        {QStringLiteral("Free"), txtFree},       {QStringLiteral("Rate"), txtRate},
        {QStringLiteral("Disc%"), txtDisc},      {QStringLiteral("Total"), txtTotal}};
    for (int i = 0; i < heads.size(); ++i) {
        l->addWidget(new QLabel(heads[i].first, Pt2), 0, i);
        l->addWidget(heads[i].second, 1, i);
    }
    l->addWidget(cmdAdd, 1, heads.size());
    l->setColumnStretch(1, 4);

    LV1 = NamedList(this, "LV1", ProformaLineHeadings());
    LV1->setColumnWidth(1, 3500 / kTwipsPerPixel);
    LV1->setColumnWidth(2, 1500 / kTwipsPerPixel);
    LV1->setColumnWidth(3, 1000 / kTwipsPerPixel);
    LV1->setColumnWidth(4, 800 / kTwipsPerPixel);
    cmdModify = NamedButton(this, QStringLiteral("&Modify"), "cmdModify");
    cmdRemove = NamedButton(this, QStringLiteral("&Remove"), "cmdRemove");
    cmdModify->installEventFilter(this);
    cmdRemove->installEventFilter(this);

    // One tax column is asked for, so totals.taxes[0] is the tax amount box. The grid itself is
    // placed on the form at the end of this method, between the line buttons and the main buttons.
    const TotalsRow totals = totalsRow(kSignedFigure, {{QStringLiteral("Tax Amt"), "txtTaxAmt"}});
    txtSAmt = totals.sAmt;
    Label16 = totals.discLabel;
    txtDiscRate = totals.discRate;
    txtDiscAmt = totals.discAmt;
    txtTaxAmt = totals.taxes[0];
    txtBamt = totals.bAmt;
    txtRecAmt = totals.recAmt;

    cmdnew = NamedButton(this, kNew, "cmdnew");
    cmdEdit = NamedButton(this, QStringLiteral("&Edit"), "cmdEdit");
    cmdDelete = NamedButton(this, QStringLiteral("&Delete"), "cmdDelete");
    cmdRefresh = NamedButton(this, QStringLiteral("Re&fresh"), "cmdRefresh");
    cmdSavePrint = NamedButton(this, QStringLiteral("&Print"), "cmdSavePrint");
    cmdExport = NamedButton(this, QStringLiteral("&Export"), "cmdExport");
    cmdLogOff = NamedButton(this, QStringLiteral("E&xit"), "cmdLogOff");
    auto* buttons = new QHBoxLayout;
    // Outlines around the main buttons, red under the mouse.
    auto outlined = [&](QPushButton* b, QFrame*& frame, const char* name) {
        frame = new QFrame(this);
        frame->setObjectName(QString::fromLatin1(name));
        auto* f = new QHBoxLayout(frame);
        f->setContentsMargins(2, 2, 2, 2);
        f->addWidget(b);
        buttons->addWidget(frame);
    };
    outlined(cmdnew, NewSape, "NewSape");
    outlined(cmdEdit, EditSape, "EditSape");
    outlined(cmdDelete, DeleteSape, "DeleteSape");
    outlined(cmdRefresh, RefreshSape, "RefreshSape");
    buttons->addWidget(cmdSavePrint);
    buttons->addWidget(cmdExport);
    outlined(cmdLogOff, exitSape, "exitSape");
    for (QPushButton* b :
         {cmdnew, cmdEdit, cmdDelete, cmdRefresh, cmdSavePrint, cmdExport, cmdLogOff})
        b->installEventFilter(this);
    St1 = hintBar();
    heldLinesFocus_ = cmdnew;

    // Pick lists float under their boxes, over the controls below.
    ListofCustomer = new QListWidget(this);
    ListofCustomer->setObjectName(QStringLiteral("ListofCustomer"));
    ListofCustomer->hide();
    itemModel_ = new ItemListModel(gCompanyConn, ItemPickListSpec(), this);
    ListofItem = itemPickList(itemModel_);
    lVBatch =
        NamedList(this, "lVBatch",
                  {QStringLiteral("BhNo"), QStringLiteral("Cur Qty"), QStringLiteral("Net Rate"),
                   QStringLiteral("Pur Rate"), QStringLiteral("Sale Rate"), QStringLiteral("MRP"),
                   QStringLiteral("Lotno"), QStringLiteral("Colour"), QStringLiteral("Size"),
                   QStringLiteral("Mfg"), QStringLiteral("Exp")});
    lVBatch->installEventFilter(this);
    lVBatch->hide();
    floatList(ListofCustomer, txtAcName, 300, 200);
    floatList(ListofItem, txtIName, 700, 260);
    floatList(lVBatch, txtBHNo, 760, 200);

    auto* lineButtons = new QHBoxLayout;
    lineButtons->addStretch(1);
    lineButtons->addWidget(cmdModify);
    lineButtons->addWidget(cmdRemove);

    auto* v = new QVBoxLayout(this);
    v->setSpacing(3);
    v->setMenuBar(MenuBar);
    v->addWidget(L7, 0, Qt::AlignHCenter);
    v->addWidget(Pt1);
    v->addWidget(Pt2);
    v->addWidget(LV1, 1);
    v->addLayout(lineButtons);
    v->addLayout(totals.grid);
    v->addLayout(buttons);
    v->addWidget(St1);
    resize(1100, 640);
    // Without tracking, Qt sends mouse moves only while a button is held, and mouseMoveEvent could
    // not turn a red outline black again once the mouse has left the button.
    setMouseTracking(true);
    outline(nullptr);
}

// Connects the buttons and boxes to their handlers, then fills next_ and hints_. The keys that
// need more than a fixed next box are wired in wireKeys.
void frmPerformaInv::wireFlow() {
    const QList<std::pair<QPushButton*, void (frmPerformaInv::*)()>> clicks = {
        {cmdnew, &frmPerformaInv::cmdnew_Click},
        {cmdEdit, &frmPerformaInv::cmdEdit_Click},
        {cmdDelete, &frmPerformaInv::cmdDelete_Click},
        {cmdRefresh, &frmPerformaInv::cmdRefresh_Click},
        {cmdSavePrint, &frmPerformaInv::cmdSavePrint_Click},
        {cmdExport, &frmPerformaInv::cmdExport_Click},
        {cmdAdd, &frmPerformaInv::cmdAdd_Click},
        {cmdModify, &frmPerformaInv::cmdModify_Click},
        {cmdRemove, &frmPerformaInv::cmdRemove_Click}};
    for (const auto& [button, slot] : clicks) connect(button, &QPushButton::clicked, this, slot);
    connect(Printf2, &QAction::triggered, this, &frmPerformaInv::Printf2_Click);
    // Exit closes the window like its title bar does, so closeEvent still gets to ask about
    // unsaved lines.
    connect(cmdLogOff, &QPushButton::clicked, this, &QWidget::close);
    // Every change of the number, typed or set from outside, reads it.
    connect(txtBillno, &QLineEdit::textChanged, this, [this] { ReadPerforma(); });
    connect(lVBatch, &QTreeWidget::itemDoubleClicked, this, [this] { takeBatchPick(); });
    // While the list is open, typing moves its selection to the first name that starts with the
    // text, ignoring case. If the text is already a whole name the selection is left alone: with
    // "City" and "City Stores" listed, typing "Cit" moves it and the final "y" does not.
    // textEdited comes from typing alone, so names set by code do not disturb the list.
    connect(txtAcName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!ListofCustomer->isVisible()) return;
        if (!ListofCustomer->findItems(text, Qt::MatchFixedString).isEmpty()) return;
        const auto found = ListofCustomer->findItems(text, Qt::MatchStartsWith);
        if (!found.isEmpty()) ListofCustomer->setCurrentItem(found.first());
    });
    // Opens the item list as soon as the typed text is not the exact name of an item. The query
    // runs on each keystroke and needs to know only whether a row exists, hence LIMIT 1. If it
    // fails, the list stays as it was and no message interrupts the typing.
    connect(txtIName, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text.isEmpty()) return;
        try {
            if (gCompanyConn
                    .scalar(QStringLiteral("SELECT 1 FROM Product WHERE IName = ? LIMIT 1"),
                            {text.trimmed()})
                    .isValid())
                return;
        } catch (const AppError&) {
            return;
        }
        showItemList();
    });

    // Pairs a box with the one that follows it. txtFree is missing on purpose: its next box
    // depends on whether the rate box is open, so wireKeys handles its Enter key.
    next_ = {{txtBillno, aVdate},   {aVdate, txtAcName},  {txtAcNo, txtAcName},
             {txtAdd, txtSMan},     {txtSMan, txtRemark}, {txtRemark, txtICode},
             {txtDiscRate, cmdnew}, {txtRecAmt, cmdnew},  {txtICode, txtIName},
             {txtQty, txtFree},     {txtRate, txtDisc},   {txtDisc, cmdAdd}};
    // txtQty is not among these, because hint() puts its text together when the box is entered.
    proformaHints({aVdate, txtAcName, txtICode, txtIName, txtFree, txtRate, txtDisc, txtTotal,
                   txtDiscRate, cmdAdd, cmdModify, cmdRemove, cmdnew, cmdEdit, cmdDelete,
                   cmdSavePrint, cmdLogOff});
    hints_[cmdRefresh] = QStringLiteral("Refresh Current Entry  ");
    hints_[txtAdd] = QStringLiteral("Enter Address of Customer  ");
}

// Turns the colours stored for this form into style rules that pick widgets by object name. A
// colour that is not set adds no rule, so that group of widgets keeps its design colour.
void frmPerformaInv::applyColours() {
    std::optional<FormColours> c;
    try {
        c = ReadFormColours(gMainConn, QStringLiteral("Performa Inv"));
    } catch (const AppError&) {
        return;  // the design colours stay
    }
    if (!c) return;
    QString sheet;
    auto rule = [&](const QString& selector, const std::optional<RgbColour>& colour) {
        if (colour)
            sheet += selector + QStringLiteral(" { background-color: %1; }\n").arg(rgb(*colour));
    };
    rule(QStringLiteral("#frmPerformaInv"), c->form);
    rule(QStringLiteral("#Pt1, #Pt2"), c->pict);
    rule(QStringLiteral("#L7"), c->frame);
    rule(QStringLiteral("#cmdAdd, #cmdModify, #cmdRemove, #cmdnew, #cmdEdit, #cmdDelete, "
                        "#cmdRefresh, #cmdLogOff, #cmdSavePrint"),
         c->button);
    rule(QStringLiteral("#ListofCustomer, #ListofItem"), c->helpList);
    rule(QStringLiteral("#LV1"), c->report);
    // Appended rather than assigned, so that the rules already on the form are kept.
    setStyleSheet(styleSheet() + sheet);
}

// --- Settings and lists -------------------------------------------------------------

void frmPerformaInv::setEditDelete() {
    // A value of 1 closes Edit and Delete and any other value opens them, which reads the other
    // way round from the field's name. Callers that first test for 1 can therefore only close the
    // buttons.
    const bool open = p_->settings.allowModify != 1;
    cmdEdit->setEnabled(open);
    cmdDelete->setEnabled(open);
}

// Loads the parameters and hands the ones for proformas to p_. If they cannot be read, default
// parameters are used, so the form still opens.
void frmPerformaInv::LoadSettings() {
    Parameters params;
    try {
        params = LoadParameters(gMainConn, gInstDir);
    } catch (const AppError&) {
        params = Parameters();
    }
    p_->applySettings(ProformaSettingsFrom(params));
    if (p_->settings.allowModify == 1) setEditDelete();
    p_->cancelLine();
    // Pt2 is disabled at this point, but Qt remembers the box's own setting: a rate box closed
    // here stays closed when Pt2 is enabled later. focusBox and the Enter key in txtFree check for
    // that and step past it.
    txtRate->setEnabled(p_->settings.changeSaleRate == 1);
}

void frmPerformaInv::CustomerHelp() {
    try {
        // The selected name is copied before clear(), which deletes the items. It is looked up
        // again after the refill, so returning from another form does not lose the user's place in
        // the list.
        const QString current =
            ListofCustomer->currentItem() ? ListofCustomer->currentItem()->text() : QString();
        ListofCustomer->clear();
        ListofCustomer->addItems(ProformaCustomerNames(gCompanyConn));
        const auto again = ListofCustomer->findItems(current, Qt::MatchExactly);
        if (!again.isEmpty()) ListofCustomer->setCurrentItem(again.first());
    } catch (const AppError&) {
    }
}

void frmPerformaInv::ItemHelp() {
    try {
        itemModel_->refresh();
    } catch (const AppError&) {
    }
}

void frmPerformaInv::FillSalesmen() {
    try {
        txtSMan->clear();
        txtSMan->addItems(SalesmanCodes(gCompanyConn));
        if (txtSMan->count() > 0) txtSMan->setCurrentIndex(0);
    } catch (const AppError&) {
    }
}

// --- Boxes and the core ------------------------------------------------------------

void frmPerformaInv::pullHeader() {
    // Takes over the header boxes, and also the address, remark and received amount that p_ keeps
    // outside the header. Call it before asking p_ for anything that depends on the document, or
    // p_ works with what was in the boxes at the previous pull.
    SaleDocHeader& h = p_->entry.header;
    h.billNo = txtBillno->text().trimmed();
    // An empty date box gives an empty text, not today's date.
    h.dateText = aVdate->date() ? DateDMY(*aVdate->date()) : QString();
    h.acNo = txtAcNo->text().trimmed();
    h.acName = txtAcName->text();
    h.salesman = txtSMan->currentText();
    h.discRate = txtDiscRate->number();
    p_->address = txtAdd->text();
    p_->remark = txtRemark->text();
    p_->recAmt = txtRecAmt->number();
}

// The boxes are matched by position, so their order here must stay the same as in pushLine.
void frmPerformaInv::pullLine() {
    ReadSaleLineBoxes({txtICode, txtIName, txtBHNo, txtQty, txtFree, txtRate, txtDisc, txtTotal},
                      p_->entry.line);
}

void frmPerformaInv::pushLine() {
    ShowSaleLineBoxes({txtICode, txtIName, txtBHNo, txtQty, txtFree, txtRate, txtDisc, txtTotal},
                      p_->entry.line);
    // An editId of 0 means that no line is being changed, and shows as blank.
    txtID->setText(p_->entry.editId ? QString::number(p_->entry.editId) : QString());
}

// Shows the totals p_ already holds and works nothing out, so calcTotals has to run first when a
// figure has changed. The subtotal is blank without lines and the tax blank without tax, while the
// discount and bill amounts are written in every case.
void frmPerformaInv::showTotals() {
    const BillTotals& t = p_->totals;
    txtSAmt->setText(t.anyLine ? PlainNumber(t.subTotal) : QString());
    txtTaxAmt->setText(t.anyTax ? PlainNumber(t.taxAmt) : QString());
    txtDiscAmt->setText(PlainNumber(t.discAmt));
    txtBamt->setText(PlainNumber(t.billAmt));
}

// Rebuilds the list from p_->lines. Column 18 of the cells carries the id that cmdModify_Click and
// cmdRemove_Click read back, so moving the columns in ProformaLineCells means changing those two
// as well. The first line is selected, so that Modify and Remove have a line to work on.
void frmPerformaInv::ShowPerformaLines() {
    LV1->clear();
    for (const ProformaInvoiceLine& l : p_->lines) {
        auto* item = new QTreeWidgetItem(LV1);
        const QStringList cells = ProformaLineCells(l);
        for (int i = 0; i < cells.size(); ++i) item->setText(i, cells[i]);
    }
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
    showTotals();
}

// Pulls the boxes first so that p_ clears from what is on screen, then shows whatever p_ left in
// the line.
void frmPerformaInv::ClearLineEntry() {
    pullLine();
    p_->clearLineEntry();
    pushLine();
    lVBatch->hide();
}

void frmPerformaInv::focusBox(ProformaBox box) {
    QWidget* to = nullptr;
    switch (box) {
        case ProformaBox::Date:
            to = aVdate;
            break;
        case ProformaBox::AcName:
            to = txtAcName;
            break;
        case ProformaBox::ICode:
            to = txtICode;
            break;
        case ProformaBox::IName:
            to = txtIName;
            break;
        case ProformaBox::Qty:
            to = txtQty;
            break;
        case ProformaBox::Free:
            to = txtFree;
            break;
        case ProformaBox::Rate:
            // A closed rate box cannot take the focus, so the quantity box gets it.
            to = txtRate->isEnabled() ? txtRate : txtQty;
            break;
        case ProformaBox::Disc:
            to = txtDisc;
            break;
        case ProformaBox::DiscRate:
            to = txtDiscRate;
            break;
        case ProformaBox::Batch:
            to = txtBHNo;
            break;
        // Neither moves the focus from here: follow() opens the batch list itself, and None leaves
        // the cursor where it is.
        case ProformaBox::BatchList:
        case ProformaBox::None:
            break;
    }
    if (to) to->setFocus();
}

// Carries out on screen what a call on p_ asked for. A change made elsewhere is looked at first,
// since settling it redraws the document and makes the step out of date. The batch list ends the
// method early because showBatchList takes the focus itself, and focusBox must not move it away.
void frmPerformaInv::follow(const ProformaStep& step) {
    if (p_->entry.changedElsewhere) {
        settleChangedElsewhere();
        return;
    }
    pushLine();
    if (step.written) ShowPerformaLines();
    if (step.showBatchList) {
        showBatchList();
        return;
    }
    focusBox(step.focus);
}

// --- Document -----------------------------------------------------------------------

void frmPerformaInv::ReadPerforma() {
    // Runs at each change of txtBillno, so typing M123 reads M, M1, M12 and M123 in turn. When
    // p_->read finds nothing the header boxes keep their contents, but the lines and totals are
    // still redrawn from p_.
    try {
        pullHeader();
        if (p_->read(txtBillno->text())) {
            const SaleDocHeader& h = p_->entry.header;
            // A stored document is now open, so the next press of cmdnew must save it and not take
            // a new number.
            cmdnew->setText(kSave);
            // A stored date that cannot be read leaves the date box as it is.
            if (const QDate d = DateFromText(h.dateText); d.isValid()) aVdate->setDate(d);
            txtAcNo->setText(h.acNo);
            txtAcName->setText(h.acName);
            ShowFigure(txtDiscRate, h.discRate);
            txtSMan->setCurrentText(h.salesman);
            txtRemark->setText(p_->remark);
            txtAdd->setText(p_->address);
            ShowFigure(txtRecAmt, p_->recAmt);
        }
        ShowPerformaLines();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Setting the number is enough to load the document, because textChanged runs ReadPerforma. If the
// box already holds that number, Qt sends no signal and nothing is read again.
void frmPerformaInv::OpenPerforma(const QString& billNo) {
    txtBillno->setText(billNo.trimmed());
    aVdate->setFocus();
}

void frmPerformaInv::openDocument(const DocumentRequest& request) { OpenPerforma(request.number); }

// Takes the next number and shows it with its empty or recovered lines. An AppError is left to
// cmdnew_Click, which then keeps the entry boxes as they were.
void frmPerformaInv::Billno() {
    pullHeader();
    const QString number = p_->startNew();
    // startNew has read the number already.
    const QSignalBlocker quiet(txtBillno);
    txtBillno->setText(number);
    ShowPerformaLines();
}

void frmPerformaInv::clearBoxes(std::initializer_list<QLineEdit*> boxes) {
    for (QLineEdit* e : boxes) e->clear();
}

void frmPerformaInv::tellRefusal(const ProformaRefusal& r) {
    prompts().tell(kAppTitle, r.text, r.icon);
    // r.focus is the object name of a box, so it has to match a name given in layoutControls; one
    // that matches nothing leaves the focus alone.
    if (!r.focus.isEmpty())
        if (auto* w = findChild<QWidget*>(r.focus)) w->setFocus();
}

// Does the work of two buttons, chosen by the caption: with kNew it takes a number and opens the
// boxes, otherwise it checks the boxes, pulls the header and saves under the guard. print() calls
// it as well and afterwards reads p_->savedBillNo to learn what was saved.
void frmPerformaInv::cmdnew_Click() {
    if (cmdnew->text() == kNew) {
        // Lines left unsaved before are asked about before the number is taken.
        try {
            // Any answer but Yes discards the lines left from before.
            if (p_->entry.hasLeftDraft() &&
                prompts().ask(kAppTitle, LeftDraftQuestion(), Icon::Question) != Answer::Yes)
                p_->entry.discardLeftDrafts();
        } catch (const AppError& e) {
            TellError(e.text());
            return;
        }
        try {
            Billno();
        } catch (const AppError& e) {
            // Past M99999: the series is full and nothing is opened.
            prompts().tell(kAppTitle, e.text(), Icon::Critical);
            return;
        }
        Pt2->setEnabled(true);
        Pt1->setEnabled(true);
        txtAcName->setFocus();
        cmdnew->setText(kSave);
        cmdSavePrint->setEnabled(true);
        return;
    }
    if (!CheckEntryBoxes(this)) return;
    pullHeader();
    // Filled inside the callback below, so it says something about the save only when the outcome
    // is Done; the other outcomes return from the switch before r is read.
    std::variant<SavedProforma, ProformaRefusal> r;
    GuardedSave g;
    try {
        g = RunGuardedSave(gCompanyConn, p_->entry.guardedKind(), p_->entry.pending,
                           [&](const QString& token) { r = p_->save(token); }, true);
    } catch (const AppError& e) {
        // print() takes a filled savedBillNo as proof of a save, so a number from an earlier save
        // must not remain after an error.
        p_->savedBillNo.clear();
        TellError(e.text());
        return;
    }
    switch (g.kind) {
        // Done also covers a save that p_ refused, so r is examined after the switch before
        // anything is cleared.
        case GuardedSave::Done:
            break;
        case GuardedSave::ChangedElsewhere:
            p_->savedBillNo.clear();
            settleChangedElsewhere();
            return;
        case GuardedSave::SavedBefore:
            // Its reply was lost, but the save went through: as after a save.
            TellSaveOutcome(g);
            p_->afterSaved(g.saved->number);
            clearAfterSave();
            return;
        case GuardedSave::NotSaved:
            p_->savedBillNo.clear();
            TellSaveOutcome(g);
            return;
        case GuardedSave::Unknown:
            p_->savedBillNo.clear();
            TellSaveOutcome(g);
            return;
    }
    if (const auto* no = std::get_if<ProformaRefusal>(&r)) {
        tellRefusal(*no);
        return;
    }
    SavedProforma& saved = std::get<SavedProforma>(r);
    saved.warnings.show(kAppTitle, Icon::Critical);
    // shownNo is filled when the number on screen could not be used. If M00012 was shown and
    // M00013 was saved, shownNo is M00012 and billNo is M00013, and the user has to be told
    // because the printed number differs from the one seen.
    if (!saved.shownNo.isEmpty())
        prompts().tell(kAppTitle,
                       QStringLiteral("Sr No. %1 was taken by another computer; this Performa is "
                                      "saved as %2.")
                           .arg(saved.shownNo, saved.billNo),
                       Icon::Information);
    clearAfterSave();
}

void frmPerformaInv::clearAfterSave() {
    cmdnew->setText(kNew);
    Pt2->setEnabled(false);
    // txtBillno has to stay first. Clearing it runs ReadPerforma with an empty number, which
    // writes the amounts again through showTotals; the boxes cleared after it wipe those figures.
    // With txtBillno last, they would stay on screen.
    clearBoxes(
        {txtBillno, txtAcName, txtAcNo, txtBamt, txtSAmt, txtTaxAmt, txtDiscRate, txtDiscAmt});
    txtRemark->setText(QStringLiteral(" "));
    LV1->clear();
    pushLine();
    cmdnew->setFocus();
}

void frmPerformaInv::cmdEdit_Click() {
    try {
        // An error from the finder leaves the boxes as they were; otherwise they are opened for
        // entry below.
        OpenDocumentFinder(QStringLiteral("PerForma"), QString(), objectName());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    Pt2->setEnabled(true);
    Pt1->setEnabled(true);
    // Called here without a test for 1, so this call can open Edit and Delete as well as close
    // them.
    setEditDelete();
    cmdnew->setText(kSave);
    cmdSavePrint->setEnabled(true);
}

// Deletes the document whose number is in the box and does nothing when the box is empty. A
// refusal is told from inside the callback, after which the method goes on to ask about the draft
// like any other leaving.
void frmPerformaInv::cmdDelete_Click() {
    pullHeader();
    if (p_->entry.header.billNo.isEmpty()) return;
    Warnings w;
    GuardedSave g;
    bool deleted = false;
    try {
        g = RunGuardedDelete(
            gCompanyConn, p_->entry.guardedKind(), p_->entry.pending,
            [&](const QString& token) {
                const auto r = p_->deleteDocument(w, token);
                if (const auto* no = std::get_if<ProformaRefusal>(&r)) tellRefusal(*no);
                // The result is either a refusal or a bool, so deleted becomes true only for a
                // bool that is true. Asking std::get for the bool while a refusal is held would
                // throw, hence the test before it.
                deleted = std::holds_alternative<bool>(r) && std::get<bool>(r);
            },
            true);
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error  ") + e.text(), Icon::Critical);
    }
    switch (g.kind) {
        case GuardedSave::Done:
            break;
        case GuardedSave::ChangedElsewhere:
            settleRefusedDelete();
            return;
        case GuardedSave::SavedBefore:
            // Its reply was lost: what went through is told, the screen clears.
            TellSaveOutcome(g);
            // The document is already gone, so the copy is dropped, and setting deleted skips the
            // question about unsaved lines below.
            p_->entry.forgetCopy();
            deleted = true;
            break;
        case GuardedSave::NotSaved:
        case GuardedSave::Unknown:
            TellSaveOutcome(g);
            return;
    }
    // Not deleted: the screen leaves the proforma as any leaving does.
    if (!deleted && !leaveDraft()) return;
    w.show(kAppTitle, Icon::Critical);
    // After either answer the screen is cleared.
    clearBoxes({txtBillno, txtAcName, txtAcNo, txtSAmt, txtBamt, txtTaxAmt, txtDiscAmt});
    refreshScreen();
}

void frmPerformaInv::cmdRefresh_Click() {
    if (!leaveDraft()) return;
    refreshScreen();
}

// Returns the screen to its idle state: both groups shut, lists hidden, boxes empty and cmdnew
// back to New. It asks nothing, so callers must have dealt with unsaved lines first, through
// leaveDraft, a discarded draft or a completed delete.
void frmPerformaInv::refreshScreen() {
    cmdnew->setEnabled(true);
    if (p_->settings.allowModify == 1) setEditDelete();
    cmdLogOff->setEnabled(true);
    cmdnew->setText(kNew);
    Pt1->setEnabled(false);
    Pt2->setEnabled(false);
    for (QWidget* w : {static_cast<QWidget*>(ListofCustomer), static_cast<QWidget*>(ListofItem),
                       static_cast<QWidget*>(lVBatch)})
        w->hide();
    clearBoxes({txtBillno, txtAcName, txtAdd, txtAcNo, txtBamt, txtSAmt, txtTaxAmt, txtDiscRate,
                txtDiscAmt});
    p_->refresh();
    LV1->clear();
    pushLine();
    cmdnew->setFocus();
}

// Saves the document and then prints the stored one, so the paper matches what was saved. The test
// for an empty list must come first: with the caption at New, cmdnew_Click would take a new number
// instead of saving.
void frmPerformaInv::print(ReportDestination destination) {
    if (LV1->topLevelItemCount() == 0) return;
    cmdnew_Click();
    // The save has already emptied txtBillno, so the number can no longer be taken from the box.
    const QString bill = p_->savedBillNo;
    if (bill.isEmpty()) {
        prompts().tell(kAppTitle, QStringLiteral("Invalid Billno !!"), Icon::Critical);
        return;
    }
    try {
        // The setting names the layout. RPTFormat goes through the report template and follows the
        // destination, while PerForma1 and PerForma2 open in the viewer both for the Print button
        // and for F2. Any other value prints nothing and tells the user so.
        const QString& form = p_->settings.perForma;
        if (form == QLatin1String("RPTFormat")) {
            FillPerformaReport(bill);
            PrintThroughReportTemplate(nullptr, p_->settings.rptPerforma, destination, 1,
                                       kPerformaCaption);
        } else if (form == QLatin1String("PerForma1")) {
            PrintPerformaBill(bill);
            ShowReportInViewer();
        } else if (form == QLatin1String("PerForma2")) {
            PrintPerformaEstimate(bill);
            ShowReportInViewer();
        } else {
            prompts().tell(kAppTitle, NoPrintLayoutText(form, QStringLiteral("Performa Inv")),
                           Icon::Information);
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmPerformaInv::cmdSavePrint_Click() { print(ReportDestination::Preview); }

void frmPerformaInv::Printf2_Click() { print(ReportDestination::Printer); }

// Exports the lines p_ holds at this moment, whether or not they have been saved.
void frmPerformaInv::cmdExport_Click() {
    try {
        SheetToExcel(this, objectName(), ProformaExportSheet(txtBillno->text(), p_->lines));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// --- Customer ----------------------------------------------------------------------------

void frmPerformaInv::customerByName() {
    // Fills the number and address that belong to the typed name. A name that is not found, or a
    // failed look-up, leaves both boxes alone, so details typed by hand survive.
    try {
        if (const auto a = OrderAccountByName(gCompanyConn, txtAcName->text().trimmed())) {
            txtAcNo->setText(a->acNo);
            txtAdd->setText(a->add1);
        }
    } catch (const AppError&) {
    }
}

// True only when the number was found. It fills the name but not the address, and a failed look-up
// counts as not found.
bool frmPerformaInv::customerByNumber() {
    try {
        if (const auto a = OrderAccountByNumber(gCompanyConn, txtAcNo->text().trimmed())) {
            txtAcName->setText(a->acName);
            return true;
        }
    } catch (const AppError&) {
    }
    return false;
}

void frmPerformaInv::showCustomerList() {
    ListofCustomer->show();
    ListofCustomer->raise();
}

// Only the name is taken from the list. Its number and address follow when the focus leaves
// txtAcName and focusOut calls customerByName.
void frmPerformaInv::takeCustomerPick() {
    if (QListWidgetItem* i = ListofCustomer->currentItem()) txtAcName->setText(i->text());
    ListofCustomer->hide();
    txtAcName->setFocus();
}

// --- Entry row ------------------------------------------------------------------------------

void frmPerformaInv::showItemList() {
    openPickList(ListofItem, [this] {
        itemModel_->setFilter(txtIName->text());
    });
}

void frmPerformaInv::takeItemPick() { takeListRow(ListofItem, txtIName, 1); }

void frmPerformaInv::showBatchList() {
    lVBatch->clear();
    for (const BatchRow& b : p_->entry.batchList) {
        auto* i = new QTreeWidgetItem(lVBatch);
        // The order must match the headings given to lVBatch in layoutControls, since the cells
        // are placed by position.
        const QStringList cells{b.bhno,
                                PlainNumber(b.curQty),
                                PlainNumber(b.nRate),
                                PlainNumber(b.pRate),
                                PlainNumber(b.sRate),
                                PlainNumber(b.mrp),
                                b.lotNo,
                                b.colour,
                                b.size,
                                b.mfg,
                                b.exp};
        for (int c = 0; c < cells.size(); ++c) i->setText(c, cells[c]);
    }
    if (lVBatch->topLevelItemCount() > 0) lVBatch->setCurrentItem(lVBatch->topLevelItem(0));
    lVBatch->show();
    lVBatch->raise();
    lVBatch->setFocus();
}

// Puts the chosen batch into the entry line. The boxes are pulled first, or the pushLine at the
// end would overwrite what was typed but not yet pulled. With no current row, -1 is passed on.
void frmPerformaInv::takeBatchPick() {
    QTreeWidgetItem* i = lVBatch->currentItem();
    const int row = i ? lVBatch->indexOfTopLevelItem(i) : -1;
    pullLine();
    const ProformaStep s = p_->chooseBatch(row);
    lVBatch->hide();
    pushLine();
    // With no batch chosen the cursor still goes on to the quantity, so the user is not left in a
    // hidden list.
    if (s.focus == ProformaBox::Qty || row < 0) txtQty->setFocus();
}

// p_ may adjust the line when the quantity is left, so the boxes are pulled before the call and
// shown again after it.
void frmPerformaInv::leaveQty() {
    pullLine();
    p_->leaveQty();
    pushLine();
}

void frmPerformaInv::cmdAdd_Click() {
    // Only the line boxes are checked here; the header boxes wait for the check over the whole
    // form at save.
    if (!CheckEntryBoxes(Pt2)) return;
    pullHeader();
    pullLine();
    follow(p_->add());
}

void frmPerformaInv::cmdModify_Click() {
    QTreeWidgetItem* i = LV1->currentItem();
    if (!i) return;
    // modify brings the line with that id into the entry line. Until it is added or given up with
    // Esc, the next Add changes that line instead of writing a new one.
    if (!p_->modify(i->text(18).toLongLong())) return;
    pushLine();
    txtICode->setFocus();
}

void frmPerformaInv::cmdRemove_Click() {
    QTreeWidgetItem* i = LV1->currentItem();
    if (!i) return;
    pullHeader();
    try {
        const auto r = p_->remove(i->text(18).toLongLong());
        if (const auto* no = std::get_if<ProformaRefusal>(&r)) {
            tellRefusal(*no);
            return;
        }
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // remove can come back without a refusal and still have found the document changed on another
    // workstation, so the flag is tested separately, before the list is redrawn.
    if (p_->entry.changedElsewhere) {
        settleChangedElsewhere();
        return;
    }
    pushLine();
    ShowPerformaLines();
}

void frmPerformaInv::hint(QWidget* w) {
    // The quantity hint is put together at this moment because schemeText can differ from item to
    // item; focusIn runs enterQty before it calls this. A widget without a hint leaves the
    // previous message in place.
    if (w == txtQty)
        St1->showMessage(QStringLiteral("Entre Qnty ") + p_->schemeText);
    else if (hints_.contains(w))
        St1->showMessage(hints_.value(w));
}

// Draws the given frame red and the others black, so nullptr turns them all black. The rule names
// the frame by its object name, which keeps the border off the button inside it.
void frmPerformaInv::outline(QFrame* red) {
    for (QFrame* f : {NewSape, EditSape, DeleteSape, RefreshSape, exitSape})
        f->setStyleSheet(QStringLiteral("#%1 { border: 1px solid %2; }")
                             .arg(f->objectName(), f == red ? QStringLiteral("rgb(255, 0, 0)")
                                                            : QStringLiteral("black")));
}

// --- Keys and focus ----------------------------------------------------------------------------

bool frmPerformaInv::eventFilter(QObject* watched, QEvent* event) {
    // Look-ups run from inside event handling, and Qt does not support exceptions passing through
    // its event loop, so they have to be caught here. Returning true ends the event, and nothing
    // further acts on boxes whose look-up failed.
    try {
        return DocumentFrame::eventFilter(watched, event);
    } catch (const AppError& e) {
        // A look-up that failed leaves the boxes as they are.
        TellError(e.text());
        return true;
    }
}

// Reached by an Esc that the focused box did not use, since unhandled keys travel up to the parent
// widget. The boxes with an Esc action of their own are wired in wireKeys.
void frmPerformaInv::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmPerformaInv::wireKeys() {
    PartyBox party{txtAcName, ListofCustomer, txtAdd, [this] { takeCustomerPick(); },
                   [this] { customerByName(); }};
    party.open = [this] { showCustomerList(); };
    party.code = txtAcNo;
    party.byCode = [this] { return customerByNumber(); };
    party.escape = [] {};
    partyBox(party);
    pickBox({txtIName, ListofItem, txtBHNo, txtICode, [this] { showItemList(); },
             [this] { takeItemPick(); }, QStringLiteral("frmProduct")});
    lVBatch->installEventFilter(this);
    onKey(lVBatch, [this](QKeyEvent* k) {
        return PickListKey(
            k, lVBatch, txtBHNo, [this] { takeBatchPick(); }, lVBatch->topLevelItemCount() > 0);
    });
    LV1->installEventFilter(this);
    lineGrid(
        LV1, [this] { cmdModify_Click(); }, [this] { cmdRemove_Click(); });
    for (QWidget* w : {static_cast<QWidget*>(txtBillno), static_cast<QWidget*>(aVdate)})
        onKey(w, Qt::Key_Escape, [this] { cmdRefresh->setFocus(); });
    for (QWidget* w : {txtAcNo, txtICode}) onKey(w, Qt::Key_Escape, [this] { cmdnew->setFocus(); });
    // Enter on a typed batch number chooses that batch, Enter on an empty box or F4 opens the
    // list, and Down steps into a list that is already open. Returning false leaves the key to its
    // normal handling, without which nothing could be typed in the box.
    onKey(txtBHNo, [this](QKeyEvent* k) {
        const int key = k->key();
        if (IsEnterKey(k) && !txtBHNo->text().trimmed().isEmpty()) {
            // The typed batch with its details, as if chosen from the list.
            pullLine();
            p_->fillBatchList();
            // Stays -1 when the typed batch is not listed, and chooseBatch is then not called. The
            // search runs to the end, so a number found in rows 1 and 4 gives 4; upper and lower
            // case count as equal.
            int row = -1;
            for (int i = 0; i < p_->entry.batchList.size(); ++i)
                if (p_->entry.batchList[i].bhno.compare(txtBHNo->text().trimmed(),
                                                        Qt::CaseInsensitive) == 0)
                    row = i;
            if (row >= 0) p_->chooseBatch(row);
            lVBatch->hide();
            pushLine();
            txtQty->setFocus();
        } else if (IsEnterKey(k) || key == Qt::Key_F4) {
            listBatches();
        } else if (key == Qt::Key_Escape) {
            lVBatch->hide();
        } else if (key == Qt::Key_Down && lVBatch->isVisible()) {
            lVBatch->setFocus();
        } else {
            return false;
        }
        return true;
    });
    onKey(txtQty, Qt::Key_F2, [this] { listBatches(); });
    // Enter goes to the rate, or straight to the discount when the settings keep the rate box
    // closed.
    onKey(txtFree, [this](QKeyEvent* k) {
        if (!IsEnterKey(k)) return false;
        (txtRate->isEnabled() ? static_cast<QWidget*>(txtRate) : txtDisc)->setFocus();
        return true;
    });
    for (QWidget* w : {txtQty, txtFree, txtRate, txtDisc})
        onKey(w, Qt::Key_Escape, [this] {
            // Esc ends a change too: the next Add writes a new line.
            pullLine();
            p_->cancelLine();
            pushLine();
            lVBatch->hide();
            txtICode->setFocus();
        });
}

// The boxes are pulled first so that the batches are looked up for the item now on screen.
void frmPerformaInv::listBatches() {
    pullLine();
    p_->fillBatchList();
    showBatchList();
}

// A value returned here is the final answer for the event, while nullopt passes it on to the
// frame's own handling. That is why leaving a box ends in nullopt and entering one does not.
std::optional<bool> frmPerformaInv::screenEvent(QObject* watched, QEvent* event) {
    auto* w = qobject_cast<QWidget*>(watched);
    const QEvent::Type type = event->type();
    if (type == QEvent::Enter && watched == cmdnew) outline(NewSape);
    if (type == QEvent::Enter && watched == cmdRefresh) outline(RefreshSape);
    if (type == QEvent::FocusIn && w) {
        focusIn(w);
        return false;
    }
    // Clicking in the account number box looks up the name for the number already in it.
    if (type == QEvent::MouseButtonRelease && watched == txtAcNo) customerByNumber();
    if (type == QEvent::FocusOut && w && MovesOnInside(event) && !LeavingActsOnNothing(w)) {
        focusOut(w);
        // The frame's own look-ups on leaving (the party's code) come next.
        return std::nullopt;
    }
    // F2 in the quantity box opens the batch list, not the print.
    if (type == QEvent::ShortcutOverride && watched == txtQty &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F2) {
        // Accepting a ShortcutOverride tells Qt to deliver the key to the box as an ordinary key
        // press, where the F2 handler from wireKeys lists the batches. Without it the Print action
        // would take the key.
        event->accept();
        return true;
    }
    return std::nullopt;
}

void frmPerformaInv::focusIn(QWidget* w) {
    // p_ gets the current header and line before enterQty, and its changes are shown before the
    // hint is set and the text selected.
    if (w == txtQty) {
        pullHeader();
        pullLine();
        p_->enterQty();
        pushLine();
    }
    if (w == cmdRefresh) outline(RefreshSape);
    hint(w);
    // Selects the old figure so that typing replaces it. The call is queued because a mouse click
    // places the cursor after the focus arrives and would undo a selection made right now.
    if (auto* box = qobject_cast<QLineEdit*>(w);
        box && (qobject_cast<NumberBox*>(w) || w == aVdate))
        QMetaObject::invokeMethod(box, &QLineEdit::selectAll, Qt::QueuedConnection);
}

void frmPerformaInv::focusOut(QWidget* w) {
    // When the focus has only moved to the box's own list, the name is not settled yet, so the
    // look-up waits.
    if (w == txtAcName && !ListofCustomer->hasFocus()) {
        customerByName();
    } else if (w == txtICode) {
        pullHeader();
        pullLine();
        // The step may move the focus or open a list, which must not happen in the middle of the
        // focus change now under way, so follow() is queued. The step is captured by value because
        // this local is gone by the time the call runs.
        const ProformaStep s = p_->leaveCode();
        // A scanned lot added at once: the cursor stays for the next scan.
        if (s.written || s.focus != ProformaBox::None)
            QMetaObject::invokeMethod(
                this, [this, s] { follow(s); }, Qt::QueuedConnection);
        else
            pushLine();
    } else if (w == txtIName && !ListofItem->hasFocus()) {
        pullHeader();
        pullLine();
        p_->leaveName();
        pushLine();
    } else if (w == txtQty) {
        leaveQty();
    } else if (w == txtDisc || w == txtRate) {
        // Rate and discount affect only the line total, so that one box is refreshed and the
        // others are not rewritten.
        pullLine();
        p_->entry.updateTotal();
        ShowFigure(txtTotal, p_->entry.line.total);
    } else if (w == txtDiscRate) {
        // The rate is checked before the totals are worked out, so a refused figure leaves the
        // earlier totals on screen and brings the cursor back to the box.
        p_->entry.header.discRate = txtDiscRate->number();
        if (const auto refused = p_->entry.checkHeaderFigures()) {
            TellRefusedFigure(refused->text, [this] { txtDiscRate->setFocus(); });
        } else {
            p_->calcTotals();
            showTotals();
        }
    }
}

void frmPerformaInv::mouseMoveEvent(QMouseEvent* event) {
    outline(nullptr);
    QWidget::mouseMoveEvent(event);
}

// --- The document's guards -----------------------------------------------------------

bool frmPerformaInv::leaveDraft() {
    // The question is decided from p_->entry, so the header boxes are pulled first. True means the
    // screen may be left; on false the caller must stop and change nothing.
    pullHeader();
    return MayLeaveSaleDraft(p_->entry);
}

void frmPerformaInv::cancelOperation() {
    pullHeader();
    bool draft = false;
    try {
        // Esc does nothing when there is no draft, or when that cannot be found out, so a stored
        // document merely being viewed stays on screen.
        draft = p_->entry.hasDraft();
    } catch (const AppError&) {
        return;
    }
    // Escape gives up a started proforma: its lines are asked about.
    if (draft && leaveDraft()) refreshScreen();
}

void frmPerformaInv::closeEvent(QCloseEvent* event) {
    if (!leaveDraft()) {
        // An ignored close event keeps the window open with its lines.
        event->ignore();
        return;
    }
    DocumentFrame::closeEvent(event);
}

void frmPerformaInv::settleChangedElsewhere() {
    // Cleared before anything else, or the next follow() would settle the same change a second
    // time.
    p_->entry.changedElsewhere = false;
    pullHeader();
    const GuardedKind k = p_->entry.guardedKind();
    // Copied now because the number is still needed for a message after the document has been read
    // again and the header may have changed.
    const QString number = p_->entry.header.billNo.trimmed();
    if (prompts().ask(kAppTitle, ChangedElsewhereText(k, number), Icon::Question) == Answer::Yes) {
        // This workstation's own lines under the number go, their stock put back.
        told([this] { p_->entry.discardDraft(); });
        // Called directly because the number in the box has not changed, so textChanged would not
        // fire. If documentRead is false afterwards, the document no longer exists and the screen
        // is cleared.
        ReadPerforma();
        if (!p_->documentRead) {
            prompts().tell(kAppTitle, DeletedElsewhereText(k, number), Icon::Information);
            refreshScreen();
        }
        return;
    }
    QString kept;
    // On failure the user has been told and kept is still empty, so the screen is left as it was.
    if (!told([&] { kept = p_->keepAsNew(); })) return;
    // The lines on screen, under the new number: a new proforma being entered.
    {
        // With its signals on, the new number would run ReadPerforma, which reads the document
        // again over the lines just kept.
        const QSignalBlocker quiet(txtBillno);
        txtBillno->setText(kept);
    }
    ShowPerformaLines();
    Pt1->setEnabled(true);
    Pt2->setEnabled(true);
    cmdnew->setText(kSave);
    cmdSavePrint->setEnabled(true);
}

// Unlike settleChangedElsewhere this offers no choice: after a refused delete the user is told and
// sees the stored document. The number is copied first for the message that follows if the
// document turns out to be gone.
void frmPerformaInv::settleRefusedDelete() {
    pullHeader();
    const GuardedKind k = p_->entry.guardedKind();
    const QString number = p_->entry.header.billNo.trimmed();
    prompts().tell(kAppTitle, DeleteRefusedText(k, number), Icon::Information);
    // Nothing typed is kept: the copy goes and the stored proforma is read again.
    told([this] { p_->entry.discardDraft(); });
    ReadPerforma();
    if (!p_->documentRead) {
        prompts().tell(kAppTitle, DeletedElsewhereText(k, number), Icon::Information);
        refreshScreen();
    }
}

// No form is made here: the manager keeps the function and gets a new form each time it calls it.
void RegisterPerformaInvoiceForm() {
    FormManager::instance().registerForm(QStringLiteral("frmPerformaInv"),
                                         [] { return new frmPerformaInv; });
}
