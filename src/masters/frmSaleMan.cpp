/*
 * Lets the user add, change and delete salesmen and print their cards, with entry boxes above a
 * list of the stored rows. New or Edit sets gEntryMode and opens the boxes; Save hands their
 * contents to SaveSalesman, after which the boxes are cleared and the list is read again. Leaving
 * the name box of a new entry proposes a code, which pendingBarCode_ keeps for the saving.
 * loadedId_ ties the boxes to the stored row that Edit or Delete loaded, and watch_ tells whether
 * leaving has to be asked about. gEntryMode must be set before setEditing, which reads it.
 */
#include "masters/frmSaleMan.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/master_code.h"
#include "masters/master_entry_ui.h"
#include "masters/salesmen.h"
#include "printing/report_stream.h"
#include "ui/enter_as_tab_ui.h"

frmSaleMan::frmSaleMan(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmSaleMan"));
    setWindowTitle(QStringLiteral("Sales Man Entry"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The controls must exist first: the styling, the connections and ClearBoxes below use the
    // pointers set here.
    layoutControls();
    SetFormStyle(this);
    ShowCharacters(txtName, kNameBoxChars);
    FitHeadings(LV1);
    connect(cmdnew, &QPushButton::clicked, this, &frmSaleMan::cmdnew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmSaleMan::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmSaleMan::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSaleMan::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmSaleMan::cmdRefresh_Click);
    connect(cmdCard, &QPushButton::clicked, this, &frmSaleMan::cmdCard_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    ClearBoxes();
    setEditing(false);
    resize(10185 / kTwipsPerPixel, 8820 / kTwipsPerPixel);
    // FillList catches its own AppError, so a failed read still leaves the form open, with an
    // empty list.
    FillList();
}

void frmSaleMan::layoutControls() {
    txtName = NamedEdit(this, "txtName");
    txtCode = NamedEdit(this, "txtCode");
    txtAdd1 = NamedEdit(this, "txtAdd1");
    txtAdd2 = NamedEdit(this, "txtAdd2");
    txtPhone = NamedEdit(this, "txtPhone");
    txtMobile = NamedEdit(this, "txtMobile");
    txtTarget = new NumberBox(this, "txtTarget");
    // A negative commission is taken, as the shop's version took it.
    txtcommission = new NumberBox(this, "txtcommission", NumberKind{true, false});
    LimitToColumn(txtAdd1, {{"SMan", "Add1"}});
    LimitToColumn(txtAdd2, {{"SMan", "Add2"}});
    LimitToColumn(txtPhone, {{"SMan", "Phone"}});
    LimitToColumn(txtMobile, {{"SMan", "Mobile"}});
    // Only the name and the code act on losing the focus, so only these two boxes are given the
    // filter.
    txtName->installEventFilter(this);
    txtCode->installEventFilter(this);

    auto* boxes = new QGridLayout;
    auto row = [boxes, this](int r, const char* caption, QWidget* w) {
        boxes->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        boxes->addWidget(w, r, 1);
    };
    row(0, "Name", txtName);
    row(1, "Code", txtCode);
    row(2, "Address", txtAdd1);
    // The second address line has no caption of its own; it takes row 3, so the phone goes on at
    // row 4.
    boxes->addWidget(txtAdd2, 3, 1);
    row(4, "Phone", txtPhone);
    row(5, "Mobile", txtMobile);
    row(6, "Target", txtTarget);
    row(7, "Commission(%)", txtcommission);

    cmdnew = NamedButton(this, "&New", "cmdnew");
    cmdEdit = NamedButton(this, "&Edit", "cmdEdit");
    cmdSave = NamedButton(this, "&Save", "cmdSave");
    cmdDelete = NamedButton(this, "&Delete", "cmdDelete");
    cmdRefresh = NamedButton(this, "&Refresh", "cmdRefresh");
    cmdCard = NamedButton(this, "PrintCard", "cmdCard");
    cmdExit = NamedButton(this, "E&xit", "cmdExit");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdnew, cmdEdit, cmdSave, cmdDelete, cmdRefresh, cmdCard, cmdExit})
        buttons->addWidget(b);

    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setAllColumnsShowFocus(true);
    LV1->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Address"),
                          QStringLiteral("Address1"), QStringLiteral("Phone"),
                          QStringLiteral("Mobile"), QStringLiteral("Traget"),
                          QStringLiteral("BarCode")});
    LV1->setSortingEnabled(true);
    // Column -1 takes the sorting off every column: the rows stand in the order LoadSalesmen gives
    // them until a heading is clicked.
    LV1->sortByColumn(-1, Qt::AscendingOrder);

    auto* v = new QVBoxLayout(this);
    v->addLayout(boxes);
    v->addLayout(buttons);
    v->addWidget(LV1, 1);
    cmdSave->setEnabled(false);

    const QList<QWidget*> order{txtName,    txtCode,       txtAdd1, txtAdd2, txtPhone, txtMobile,
                                txtTarget,  txtcommission, cmdnew,  cmdEdit, cmdSave,  cmdDelete,
                                cmdRefresh, cmdCard,       cmdExit, LV1};
    // Links each widget to its successor, so the focus follows this list and not the order in
    // which the controls were created.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    // Created after the boxes because watch() is handed their pointers. A box added to the form
    // must be listed here too, or typing in it goes unnoticed by Escape and by closing.
    watch_ = new EntryWatch(this, QStringLiteral("Do you want to Cancel This Entry  ?"), kAppTitle,
                            Icon::Information);
    watch_->watch(
        {txtName, txtCode, txtAdd1, txtAdd2, txtPhone, txtMobile, txtTarget, txtcommission});
}

void frmSaleMan::ClearBoxes() {
    // The casts give every element the type QLineEdit*; without them the braced list has no single
    // type and the loop does not compile.
    for (QLineEdit* b :
         {txtName, txtCode, txtAdd1, txtAdd2, txtPhone, txtMobile,
          static_cast<QLineEdit*>(txtTarget), static_cast<QLineEdit*>(txtcommission)})
        b->clear();
    loadedId_ = 0;
    // Forgotten with the entry, so that the same existing code typed in the next entry is pointed
    // out again.
    codeChecked_.clear();
    // Reset after the clearing, so that emptying the boxes is not left standing as something
    // typed.
    if (watch_) watch_->reset();
    // A card barcode proposed for an entry that was given up must not go to
    // the next salesman saved.
    pendingBarCode_.clear();
}

void frmSaleMan::FillList() {
    LV1->clear();
    QList<SalesmanEntry> all;
    try {
        all = LoadSalesmen(gCompanyConn);
    } catch (const AppError& e) {
        // The list was emptied before the read, so after a failure it shows no rows rather than
        // old ones.
        TellError(e.text());
        return;
    }
    // Sorting is off while rows are added, since a sorted tree would reorder itself during the
    // filling. Switching it back on sorts once, by the heading the user last chose.
    const bool sorted = LV1->isSortingEnabled();
    LV1->setSortingEnabled(false);
    for (const SalesmanEntry& s : all) {
        auto* item = new QTreeWidgetItem(LV1, {s.code, s.name, s.add1, s.add2, s.phone, s.mobile,
                                               PlainNumber(s.target), s.barCode});
        // The row id travels with the item, unseen; Edit and Delete find the salesman by it,
        // whatever the sorting has done to the row's position.
        item->setData(0, Qt::UserRole, s.id);
    }
    LV1->setSortingEnabled(sorted);
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
}

// Column 0 holds the code; with no current row the result is an empty string.
QString frmSaleMan::selectedCode() const {
    const QTreeWidgetItem* item = LV1->currentItem();
    return item ? item->text(0) : QString();
}

// Switches the form between browsing and entry: Save is enabled exactly when New, Edit and Delete
// are not. Refresh, PrintCard and Exit are left as they are, so an open entry can still be given
// up.
void frmSaleMan::setEditing(bool editing) {
    cmdnew->setEnabled(!editing);
    cmdEdit->setEnabled(!editing);
    cmdDelete->setEnabled(!editing);
    cmdSave->setEnabled(editing);
    // The boxes open with New or Edit; an edited salesman keeps his code.
    OpenEntryBoxes({txtName, txtAdd1, txtAdd2, txtPhone, txtMobile, txtTarget, txtcommission},
                   editing);
    OpenEntryBoxes({txtCode}, editing && gEntryMode == QLatin1String("NEW"));
}

void frmSaleMan::CODEGEN() {
    // The barcode is kept apart from the box: the user may type another code over the proposal,
    // and SaveSalesman still receives the barcode proposed here.
    pendingBarCode_ = ProposeMasterCode(gCompanyConn, MasterCode::Salesman, txtName->text());
    ShowProposal(txtCode, pendingBarCode_);
}

void frmSaleMan::cmdnew_Click() {
    try {
        // The mode comes before setEditing, which opens the code box only when it reads NEW.
        gEntryMode = QStringLiteral("NEW");
        ClearBoxes();
        setEditing(true);
        txtName->setFocus();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::txtName_LostFocus() {
    // gEntryMode still says NEW after an entry was saved or given up, so the mode alone does not
    // show that an entry is open; the read-only state does.
    if (txtName->isReadOnly()) return;  // nothing typed: no entry open
    txtName->setText(txtName->text().toUpper());
    // An edited salesman keeps his code, so a changed name must not bring a new proposal.
    if (gEntryMode != QLatin1String("NEW")) return;
    try {
        CODEGEN();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Warns early about a code that is already in use. It does not block the entry; a refusal at
// saving comes from SaveSalesman.
void frmSaleMan::txtCode_LostFocus(QWidget* goingTo) {
    if (gEntryMode != QLatin1String("NEW") || txtCode->isReadOnly()) return;
    // Not when the user is leaving or giving up the entry; once per change of the box.
    if (goingTo == cmdExit || goingTo == cmdRefresh) return;
    const QString code = txtCode->text().trimmed();
    if (code.isEmpty() || code == codeChecked_) return;
    // Noted before the lookup. With A1 existing, leaving the box twice tells it once; typing A2,
    // leaving, and then returning to A1 tells it again.
    codeChecked_ = code;
    try {
        if (FindSalesman(gCompanyConn, code)) {
            prompts().tell(kAppTitle, kSmanCodeExists);
            // The focus is still moving while this runs. The zero timer sets it back once control
            // returns to the event loop, so the move under way does not override it.
            QTimer::singleShot(0, txtCode, qOverload<>(&QWidget::setFocus));
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Fills the boxes from the current list row and marks that row as loaded. Without a current row,
// or when the salesman is no longer found, it returns with boxes and loadedId_ untouched.
void frmSaleMan::loadSelected() {
    const QTreeWidgetItem* item = LV1->currentItem();
    if (!item) return;
    // Read again from the database instead of from the list: the list has no commission column and
    // may be older than the stored row.
    const auto s = LoadSalesman(gCompanyConn, item->data(0, Qt::UserRole).toLongLong());
    if (!s) return;
    txtName->setText(s->name);
    txtCode->setText(s->code);
    txtAdd1->setText(s->add1);
    txtAdd2->setText(s->add2);
    txtPhone->setText(s->phone);
    txtMobile->setText(s->mobile);
    txtTarget->setNumber(s->target);
    txtcommission->setNumber(s->commission);
    loadedId_ = s->id;
    // The loaded values are the starting point, so only what is typed after this counts as a
    // change.
    watch_->reset();
}

void frmSaleMan::cmdEdit_Click() {
    try {
        gEntryMode = QStringLiteral("EDIT");
        // Cleared before loading, so loadedId_ is 0 and no earlier salesman's data remains if
        // loadSelected finds nothing.
        ClearBoxes();
        if (LV1->topLevelItemCount() > 0) {
            loadSelected();
            txtName->setFocus();
            txtName->selectAll();
        }
        setEditing(true);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::cmdSave_Click() {
    if (!CheckEntryBoxes(this)) return;
    SalesmanEntry e;
    // Id 0 stands for a new salesman; loadedId_ is used only in EDIT mode.
    e.id = gEntryMode == QLatin1String("EDIT") ? loadedId_ : 0;
    e.name = txtName->text();
    e.code = txtCode->text();
    e.add1 = txtAdd1->text();
    e.add2 = txtAdd2->text();
    e.phone = txtPhone->text();
    e.mobile = txtMobile->text();
    e.target = txtTarget->number();
    e.commission = txtcommission->number();
    try {
        // A result means the saving was refused. The message is shown, the focus goes to the box
        // concerned, and the entry stays open with everything typed, including the pending
        // barcode.
        if (const auto refusal = SaveSalesman(gCompanyConn, e, pendingBarCode_)) {
            prompts().tell(kAppTitle, refusal->message);
            switch (SalesmanField(refusal->field)) {
                case SalesmanField::Name:
                    txtName->setFocus();
                    break;
                case SalesmanField::Code:
                    txtCode->setFocus();
                    break;
                case SalesmanField::Commission:
                    txtcommission->setFocus();
                    break;
            }
            return;
        }
    } catch (const AppError& ex) {
        TellError(ex.text());
        return;
    }
    ClearBoxes();
    cmdRefresh_Click();
    // Comes after the refresh, because New is disabled during an entry and a disabled button
    // cannot take the focus.
    cmdnew->setFocus();
}

// Ends any open entry without asking, then reads the list again. Save also comes through here to
// return the form to browsing.
void frmSaleMan::cmdRefresh_Click() {
    try {
        setEditing(false);
        ClearBoxes();
        FillList();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::cmdDelete_Click() {
    try {
        if (LV1->topLevelItemCount() > 0 && LV1->currentItem()) {
            // Looked up before anything is loaded or asked, so a salesman with bill lines is
            // refused at once and the boxes stay as they were.
            const QString used = SalesmanLinesRefusal(
                gCompanyConn, LV1->currentItem()->data(0, Qt::UserRole).toLongLong());
            if (!used.isEmpty()) {
                prompts().tell(kAppTitle, used);
                return;
            }
            // The boxes are filled so that the user sees whom the question is about; it also sets
            // the loadedId_ that DeleteSalesman is given.
            loadSelected();
        }
        const QString code = txtCode->text().trimmed();
        if (code.isEmpty() || loadedId_ == 0) {
            prompts().tell(kAppTitle, kSmanNothingToDelete);
            return;
        }
        const QString question = QStringLiteral("Sales Man Code: ") + code +
                                 QStringLiteral("\nSales Man Name: ") + txtName->text() +
                                 QStringLiteral("\nAre you sure you want to Delete this Code ?");
        if (prompts().ask(kAppTitle, question) != Answer::Yes) return;
        // Exactly the row shown goes.
        switch (DeleteSalesman(gCompanyConn, loadedId_)) {
            case SalesmanDelete::HasLines:
                // A bill line written meanwhile keeps the salesman.
                prompts().tell(kAppTitle, SalesmanLinesRefusal(gCompanyConn, loadedId_));
                return;
            case SalesmanDelete::NoCode:
                prompts().tell(kAppTitle, kSmanNothingToDelete);
                return;
            case SalesmanDelete::Deleted:
                break;
        }
        // Drops loadedId_ along with the boxes, so the id of the deleted row cannot be used again.
        ClearBoxes();
        FillList();
        prompts().tell(kAppTitle, kSmanDeleted);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::cmdCard_Click() {
    if (LV1->topLevelItemCount() == 0 || !LV1->currentItem()) return;
    try {
        // The heading comes from the parameters in the main database, while the salesman and his
        // barcode are in the company database.
        const QString heading = LoadParameters(gMainConn, gInstDir).BarLebal;
        pendingBarCode_ = EnsureSalesmanCardCode(gCompanyConn, selectedCode());
        ZebraSMan(pendingBarCode_, heading, QStringLiteral("\""));
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::ZebraSMan(const QString& barCode, const QString& heading, const QString& quote) {
    // Only the first character of quote is used; an empty string falls back to the double quote,
    // as at(0) needs at least one character.
    WriteSalesmanCard(gCompanyConn, gAppFolder, barCode, heading,
                      quote.isEmpty() ? QLatin1Char('"') : quote.at(0));
}

bool frmSaleMan::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtName) txtName_LostFocus();
        // The window losing the focus (closing, another window) is not a move on.
        if (watched == txtCode && MovesOnInside(event))
            txtCode_LostFocus(QApplication::focusWidget());
    }
    // The event is passed on in every case; the boxes still need it for their own focus handling.
    return QWidget::eventFilter(watched, event);
}

void frmSaleMan::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Something typed: asked, and Yes gives it up; nothing typed: the form closes.
        if (!watch_->dirty()) {
            close();
        } else if (watch_->mayDiscard()) {
            ClearBoxes();
            setEditing(false);
            cmdnew->setFocus();
        }
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmSaleMan::closeEvent(QCloseEvent* event) {
    // Every way of closing passes here, the Exit button and Escape included, so the question about
    // typed data is asked in one place.
    if (!watch_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}
