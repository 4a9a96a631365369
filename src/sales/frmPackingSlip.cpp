/*
 * Runs the packing slip window: the user picks a customer, packs invoice lines into a slip, then
 * saves, prints, edits or deletes it. The member slip_ holds the current slip's state and is
 * handed to the functions that read and write the database; after they change it, the number and
 * the packed rows are shown again from it. Two stacked widgets switch the views, one between
 * packed rows and unpacked lines, the other between the entry page and the list of slips. When a
 * slip turns out to have been changed by someone else, packing, saving and deleting lead to
 * settleChangedElsewhere.
 */
#include "sales/frmPackingSlip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "ui/tree_list_ui.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_render_ui.h"
#include "printing/report_stream.h"
#include "sales/sale_document_guard.h"
#include "sales/sale_entry_row_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

namespace {

// Integer division, so a remainder of less than one pixel is dropped.
int twips(int t) { return t / kTwipsPerPixel; }

// Replaces the whole content. Cells beyond the last heading are dropped, and the first row becomes
// current, so a button that works on the current row has one without a click.
void fillTable(QTableWidget* grid, const QStringList& headings, const QList<QStringList>& rows) {
    grid->clear();
    grid->setColumnCount(static_cast<int>(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    grid->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size() && c < headings.size(); ++c)
            grid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
    if (!rows.isEmpty()) grid->setCurrentCell(0, 1);
}

// The handlers work on currentRow(), hence read-only cells and one whole row selected at a time.
QTableWidget* namedGrid(QWidget* parent, const char* name) {
    auto* g = new QTableWidget(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

QTreeWidget* namedList(QWidget* parent, const char* name, const QStringList& headings) {
    QTreeWidget* l = NamedList(parent, name, headings);
    // Headings sort on click; filled lists keep the order they were read in.
    l->setSortingEnabled(true);
    l->sortByColumn(-1, Qt::AscendingOrder);
    return l;
}

// Meant for catch blocks: an AppError is shown with its own text, any other exception with what()
// read as UTF-8.
void told(const std::exception& e) {
    if (const auto* a = dynamic_cast<const AppError*>(&e))
        TellError(a->text());
    else
        TellError(QString::fromUtf8(e.what()));
}

}  // namespace

// The controls must exist before anything is shown in them, so layoutControls comes first. The
// slip number has to be known before fillSlipGrid, which reads the rows of that number.
frmPackingSlip::frmPackingSlip(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmPackingSlip"));
    // Closing destroys the window, so a pointer kept elsewhere is dead after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Packing Slip"));
    layoutControls();
    SetFormStyle(this);
    txtVdate->setDate(Today());
    txtVVDate->setDate(Today());
    // A failed read is reported and the window still opens, with the remaining fields empty.
    try {
        slip_.slipNo = ProposedSlipNo(gCompanyConn);
        showSlipNo();
        fillSlipGrid();
        fillAccounts();
    } catch (const std::exception& e) {
        told(e);
    }
    // The accounts are already loaded, but the list appears only once the user types a name or
    // presses Enter on an empty one.
    LVCustomer->hide();
}

// Creates the controls first, then arranges them, then sets the tab order and the connections. The
// control names matter beyond layout, because box() finds a control by its name.
void frmPackingSlip::layoutControls() {
    auto edit = [this](const char* name) { return NamedEdit(this, name, this); };
    auto number = [this](const char* name) {
        return new NumberBox(this, name, NumberKind(), this);
    };
    txtVdate = new DateBox(this, "txtVdate", QStringLiteral("Packing Date:"), false, this);
    txtPackingSlip = edit("txtPackingSlip");
    txtPackingSlip->setReadOnly(true);
    txtACName = edit("txtACName");
    txtACNo = edit("txtACNo");
    txtACNo->setReadOnly(true);
    txtCustomerName = edit("txtCustomerName");
    txtMobile = edit("txtMobile");
    txtEmail = edit("txtEmail");
    txtAdd1 = edit("txtAdd1");
    txtAdd2 = edit("txtAdd2");
    txtadd3 = edit("txtadd3");
    txtBox = NamedCombo(this, "txtBox", false, this);
    txtX = number("txtX");
    txtY = number("txtY");
    txtZ = number("txtZ");
    txtWT = number("txtWT");
    txtAirwayBill = edit("txtAirwayBill");
    txtCOD = NamedCombo(this, "txtCOD", false, this);
    txtCOD->addItems({QStringLiteral("COD"), QStringLiteral("NON COD")});
    txtRefNo = edit("txtRefNo");
    txtTQTY = edit("txtTQTY");
    txtTitem = edit("txtTitem");
    txtTQTY->setReadOnly(true);
    txtTitem->setReadOnly(true);

    LVCustomer =
        namedList(this, "LVCustomer",
                  {QStringLiteral("CODE"), QStringLiteral("ACNAME"), QStringLiteral("CUSTOMER"),
                   QStringLiteral("MOBILE"), QStringLiteral("EMAIL"), QStringLiteral("ADDRESS"),
                   QStringLiteral("ADDRESS2"), QStringLiteral("ADDRESS3")});
    LVCustomer->setColumnWidth(0, twips(1500));
    for (int c = 1; c < 8; ++c) LVCustomer->setColumnWidth(c, twips(2500));
    LVCustomer->setMaximumHeight(140);
    LVCustomer->installEventFilter(this);
    connect(LVCustomer, &QTreeWidget::itemDoubleClicked, this, [this] { takeAccount(); });

    LV2 = namedList(this, "LV2", UnpackedLineHeadings());
    for (const auto& [c, w] : std::initializer_list<std::pair<int, int>>{
             {0, 1100}, {1, 1500}, {2, 1400}, {3, 1100}, {4, 4500}})
        LV2->setColumnWidth(c, twips(w));
    LV2->installEventFilter(this);
    connect(LV2, &QTreeWidget::itemDoubleClicked, this, [this] { LV2_DblClick(); });

    MSGRID = namedGrid(this, "MSGRID");
    // Other methods reach this stack through the parent of MSGRID or LV2, so both must stay direct
    // pages of it.
    auto* lists = new QStackedWidget(this);
    lists->addWidget(MSGRID);
    lists->addWidget(LV2);

    Check1 = NamedCheck(this, QStringLiteral("Print from PRN file"), "Check1");
    Command1 = NamedButton(this, QStringLiteral("Select from Invoice"), "Command1");
    Command3 = NamedButton(this, QStringLiteral("&Save"), "Command3");
    Command4 = NamedButton(this, QStringLiteral("&Delete"), "Command4");
    Command5 = NamedButton(this, QStringLiteral("&Close"), "Command5");
    Command6 = NamedButton(this, QStringLiteral("List of packing slip"), "Command6");
    cmdPrint = NamedButton(this, QStringLiteral("&Print"), "cmdPrint");

    // Header area.
    Pt1 = new QWidget(this);
    Pt1->setObjectName(QStringLiteral("Pt1"));
    auto* g = new QGridLayout(Pt1);
    g->setContentsMargins(0, 0, 0, 0);
    // The caption goes into col and the control into col + 1; span widens the control only.
    auto put = [&](int row, int col, const char* caption, QWidget* w, int span = 1) {
        g->addWidget(new QLabel(QString::fromLatin1(caption), Pt1), row, col);
        g->addWidget(w, row, col + 1, 1, span);
    };
    put(0, 0, "Packing Date:", txtVdate);
    put(0, 2, "Packing Slip", txtPackingSlip);
    put(0, 4, "Customer*", txtACName, 3);
    g->addWidget(txtACNo, 0, 8);
    put(1, 0, "Name", txtCustomerName, 3);
    put(1, 4, "Mobile*", txtMobile);
    put(1, 6, "Email*", txtEmail, 3);
    put(2, 0, "Address", txtAdd1, 3);
    g->addWidget(txtAdd2, 2, 4, 1, 3);
    g->addWidget(txtadd3, 2, 7, 1, 2);
    put(3, 0, "Box Size:", txtBox);
    put(3, 2, "Lenth", txtX);
    put(3, 4, "Width", txtY);
    put(3, 6, "Height", txtZ);
    put(4, 0, "Weight", txtWT);
    put(4, 2, "Airwaybill", txtAirwayBill);
    put(4, 4, "Type", txtCOD);
    put(4, 6, "Total Box", txtRefNo);
    for (int c : {1, 3, 5, 7}) g->setColumnStretch(c, 1);

    auto* totals = new QHBoxLayout;
    totals->addStretch(1);
    totals->addWidget(new QLabel(QStringLiteral("Total Qty"), this));
    totals->addWidget(txtTQTY);
    totals->addWidget(new QLabel(QStringLiteral("Total Items"), this));
    totals->addWidget(txtTitem);

    auto* entry = new QWidget(this);
    auto* ev = new QVBoxLayout(entry);
    ev->setContentsMargins(0, 0, 0, 0);
    ev->addWidget(Pt1);
    ev->addWidget(LVCustomer);
    ev->addWidget(lists, 1);
    ev->addLayout(totals);

    // The list of slips and the manifest.
    Frame1 = new QGroupBox(QStringLiteral("List of Slip"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    MSGrid1 = namedGrid(Frame1, "MSGrid1");
    txtVVDate = new DateBox(Frame1, "txtVVDate", QStringLiteral("Date:"), false, this);
    Command8 = NamedButton(Frame1, QStringLiteral("Edit"), "Command8");
    Command7 = NamedButton(Frame1, QStringLiteral("Delete"), "Command7");
    Command2 = NamedButton(Frame1, QStringLiteral("Show bluedart"), "Command2");
    cmdexport = NamedButton(Frame1, QStringLiteral("E&xport"), "cmdexport");
    cmdClose = NamedButton(Frame1, QStringLiteral("&Close"), "cmdClose");
    auto* fv = new QVBoxLayout(Frame1);
    fv->addWidget(MSGrid1, 1);
    auto* fb = new QHBoxLayout;
    fb->addWidget(new QLabel(QStringLiteral("Date:"), Frame1));
    fb->addWidget(txtVVDate);
    for (QPushButton* b : {Command2, Command8, Command7, cmdexport, cmdClose}) fb->addWidget(b);
    fb->addStretch(1);
    fv->addLayout(fb);

    // The entry page must stay at index 0, which several handlers select by number. Command6_Click
    // finds this stack as the parent of Frame1.
    auto* body = new QStackedWidget(this);
    body->setObjectName(QStringLiteral("body"));
    body->addWidget(entry);
    body->addWidget(Frame1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Check1);
    buttons->addStretch(1);
    for (QPushButton* b : {Command1, Command6, Command3, cmdPrint, Command4, Command5})
        buttons->addWidget(b);

    auto* v = new QVBoxLayout(this);
    v->addWidget(body, 1);
    v->addLayout(buttons);
    resize(1180, 640);

    // This is the order of the Tab key. Enter takes a shorter way, set in eventFilter.
    setTabOrder(txtVdate, txtACName);
    setTabOrder(txtACName, txtCustomerName);
    setTabOrder(txtCustomerName, txtMobile);
    setTabOrder(txtMobile, txtEmail);
    setTabOrder(txtEmail, txtAdd1);
    setTabOrder(txtAdd1, txtAdd2);
    setTabOrder(txtAdd2, txtadd3);
    setTabOrder(txtadd3, txtBox);
    setTabOrder(txtBox, txtX);
    setTabOrder(txtX, txtY);
    setTabOrder(txtY, txtZ);
    setTabOrder(txtZ, txtWT);
    setTabOrder(txtWT, txtAirwayBill);
    setTabOrder(txtAirwayBill, txtCOD);
    setTabOrder(txtCOD, txtRefNo);

    // textEdited is raised by typing and not by setText, so showHeader can fill the name without
    // opening the account list.
    connect(txtACName, &QLineEdit::textEdited, this, [this] {
        try {
            fillAccounts();
            LVCustomer->setVisible(LVCustomer->topLevelItemCount() > 0);
        } catch (const std::exception& e) {
            told(e);
        }
    });
    // activated is raised only by the user's choice, so refilling the combo in fillBoxSizes does
    // not overwrite the measurements.
    connect(txtBox, &QComboBox::activated, this, &frmPackingSlip::boxSizeChosen);
    connect(MSGrid1, &QTableWidget::cellDoubleClicked, this, [this] { Command8_Click(); });
    connect(Command1, &QPushButton::clicked, this, &frmPackingSlip::Command1_Click);
    connect(Command3, &QPushButton::clicked, this, &frmPackingSlip::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frmPackingSlip::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &QWidget::close);
    connect(Command6, &QPushButton::clicked, this, &frmPackingSlip::Command6_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmPackingSlip::cmdPrint_Click);
    connect(Command8, &QPushButton::clicked, this, &frmPackingSlip::Command8_Click);
    connect(Command7, &QPushButton::clicked, this, &frmPackingSlip::Command7_Click);
    connect(Command2, &QPushButton::clicked, this, &frmPackingSlip::Command2_Click);
    connect(cmdexport, &QPushButton::clicked, this, &frmPackingSlip::cmdexport_Click);
    // The local pointer is captured by value, and the stack it points to belongs to the window.
    connect(cmdClose, &QPushButton::clicked, this, [body] { body->setCurrentIndex(0); });
}

// Returns null when no control has that name, so callers must test the result.
QWidget* frmPackingSlip::box(const QString& name) const { return findChild<QWidget*>(name); }

// Collects the header from the boxes as they stand, unsaved typing included. The packing date and
// the slip number are not in it and travel separately.
SlipHeader frmPackingSlip::header() const {
    SlipHeader h;
    h.acno = txtACNo->text();
    h.acname = txtACName->text();
    h.custName = txtCustomerName->text();
    h.mobile = txtMobile->text();
    h.email = txtEmail->text();
    h.add1 = txtAdd1->text();
    h.add2 = txtAdd2->text();
    h.add3 = txtadd3->text();
    h.x = txtX->number();
    h.y = txtY->number();
    h.z = txtZ->number();
    h.wt = txtWT->number();
    h.airway = txtAirwayBill->text();
    h.refNo = txtRefNo->text();
    h.cod = txtCOD->currentText();
    return h;
}

// The counterpart of header(). It does not touch the packing date, so callers that load a slip set
// txtVdate themselves.
void frmPackingSlip::showHeader(const SlipHeader& h) {
    txtACNo->setText(h.acno);
    txtACName->setText(h.acname);
    txtCustomerName->setText(h.custName);
    txtMobile->setText(h.mobile);
    txtEmail->setText(h.email);
    txtAdd1->setText(h.add1);
    txtAdd2->setText(h.add2);
    txtadd3->setText(h.add3);
    ShowFigure(txtX, h.x);
    ShowFigure(txtY, h.y);
    ShowFigure(txtZ, h.z);
    ShowFigure(txtWT, h.wt);
    txtAirwayBill->setText(h.airway);
    txtRefNo->setText(h.refNo);
    // A stored type that is not in the list gives -1, and the current choice is kept.
    const int cod = txtCOD->findText(h.cod);
    if (cod >= 0) txtCOD->setCurrentIndex(cod);
}

void frmPackingSlip::showSlipNo() { txtPackingSlip->setText(QString::number(slip_.slipNo)); }

// Replaces accounts_ and the list together. Each row carries its place in accounts_ as its id,
// because a click on a heading can sort the rows away from the order in which they were read.
void frmPackingSlip::fillAccounts() {
    accounts_ = PackingAccounts(gCompanyConn, txtACName->text());
    QList<QStringList> rows;
    QList<qint64> ids;  // the account's place in accounts_, from 1
    for (const PackingAccount& a : accounts_) {
        rows << QStringList{a.acno,  a.acname, a.cname, a.phoneMobile,
                            a.email, a.add1,   a.add2,  a.add3};
        ids << ids.size() + 1;
    }
    FillTreeRows(LVCustomer, rows, ids);
}

void frmPackingSlip::takeAccount() {
    // Ids start at 1 and 0 means no row, so without a current row this gives -1 and the next line
    // leaves.
    const qint64 i = CurrentRowId(LVCustomer) - 1;
    if (i < 0 || i >= accounts_.size()) return;
    // The account is laid over what the boxes hold now, so whatever TakeAccount does not set keeps
    // what the user typed.
    SlipHeader h = header();
    TakeAccount(h, accounts_[i]);
    showHeader(h);
    LVCustomer->hide();
    txtACName->setFocus();
}

// Shows what is stored for the slip, not what was just entered, so it has to run again after each
// packing, deletion or change of slip. Quantity and item count come from the same read.
void frmPackingSlip::fillSlipGrid() {
    const SlipRows rows = ReadSlipRows(gCompanyConn, slip_.slipNo);
    fillTable(MSGRID, SlipGridHeadings(), rows.cells);
    MSGRID->setColumnWidth(0, twips(500));
    MSGRID->setColumnWidth(1, twips(800));
    for (int c = 2; c <= 4; ++c) MSGRID->setColumnWidth(c, twips(1200));
    MSGRID->setColumnWidth(6, twips(3200));
    txtTQTY->setText(PlainNumber(rows.totalQty));
    txtTitem->setText(QString::number(rows.items));
}

// Works as a switch: a first call loads the unpacked lines of the account in txtACNo and shows
// them, a second returns to the packed rows. The page is turned only after the load succeeded.
void frmPackingSlip::Command1_Click() {
    if (LV2->isVisible()) {
        qobject_cast<QStackedWidget*>(MSGRID->parentWidget())->setCurrentWidget(MSGRID);
        return;
    }
    try {
        QList<QStringList> rows;
        QList<qint64> ids;
        for (const UnpackedLine& l : UnpackedLines(gCompanyConn, txtACNo->text())) {
            rows << l.cells;
            ids << l.id;
        }
        FillTreeRows(LV2, rows, ids);
        qobject_cast<QStackedWidget*>(LV2->parentWidget())->setCurrentWidget(LV2);
    } catch (const std::exception& e) {
        told(e);
    }
}

// Packs the chosen invoice line into the slip. The slip's state is passed in and may come back
// with another number, which is why number and rows are both refreshed afterwards.
void frmPackingSlip::LV2_DblClick() {
    const qint64 lineId = CurrentRowId(LV2);
    if (lineId == 0 || LV2->topLevelItemCount() == 0) return;
    try {
        // An empty date box is passed on as an invalid QDate.
        const PackOutcome o =
            PackLine(gCompanyConn, slip_, header(), txtVdate->date().value_or(QDate()), lineId);
        // A refusal leaves the list of lines open and moves the focus to the box PackLine names,
        // so the user can correct it and try again.
        if (o.kind == PackOutcome::Refused) {
            prompts().tell(kAppTitle, o.message, Icon::Critical);
            if (QWidget* w = box(o.focusBox)) w->setFocus();
            return;
        }
        showSlipNo();
        fillSlipGrid();
        qobject_cast<QStackedWidget*>(MSGRID->parentWidget())->setCurrentWidget(MSGRID);
        // A line can be packed and still bring a message; any outcome other than Packed is shown
        // as a warning.
        if (!o.message.isEmpty())
            prompts().tell(kAppTitle, o.message,
                           o.kind == PackOutcome::Packed ? Icon::Information : Icon::Warning);
    } catch (const DocumentChangedElsewhere&) {
        settleChangedElsewhere();
    } catch (const std::exception& e) {
        told(e);
    }
}

void frmPackingSlip::Command3_Click() { save(); }

// Returns true only when the slip is known to be stored; cmdPrint_Click relies on that. Every
// other outcome has been reported to the user by the time it returns false.
bool frmPackingSlip::save() {
    // A size or weight that is no number is never written as 0.
    for (NumberBox* b : {txtX, txtY, txtZ, txtWT})
        if (!b->check()) return false;
    GuardedSave g;
    try {
        // slip_.pending outlives the call, so when a reply is lost, a repeated save can be
        // recognised as the same one and ends as SavedBefore.
        g = RunGuardedSave(gCompanyConn, guarded::packingSlip(), slip_.pending, [&](const QString& token) {
            SaveSlip(gCompanyConn, slip_, header(), token);
        }, true);
    } catch (const std::exception& e) {
        told(e);
        return false;
    }
    switch (g.kind) {
        case GuardedSave::Done:
            break;
        case GuardedSave::ChangedElsewhere:
            settleChangedElsewhere();
            return false;
        case GuardedSave::SavedBefore:
            // Its reply was lost, but the save went through: as after a save.
            prompts().tell(kAppTitle, SavedAfterAllText(guarded::packingSlip(), g.saved->number),
                           Icon::Information);
            // SaveSlip's reply never arrived, so the number is taken from the stored record.
            // Printing reads savedSlipNo.
            slip_.savedSlipNo = g.saved->number.toInt();
            try {
                // An error here is only reported, because the slip itself is already stored and
                // the method must still return true.
                KeepSlipAsNew(gCompanyConn, slip_);
            } catch (const std::exception& e) {
                told(e);
            }
            break;
        case GuardedSave::NotSaved:
            prompts().tell(kAppTitle, NotSavedLinesKeptText(), Icon::Information);
            return false;
        // Whether the slip was written is not known, so false is returned and no print follows.
        case GuardedSave::Unknown:
            prompts().tell(kAppTitle, OutcomeUnknownText(), Icon::Critical);
            return false;
    }
    // A failed refresh does not undo the save, so the result remains true.
    try {
        showSlipNo();
        fillSlipGrid();
    } catch (const std::exception& e) {
        told(e);
    }
    return true;
}

// Lets the user choose between loading the stored slip and keeping the typed header for a new one.
// If the stored slip is gone, the header is kept as well. Each way ends with slip_ settled and the
// screen redrawn from it.
void frmPackingSlip::settleChangedElsewhere() {
    // Kept aside because OpenSlip and KeepSlipAsNew work on slip_, while the messages must name
    // the slip that was in conflict.
    const int no = slip_.slipNo;
    const GuardedKind k = guarded::packingSlip();
    try {
        if (prompts().ask(kAppTitle, ChangedElsewhereText(k, SlipKey(no)), Icon::Question) ==
            Answer::Yes) {
            if (const std::optional<SlipEdit> e = ReadStoredSlip(gCompanyConn, no)) {
                showHeader(e->header);
                txtVdate->setText(e->packDate);
                OpenSlip(gCompanyConn, slip_, no);
            } else {
                prompts().tell(kAppTitle, DeletedElsewhereText(k, SlipKey(no)), Icon::Information);
                KeepSlipAsNew(gCompanyConn, slip_);
            }
        } else {
            // The boxes stay for a new slip; the packed rows are the stored slip's.
            KeepSlipAsNew(gCompanyConn, slip_);
        }
        showSlipNo();
        fillSlipGrid();
    } catch (const std::exception& e) {
        told(e);
    }
}

// Deletes a single packed row. Its database id is read from the text in column 0, so that column
// must keep the id whatever else the grid shows.
void frmPackingSlip::Command4_Click() {
    const int r = MSGRID->currentRow();
    if (r < 0 || !MSGRID->item(r, 0)) return;
    const qint64 id = MSGRID->item(r, 0)->text().toLongLong();
    if (prompts().ask(CompanyTitle(), QStringLiteral("DO YOU WANT TO DELETE THIS RECORD ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    try {
        DeleteSlipRow(gCompanyConn, slip_, id);
        fillSlipGrid();
    } catch (const DocumentChangedElsewhere&) {
        settleChangedElsewhere();
    } catch (const std::exception& e) {
        told(e);
    }
}

// Grid row r and listRows_[r] describe the same slip; Edit and Delete depend on it. The grid does
// not sort, so the match holds until the manifest replaces the rows.
void frmPackingSlip::fillSlipList() {
    manifestShown_ = false;
    listRows_ = SlipList(gCompanyConn);
    QList<QStringList> rows;
    for (const SlipListRow& r : listRows_) rows << r.cells;
    fillTable(MSGrid1, SlipListHeadings(), rows);
    MSGrid1->setColumnWidth(0, twips(500));
    MSGrid1->setColumnWidth(1, twips(800));
    for (int c = 2; c <= 4; ++c) MSGrid1->setColumnWidth(c, twips(1200));
    MSGrid1->setColumnWidth(6, twips(3200));
}

// Switches between the entry page and the list. The list is filled first, so a failed read leaves
// the entry page in front.
void frmPackingSlip::Command6_Click() {
    auto* body = qobject_cast<QStackedWidget*>(Frame1->parentWidget());
    if (body->currentWidget() == Frame1) {
        body->setCurrentIndex(0);
        return;
    }
    try {
        fillSlipList();
        body->setCurrentWidget(Frame1);
        MSGrid1->setFocus();
    } catch (const std::exception& e) {
        told(e);
    }
}

void frmPackingSlip::Command8_Click() {
    const int r = MSGrid1->currentRow();
    // Manifest rows have no counterpart in listRows_, so while they are shown the row number must
    // not be used to pick a slip.
    if (manifestShown_ || r < 0 || r >= listRows_.size()) return;
    try {
        // The header comes from the list row as it was read, without another query; OpenSlip then
        // makes that slip the current one before its number and rows are shown.
        const SlipEdit e = EditFromList(listRows_[r]);
        showHeader(e.header);
        txtVdate->setText(e.packDate);
        OpenSlip(gCompanyConn, slip_, e.slipNo);
        showSlipNo();
        fillSlipGrid();
        qobject_cast<QStackedWidget*>(Frame1->parentWidget())->setCurrentIndex(0);
        txtACName->setFocus();
    } catch (const std::exception& e) {
        told(e);
    }
}

// Deletes a whole slip from the list, which need not be the one on the entry page.
void frmPackingSlip::Command7_Click() {
    const int r = MSGrid1->currentRow();
    if (manifestShown_ || r < 0 || r >= listRows_.size()) return;
    const int no = listRows_[r].slipNo;
    int stamp = 0;
    // Read before the question, so a change made by another user while the question is open does
    // not match this stamp when DeleteSlip compares it.
    try {
        // The slip as it stands while the delete is asked.
        stamp = ReadDocumentStamp(gCompanyConn, guarded::packingSlip(), QString(), SlipKey(no));
    } catch (const std::exception& e) {
        told(e);
        return;
    }
    if (prompts().ask(CompanyTitle(),
                      QStringLiteral("DO YOU WANT TO DELETE ALL RECORDS FROM THIS PACKING SLIP ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    try {
        DeleteSlip(gCompanyConn, slip_, no, stamp);
        fillSlipList();
        // The deleted slip may be the one on the entry page, whose rows would otherwise still be
        // shown.
        fillSlipGrid();
    } catch (const DocumentChangedElsewhere& e) {
        // Only the slip that the entry page owns can be reloaded or kept as new; for any other one
        // a message is enough.
        if (slip_.owned && slip_.slipNo == no) {
            settleChangedElsewhere();
        } else {
            // Not the screen's slip: nothing to load or keep; the list shows it as it is.
            prompts().tell(kAppTitle, e.text().section(QChar(13), 0, 0), Icon::Information);
        }
        // Needs its own try, because an exception thrown inside a catch block is not caught by the
        // handlers next to it.
        try {
            fillSlipList();
        } catch (const std::exception& f) {
            told(f);
        }
    } catch (const std::exception& e) {
        told(e);
    }
}

// Puts the manifest of the chosen date into the same grid as the list. The flag is set only after
// the fill succeeded, and from then on Edit and Delete do nothing until the list is loaded again.
void frmPackingSlip::Command2_Click() {
    try {
        fillTable(MSGrid1, ManifestHeadings(),
                  ManifestRows(gCompanyConn, txtVVDate->text(), ReadCourierSettings()));
        manifestShown_ = true;
        MSGrid1->setColumnWidth(0, twips(500));
        for (int c = 2; c <= 4; ++c) MSGrid1->setColumnWidth(c, twips(1200));
    } catch (const std::exception& e) {
        told(e);
    }
}

// Exports whatever the grid shows at the moment, the list of slips or the manifest.
void frmPackingSlip::cmdexport_Click() { ExportGridToExcel(MSGrid1); }

// Saves first, so the print matches the boxes, and stops when the save did not go through.
void frmPackingSlip::cmdPrint_Click() {
    if (!save()) return;
    try {
        // Uses savedSlipNo and not slipNo, because after a save slip_ may already stand for the
        // next, new slip.
        const std::optional<SlipPrintData> d = ReadSlipForPrint(gCompanyConn, slip_.savedSlipNo);
        if (!d) {
            prompts().tell(
                kAppTitle,
                QStringLiteral("Nothing is packed in this slip: there is nothing to print."),
                Icon::Information);
            return;
        }
        // Comes before both ways of printing; the report below selects its rows from LocalSale.
        StagePackingSlip(*d);
        if (Check1->isChecked()) {
            WritePackingSlipTemplate(*d);
            // The template has been written by now, so answering No skips only the print command.
            if (prompts().ask(CompanyTitle(), QStringLiteral("ARE YOU SURE TO PRINT ?"),
                              Icon::Question) == Answer::Yes)
                RunPrintCommand();
            return;
        }
        ReportRunner run;
        run.reportFile = QStringLiteral("PSlip.rpt");
        run.query = QStringLiteral("Select * from LocalSale Order by PageNo");
        run.windowTitle = QStringLiteral("Sale Invoice");
        run.destination = ReportDestination::Preview;
        lastPrintTitle = run.windowTitle;
        run.run();
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("ERROR :") + e.text(), Icon::Critical);
    } catch (const std::exception& e) {
        prompts().tell(kAppTitle, QStringLiteral("ERROR :") + QString::fromUtf8(e.what()),
                       Icon::Critical);
    }
}

// Runs each time the combo gets the focus, so sizes added meanwhile appear without reopening the
// window.
void frmPackingSlip::fillBoxSizes() {
    try {
        txtBox->clear();
        txtBox->addItems(BoxSizes(gCompanyConn));
        // Adding items to an empty combo selects the first one; -1 removes that choice, so no size
        // seems chosen that the user did not pick.
        txtBox->setCurrentIndex(-1);
    } catch (const std::exception& e) {
        told(e);
    }
}

// Copies a chosen size into length, width and height. A text that cannot be split leaves the three
// boxes as they were.
void frmPackingSlip::boxSizeChosen(int index) {
    if (index < 0) return;
    const std::optional<QStringList> s = SplitBoxSize(txtBox->itemText(index));
    if (!s) return;
    txtX->setText(s->at(0));
    txtY->setText(s->at(1));
    txtZ->setText(s->at(2));
}

// Gives the lists and boxes their keys. Returning true ends the event here; everything not handled
// goes to the base class and on to the control itself.
bool frmPackingSlip::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && watched == txtBox) fillBoxSizes();
    // Queued, because the mouse press that brings the focus would place the cursor afterwards and
    // remove a selection made at once.
    if (event->type() == QEvent::FocusIn && watched == txtVVDate)
        QMetaObject::invokeMethod(txtVVDate, &QLineEdit::selectAll, Qt::QueuedConnection);
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const auto moveTo = [](QWidget* w) {
        w->setFocus();
        return true;
    };
    if (watched == LVCustomer) {
        // With an empty list Enter is not handled here and takes its usual course.
        if (enter && LVCustomer->topLevelItemCount() > 0) {
            takeAccount();
            return true;
        }
        if (key == Qt::Key_Escape) {
            LVCustomer->hide();
            txtACName->setFocus();
            return true;
        }
    } else if (watched == LV2) {
        if (enter) {
            LV2_DblClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            // The unpacked lines are in front at this point, so the switch in Command1_Click turns
            // back to the packed rows.
            Command1_Click();
            return true;
        }
    } else if (watched == txtACName) {
        if (enter) {
            // Enter on an empty name offers the accounts for choosing and moves into the list.
            if (txtACName->text().trimmed().isEmpty()) {
                try {
                    fillAccounts();
                } catch (const std::exception& e) {
                    told(e);
                }
                LVCustomer->show();
                LVCustomer->setFocus();
                return true;
            }
            // A name put in by Edit or an earlier choice stands as it is.
            if (LVCustomer->isVisible() && LVCustomer->topLevelItemCount() > 0) takeAccount();
            return moveTo(txtBox);
        }
        // Only while the list is open; otherwise Escape keeps its ordinary effect.
        if (key == Qt::Key_Escape && LVCustomer->isVisible()) {
            LVCustomer->hide();
            return true;
        }
        if (key == Qt::Key_Down && LVCustomer->isVisible()) return moveTo(LVCustomer);
    } else if (enter) {
        // Enter runs from the date to the customer, then box size, weight, airway bill, type and
        // total box. It passes over length, width and height, which the chosen box size fills.
        if (watched == txtVdate) return moveTo(txtACName);
        if (watched == txtBox) return moveTo(txtWT);
        if (watched == txtWT) return moveTo(txtAirwayBill);
        if (watched == txtAirwayBill) return moveTo(txtCOD);
        if (watched == txtCOD) return moveTo(txtRefNo);
    }
    return QWidget::eventFilter(watched, event);
}

// Receives the keys that neither the filter nor the focused control used up; Enter then acts as
// Tab, and the rest go to the base class.
void frmPackingSlip::keyPressEvent(QKeyEvent* event) {
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// The manager gets a function that creates a new window without a parent at each call; the window
// deletes itself when closed.
void RegisterPackingSlipForms() {
    FormManager::instance().registerForm(QStringLiteral("frmPackingSlip"),
                                         [] { return new frmPackingSlip; });
}
