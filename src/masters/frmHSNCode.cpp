/*
 * Keeps the list of HSN codes and lets the user add, change and delete them. The form is in mode
 * "NEW" or "EDIT": cmdEdit_Click loads the selected row and remembers its id, and cmdyes_Click
 * uses mode and id to save a new row or the loaded one. After a save the list is read again, the
 * boxes are cleared and the mode returns to "NEW". An EntryWatch knows whether the boxes hold
 * unsaved typing and is asked before New, Edit or closing would lose it, so it is reset whenever
 * the boxes are loaded or cleared.
 */
#include "masters/frmHSNCode.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/hsn_codes.h"
#include "masters/master_entry_ui.h"
#include "masters/tax_types.h"
#include "ui/enter_as_tab_ui.h"

frmHSNCode::frmHSNCode(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmHSNCode"));
    setWindowTitle(QStringLiteral("HSN Code"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    connect(cmdnew, &QPushButton::clicked, this, &frmHSNCode::cmdnew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmHSNCode::cmdEdit_Click);
    connect(cmdyes, &QPushButton::clicked, this, &frmHSNCode::cmdyes_Click);
    connect(cmdRemove, &QPushButton::clicked, this, &frmHSNCode::cmdRemove_Click);
    connect(cmdno, &QPushButton::clicked, this, &QWidget::close);
    // Comes last because it needs the controls and the EntryWatch that layoutControls creates.
    load();
}

void frmHSNCode::layoutControls() {
    txtCode = NamedEdit(this, "txtCode");
    TxtName = NamedEdit(this, "TxtName");
    txtUnit = NamedEdit(this, "txtUnit");
    LimitToColumn(txtUnit, {{"HSN", "UNIT"}});
    chkmultitax = new QCheckBox(QStringLiteral("apply GST tax slap on this HSN Code"), this);
    chkmultitax->setObjectName(QStringLiteral("chkmultitax"));
    txtOnValue = new NumberBox(this, "txtOnValue");
    txtStax1 = NamedCombo(this, "txtStax1", true);
    txtSTax2 = NamedCombo(this, "txtSTax2", true);
    for (QComboBox* c : {txtStax1, txtSTax2}) {
        LimitToColumn(c->lineEdit(), {{"HSN", "STAX1"}});
        // Room for a whole tax code, however short the codes in the list.
        c->setMinimumContentsLength(ColumnWidth({{"Tax", "TaxCode"}}));
    }

    auto* boxes = new QFormLayout;
    boxes->addRow(QStringLiteral("HSN Code"), txtCode);
    boxes->addRow(QStringLiteral("Short Name"), TxtName);
    boxes->addRow(QStringLiteral("UQC"), txtUnit);
    boxes->addRow(chkmultitax);
    auto* slab = new QGridLayout;
    slab->addWidget(new QLabel(QStringLiteral("Price slap"), this), 0, 1);
    slab->addWidget(new QLabel(QStringLiteral("Less (<)"), this), 1, 0);
    // One price limit spans both rows and serves both rates. With 1000 in it, a price of 999
    // belongs to the "<" row with txtStax1 and a price of 1000 to the ">=" row with txtSTax2.
    slab->addWidget(txtOnValue, 1, 1, 2, 1);
    slab->addWidget(new QLabel(QStringLiteral("GST(%)"), this), 1, 2);
    slab->addWidget(txtStax1, 1, 3);
    slab->addWidget(new QLabel(QStringLiteral("(>=)"), this), 2, 0);
    slab->addWidget(new QLabel(QStringLiteral("GST(%)"), this), 2, 2);
    slab->addWidget(txtSTax2, 2, 3);

    cmdnew = NamedButton(this, "&New", "cmdnew");
    cmdEdit = NamedButton(this, "&Edit", "cmdEdit");
    cmdyes = NamedButton(this, "&Save", "cmdyes");
    cmdRemove = NamedButton(this, "&Delete", "cmdRemove");
    cmdno = NamedButton(this, "&Close", "cmdno");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdnew, cmdEdit, cmdyes, cmdRemove, cmdno}) buttons->addWidget(b);

    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    LV1 = new QTreeWidget(Frame2);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setHeaderLabels({QStringLiteral("HSN Code"), QStringLiteral("Short Name"),
                          QStringLiteral("Unit"), QStringLiteral("GST Slap Active"),
                          QStringLiteral("Taxable value"), QStringLiteral("GST Slap-I"),
                          QStringLiteral("GST Slap-II")});
    LV1->setColumnWidth(0, 2000 / kTwipsPerPixel);
    LV1->setColumnWidth(1, 5500 / kTwipsPerPixel);
    LV1->setSortingEnabled(true);
    // Column -1 means no sort column, so rows keep the order in which they are added until the
    // user clicks a heading.
    LV1->sortByColumn(-1, Qt::AscendingOrder);
    lblRecord = new QLabel(QStringLiteral("Total Records :"), Frame2);
    lblRecord->setObjectName(QStringLiteral("lblRecord"));
    lblCounts = new QLabel(QStringLiteral("0"), Frame2);
    lblCounts->setObjectName(QStringLiteral("lblCounts"));
    auto* count = new QHBoxLayout;
    count->addStretch(1);
    count->addWidget(lblRecord);
    count->addWidget(lblCounts);
    auto* fv = new QVBoxLayout(Frame2);
    fv->addWidget(LV1, 1);
    fv->addLayout(count);

    auto* v = new QVBoxLayout(this);
    v->addLayout(boxes);
    v->addLayout(slab);
    v->addLayout(buttons);
    v->addWidget(Frame2, 1);

    const QList<QWidget*> order{txtCode,   TxtName,  txtUnit, chkmultitax, txtOnValue,
                                txtStax1,  txtSTax2, cmdnew,  cmdEdit,     cmdyes,
                                cmdRemove, cmdno,    LV1};
    // Links each control to the next; the bound i + 1 keeps the last pair inside the list.
    for (int i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);

    watch_ = new EntryWatch(this);
    // Covers exactly the boxes that cmdyes_Click saves. A box added to the form belongs here too,
    // or its changes would be lost without a question.
    watch_->watch({txtCode, TxtName, txtUnit, chkmultitax, txtOnValue, txtStax1, txtSTax2});
}

void frmHSNCode::load() {
    ClearHsnBoxes();
    RefreshHsnList();
    SetFormStyle(this);
    // Set after SetFormStyle, so the small font of the counter is applied last.
    for (QLabel* l : {lblRecord, lblCounts}) l->setStyleSheet(QStringLiteral("font-size: 7pt;"));
    ShowCharacters(TxtName, kNameBoxChars);
    FitHeadings(LV1);
    move(10 / kTwipsPerPixel, 10 / kTwipsPerPixel);
    setMode(QStringLiteral("NEW"));
    try {
        const QStringList codes = SaleTaxCodes(gCompanyConn);
        // Without sale types the slab boxes keep what they offer.
        if (!codes.isEmpty()) {
            for (QComboBox* c : {txtStax1, txtSTax2}) {
                c->clear();
                // Filling an emptied combo selects its first entry. The setEditText that follows
                // takes that text away, so no tax code is chosen for the user.
                c->addItems(codes);
                c->setEditText(QString());
            }
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
    txtCode->setFocus();
}

void frmHSNCode::setMode(const QString& mode) {
    mode_ = mode;
    // Only "NEW" touches the id. In mode "EDIT" the caller has to set loadedId_ itself, as
    // cmdEdit_Click does.
    if (mode == QLatin1String("NEW")) loadedId_ = 0;
    // The code of a row being edited stays: items carry it.
    OpenEntryBoxes({txtCode}, mode == QLatin1String("NEW"));
}

// Counts in the database rather than in the list, so the number does not depend on the list having
// loaded.
void frmHSNCode::ShowHsnCount() {
    try {
        lblCounts->setText(QString::number(HsnCount(gCompanyConn)));
    } catch (const AppError& e) {
        lblCounts->setText(QStringLiteral("0"));
        TellError(e.text());
    }
}

void frmHSNCode::RefreshHsnList() {
    // Emptied before the query, so a failed read leaves an empty list and not outdated rows.
    LV1->clear();
    try {
        FillListRows(LV1, HsnRows(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    ShowHsnCount();
}

// Empties the three text boxes and leaves the GST rule boxes as they stand. The reset has to
// follow the clearing, so that the emptied boxes count as unchanged.
void frmHSNCode::ClearHsnBoxes() {
    for (QLineEdit* b : {TxtName, txtCode, txtUnit}) b->clear();
    watch_->reset();
    ShowHsnCount();
}

void frmHSNCode::cmdnew_Click() {
    // When the user keeps the typing, boxes and mode stay as they are.
    if (!watch_->mayDiscard()) return;
    ClearHsnBoxes();
    setMode(QStringLiteral("NEW"));
    txtCode->setFocus();
}

// Without a selected row this only moves the cursor to the name; boxes and mode do not change. The
// same holds when the row can no longer be found.
void frmHSNCode::cmdEdit_Click() {
    if (LV1->topLevelItemCount() > 0 && LV1->currentItem()) {
        if (!watch_->mayDiscard()) return;
        try {
            if (const auto h = LoadHsn(gCompanyConn, CurrentRowId(LV1))) {
                TxtName->setText(h->shortName);
                txtCode->setText(h->code);
                txtUnit->setText(h->unit);
                chkmultitax->setChecked(h->multiTax);
                txtOnValue->setNumber(h->onValue);
                txtStax1->setEditText(h->stax1);
                txtSTax2->setEditText(h->stax2);
                // Reset after the last box is filled, so the loaded values do not count as typing.
                watch_->reset();
                setMode(QStringLiteral("EDIT"));
                loadedId_ = h->id;
            }
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    TxtName->setFocus();
}

// Checks the boxes, builds the entry and saves it. A refusal or an error leaves the boxes and the
// mode untouched, so the user can correct and save again.
void frmHSNCode::cmdyes_Click() {
    if (!CheckEntryBoxes(this)) return;
    HsnEntry e;
    // Id 0 stands for a new row; only mode "EDIT" passes the id of a stored one.
    e.id = mode_ == QLatin1String("EDIT") ? loadedId_ : 0;
    e.code = txtCode->text();
    e.shortName = TxtName->text();
    e.unit = txtUnit->text();
    e.multiTax = chkmultitax->isChecked();
    e.onValue = txtOnValue->number();
    e.stax1 = txtStax1->currentText();
    e.stax2 = txtSTax2->currentText();
    try {
        // SaveHsn returns a value only when it refuses. The cursor then goes to the name if that
        // field was refused, and to the code for any other field.
        if (const auto refusal = SaveHsn(gCompanyConn, e)) {
            prompts().tell(kAppTitle, refusal->message);
            (HsnField(refusal->field) == HsnField::Name ? TxtName : txtCode)->setFocus();
            return;
        }
    } catch (const AppError& ex) {
        TellError(ex.text());
        return;
    }
    RefreshHsnList();
    ClearHsnBoxes();
    setMode(QStringLiteral("NEW"));
    txtCode->setFocus();
}

// Works on the selected row of the list, not on what the boxes hold, and names it in the question
// by its short name in column 1.
void frmHSNCode::cmdRemove_Click() {
    QTreeWidgetItem* item = LV1->currentItem();
    if (LV1->topLevelItemCount() == 0 || !item) return;
    const qint64 id = CurrentRowId(LV1);
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to Delete ?\n") + item->text(1)) ==
        Answer::Yes) {
        try {
            // Exactly the row selected goes; a code items carry stays.
            if (const auto refusal = DeleteHsn(gCompanyConn, id)) {
                prompts().tell(kAppTitle, *refusal);
            } else {
                // The deleted row may be the one loaded for editing, so the form returns to "NEW"
                // and drops its id.
                ClearHsnBoxes();
                setMode(QStringLiteral("NEW"));
            }
        } catch (const AppError& e) {
            TellError(e.text());
        }
    }
    // Runs after "No", a refusal or an error as well, so the list shows the stored rows in each
    // case.
    RefreshHsnList();
}

void frmHSNCode::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();  // asks first when something typed would be lost
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmHSNCode::closeEvent(QCloseEvent* event) {
    // When the user wants to stay, the base class is not called and the window remains open.
    if (!watch_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}
