/*
 * One form enters both customers and prospects: applyMode turns gFormMode into kind_, which
 * narrows the list and goes along with each save. The mobile number ties the parts together, since
 * leaving its box loads the stored customer and the family grid is read and saved under it. Two
 * watchers track unsaved typing, entry_ for the main boxes and family_ for the family frame. Code
 * that fills or clears the main boxes resets entry_ afterwards, because New, Escape and closing
 * the window consult the watchers before anything typed is dropped.
 */
#include "masters/frmCustomerMaster.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "db/app_error.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "masters/customer_forms_ui.h"
#include "masters/master_entry_ui.h"
#include "masters/stored_dates_ui.h"
#include "db/app_context.h"
#include "ui/enter_as_tab_ui.h"

namespace {

// Shown in an editable box and saved as its current text, so a stored type outside this list can
// still be displayed and kept.
const QStringList kRegistrationTypes = {QStringLiteral("Regular"), QStringLiteral("Composition"),
                                        QStringLiteral("Consumer"), QStringLiteral("Unregistered"),
                                        QStringLiteral("Unknown")};
const QStringList kRelations = {
    QStringLiteral("Husband"),  QStringLiteral("Wife"),    QStringLiteral("Son"),
    QStringLiteral("Daughter"), QStringLiteral("Brother"), QStringLiteral("Sister"),
    QStringLiteral("Mother"),   QStringLiteral("Father"),  QStringLiteral("Other")};

}  // namespace

// Order matters here: the controls are built first, the common style goes on before the title's
// own look, and the list and lead sources are loaded last because they need the finished boxes.
// The window deletes itself on close, so create it with new.
frmCustomerMaster::frmCustomerMaster(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCustomerMaster"));
    setWindowTitle(QStringLiteral("Customer Details entry "));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    // The title band keeps its own colour and font over the common look.
    Picture2->setStyleSheet(QStringLiteral("background-color: rgb(255, 192, 128);"));
    QFont title = Label40->font();
    title.setBold(true);
    title.setPointSize(14);
    Label40->setFont(title);
    ShowCharacters(txtCustomerName, kNameBoxChars);
    ShowCharacters(txtfmlyName, kNameBoxChars);

    connect(Command3, &QPushButton::clicked, this, &frmCustomerMaster::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &frmCustomerMaster::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmCustomerMaster::Command2_Click);
    connect(cmdExport, &QPushButton::clicked, this, &frmCustomerMaster::cmdExport_Click);
    connect(cmdfamily, &QPushButton::clicked, this, &frmCustomerMaster::cmdfamily_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmCustomerMaster::cmdUpdate_Click);
    connect(Command4, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdClearDates, &QPushButton::clicked, this, [this] {
        // Touches the watcher only if a date was there to lose, so pressing the button on empty
        // boxes does not mark the entry as changed.
        if (!txtDOB->isEmpty() || !txtDOA->isEmpty()) entry_->touch();
        txtDOB->clear();
        txtDOA->clear();
    });
    // Each change to the filter text runs the list query again.
    connect(txtfilter, &QLineEdit::textChanged, this, &frmCustomerMaster::RefreshCustomerList);
    connect(FMLYGRID, &QTableWidget::cellDoubleClicked, this,
            [this](int row, int) { FMLYGRID_DblClick(row); });
    connect(Command5, &QPushButton::clicked, this, &frmCustomerMaster::Command5_Click);
    connect(cmdfmlydelete, &QPushButton::clicked, this, &frmCustomerMaster::cmdfmlydelete_Click);
    connect(Command6, &QPushButton::clicked, Framefmly, &QWidget::hide);

    entry_ = new EntryWatch(this);
    // A new entry box must be added to this list as well, or typing in it goes unnoticed and can
    // be dropped without a question.
    entry_->watch({txtMobile, txtEmail, txtCustomerName, txtAdd1, txtAdd2, txtAdd3, txtArea,
                   txtGSTNo, txtCity, txtCDisc, txtOpPoint, txtDOB, txtDOA, txtLeadby,
                   txtRegistationtype, OpHot, OpWorm, OpCold});
    family_ = new EntryWatch(this);
    family_->watch({txtfmlyName, txtfmlyDOB, txtfmlyEmail, txtFmlyMobile, txtfmlyRelation,
                    txtFmlyAddress});
    applyMode();
    FillLeadSources();
}

void frmCustomerMaster::layoutControls() {
    // Filling an empty combo box selects its first item, so the index is set back to -1 and no
    // value is chosen on the user's behalf.
    auto combo = [this](const char* name, QWidget* parent, const QStringList& items) {
        auto* c = NamedCombo(parent, name, true, this);
        c->addItems(items);
        c->setCurrentIndex(-1);
        return c;
    };

    Picture2 = new QFrame(this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Label40 = new QLabel(Picture2);
    Label40->setObjectName(QStringLiteral("Label40"));
    Label40->setAlignment(Qt::AlignCenter);
    (new QHBoxLayout(Picture2))->addWidget(Label40);

    // Holds the main entry boxes apart from the family ones, so that CheckEntryBoxes(Pt1) in
    // cmdUpdate_Click is not given the family frame to check.
    Pt1 = new QWidget(this);
    Pt1->setObjectName(QStringLiteral("Pt1"));
    txtMobile = NamedEdit(Pt1, "txtMobile", this);
    txtEmail = NamedEdit(Pt1, "txtEmail", this);
    txtCustomerName = NamedEdit(Pt1, "txtCustomerName", this);
    txtAdd1 = NamedEdit(Pt1, "txtAdd1", this);
    txtAdd2 = NamedEdit(Pt1, "txtAdd2", this);
    txtAdd3 = NamedEdit(Pt1, "txtAdd3", this);
    txtArea = NamedEdit(Pt1, "txtArea", this);
    txtGSTNo = NamedEdit(Pt1, "txtGSTNo", this);
    txtCity = NamedEdit(Pt1, "txtCity", this);
    txtCDisc = new NumberBox(Pt1, "txtCDisc", NumberKind(), this);
    txtOpPoint = new NumberBox(Pt1, "txtOpPoint", NumberKind(), this);
    // Nobody is born or married in the future.
    txtDOB = new DateBox(Pt1, "txtDOB", kCustDobCaption, true, this);
    txtDOA = new DateBox(Pt1, "txtDOA", kCustDoaCaption, true, this);
    cmdClearDates = NamedButton(Pt1, "Clear DOB/DOM", "cmdClearDates");
    // Out of the Enter walk: Enter on it would empty the dates just typed.
    cmdClearDates->setFocusPolicy(Qt::NoFocus);
    txtLeadby = combo("txtLeadby", Pt1, {});
    txtRegistationtype = combo("txtRegistationtype", Pt1, kRegistrationTypes);
    // The three buttons share this parent, and Qt makes radio buttons with the same parent exclude
    // one another.
    FrameProspect = new QGroupBox(QStringLiteral("Prospect Type"), Pt1);
    FrameProspect->setObjectName(QStringLiteral("FrameProspect"));
    OpHot = new QRadioButton(QStringLiteral("Hot"), FrameProspect);
    OpHot->setObjectName(QStringLiteral("OpHot"));
    OpWorm = new QRadioButton(QStringLiteral("Worm"), FrameProspect);
    OpWorm->setObjectName(QStringLiteral("OpWorm"));
    OpCold = new QRadioButton(QStringLiteral("Cold"), FrameProspect);
    OpCold->setObjectName(QStringLiteral("OpCold"));
    auto* pl = new QHBoxLayout(FrameProspect);
    for (QRadioButton* r : {OpHot, OpWorm, OpCold}) pl->addWidget(r);

    auto* left = new QFormLayout;
    left->addRow(QStringLiteral("Mobile*"), txtMobile);
    left->addRow(QStringLiteral("Email*"), txtEmail);
    left->addRow(QStringLiteral("Customer*"), txtCustomerName);
    left->addRow(QStringLiteral("Address"), txtAdd1);
    left->addRow(QString(), txtAdd2);
    left->addRow(QStringLiteral("Land Mark:"), txtAdd3);
    left->addRow(QStringLiteral("Area:"), txtArea);
    left->addRow(QStringLiteral("GSTIN No."), txtGSTNo);

    auto* right = new QFormLayout;
    right->addRow(QStringLiteral("City"), txtCity);
    right->addRow(QStringLiteral("Discount%"), txtCDisc);
    right->addRow(QStringLiteral("Opening  points:"), txtOpPoint);
    right->addRow(QStringLiteral("Date of birth:"), txtDOB);
    right->addRow(QStringLiteral("Date of marriage:"), txtDOA);
    right->addRow(cmdClearDates);
    right->addRow(QStringLiteral("Lead source:"), txtLeadby);
    right->addRow(QStringLiteral("Registration type*"), txtRegistationtype);
    right->addRow(FrameProspect);

    Command3 = NamedButton(Pt1, "&New", "Command3");
    Command1 = NamedButton(Pt1, "Edit", "Command1");
    Command2 = NamedButton(Pt1, "Delete", "Command2");
    cmdExport = NamedButton(Pt1, "Export", "cmdExport");
    cmdfamily = NamedButton(Pt1, "Family", "cmdfamily");
    cmdUpdate = NamedButton(Pt1, "&Save", "cmdUpdate");
    Command4 = NamedButton(Pt1, "Close", "Command4");
    // Left out of both watch lists, so typing a filter does not count as an unsaved entry.
    txtfilter = new QLineEdit(Pt1);
    txtfilter->setObjectName(QStringLiteral("txtfilter"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command3, Command1, Command2, cmdExport, cmdfamily, cmdUpdate, Command4})
        buttons->addWidget(b);
    buttons->addWidget(new QLabel(QStringLiteral("Filter:"), Pt1));
    buttons->addWidget(txtfilter, 1);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    auto* pt = new QVBoxLayout(Pt1);
    pt->setContentsMargins(0, 0, 0, 0);
    pt->addLayout(columns);
    pt->addLayout(buttons);

    Framefmly = new QGroupBox(QStringLiteral("Family details"), this);
    Framefmly->setObjectName(QStringLiteral("Framefmly"));
    txtfmlyName = NamedEdit(Framefmly, "txtfmlyName", this);
    txtfmlyDOB = new DateBox(Framefmly, "txtfmlyDOB", kCustDobCaption, true, this);
    txtfmlyEmail = NamedEdit(Framefmly, "txtfmlyEmail", this);
    txtFmlyMobile = NamedEdit(Framefmly, "txtFmlyMobile", this);
    txtfmlyRelation = combo("txtfmlyRelation", Framefmly, kRelations);
    txtFmlyAddress = NamedEdit(Framefmly, "txtFmlyAddress", this);
    // Hidden holder for the id of the family member being edited; 0 means none has been picked
    // from the grid.
    txtFmlyId = new QLabel(QStringLiteral("0"), Framefmly);
    txtFmlyId->setObjectName(QStringLiteral("txtFmlyId"));
    txtFmlyId->hide();
    FMLYGRID = new QTableWidget(Framefmly);
    FMLYGRID->setObjectName(QStringLiteral("FMLYGRID"));
    // The grid is for picking only: changes are made in the boxes beside it and saved from there.
    FMLYGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FMLYGRID->setSelectionBehavior(QAbstractItemView::SelectRows);
    FMLYGRID->setSelectionMode(QAbstractItemView::SingleSelection);
    FMLYGRID->verticalHeader()->hide();
    cmdfmlydelete = NamedButton(Framefmly, "Delete", "cmdfmlydelete");
    Command5 = NamedButton(Framefmly, "&Save", "Command5");
    Command6 = NamedButton(Framefmly, "Cancel", "Command6");
    auto* fl = new QFormLayout;
    fl->addRow(QStringLiteral("Name :"), txtfmlyName);
    fl->addRow(QStringLiteral("Date of birth:"), txtfmlyDOB);
    fl->addRow(QStringLiteral("Email :"), txtfmlyEmail);
    fl->addRow(QStringLiteral("Mobile:"), txtFmlyMobile);
    fl->addRow(QStringLiteral("Relation:"), txtfmlyRelation);
    fl->addRow(QStringLiteral("Address:"), txtFmlyAddress);
    auto* fb = new QHBoxLayout;
    for (QPushButton* b : {cmdfmlydelete, Command5, Command6}) fb->addWidget(b);
    fl->addRow(fb);
    auto* fh = new QHBoxLayout(Framefmly);
    fh->addLayout(fl);
    fh->addWidget(FMLYGRID, 1);
    // Starts hidden; cmdfamily_Click shows it once a mobile has been accepted.
    Framefmly->hide();

    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setSortingEnabled(true);
    // Must follow setSortingEnabled, which sorts at once; column -1 restores the loaded order
    // until a heading is clicked.
    LV1->sortByColumn(-1, Qt::AscendingOrder);
    LV1->setHeaderLabels(CustomerListHeadings(true));

    auto* v = new QVBoxLayout(this);
    v->addWidget(Picture2);
    v->addWidget(Pt1);
    v->addWidget(Framefmly);
    v->addWidget(LV1, 1);
}

// Looks at the mobile and the name only, and not at the watchers. A name of blanks does not count,
// but the mobile is tested untrimmed, so a single space in it does.
bool frmCustomerMaster::hasUnsavedEntry() const {
    return !txtMobile->text().isEmpty() || !txtCustomerName->text().trimmed().isEmpty();
}

// Reads gFormMode at the moment of the call, so after changing the mode call it again to bring the
// title, the prospect frame and the list into line.
void frmCustomerMaster::applyMode() {
    kind_ = CustomerKindForMode(gFormMode);
    const bool customers = kind_ == CustomerKind::Customer;
    FrameProspect->setVisible(!customers);
    Label40->setText(customers ? QStringLiteral("CUSTOMER ENTRY")
                               : QStringLiteral("PROSPECT ENTRY"));
    RefreshCustomerList();
}

// Lists only records of the current kind. On failure the list is emptied, so that Edit and Delete
// cannot act on rows of an earlier filter.
void frmCustomerMaster::RefreshCustomerList() {
    try {
        ShowCustomerList(LV1, ListCustomers(gCompanyConn, kind_, txtfilter->text()), true, false);
    } catch (const AppError& e) {
        LV1->clear();
        TellError(e.text());
    }
}

void frmCustomerMaster::FillLeadSources() {
    // Clearing the combo also empties its text, and adding items then selects the first one. The
    // typed text is therefore kept here and put back at the end, after a failure too; an empty box
    // stays empty instead of showing the first source.
    const QString typed = txtLeadby->currentText();
    txtLeadby->clear();
    try {
        txtLeadby->addItems(LeadSources(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    txtLeadby->setEditText(typed);
}

// Clears all three buttons first, so an empty or unknown type ends with none chosen.
void frmCustomerMaster::setProspectType(const QString& type) {
    for (QRadioButton* r : {OpHot, OpWorm, OpCold}) {
        // Exclusive buttons cannot all be cleared while exclusive.
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
    // Blanks and case are ignored: " hot " becomes "HOT" and checks OpHot.
    const QString t = type.trimmed().toUpper();
    if (t == QLatin1String("HOT"))
        OpHot->setChecked(true);
    else if (t == QLatin1String("WORM"))
        OpWorm->setChecked(true);
    else if (t == QLatin1String("COLD"))
        OpCold->setChecked(true);
}

// Gives back the same words setProspectType understands, or an empty string when no button is
// checked. The buttons are read even while their frame is hidden for customers, so a type loaded
// with the record is saved with it again.
QString frmCustomerMaster::prospectType() const {
    if (OpHot->isChecked()) return QStringLiteral("HOT");
    if (OpWorm->isChecked()) return QStringLiteral("WORM");
    if (OpCold->isChecked()) return QStringLiteral("COLD");
    return {};
}

// Replaces the contents of every main entry box with the stored record, including boxes whose
// stored value is empty.
void frmCustomerMaster::showEntry(const CustomerEntry& e) {
    txtCustomerName->setText(e.name);
    txtMobile->setText(e.mobile);
    txtEmail->setText(e.email);
    txtAdd1->setText(e.add1);
    txtAdd2->setText(e.add2);
    txtAdd3->setText(e.add3);
    txtArea->setText(e.area);
    txtCity->setText(e.city);
    txtCDisc->setText(PlainNumber(e.disc));
    txtOpPoint->setText(PlainNumber(e.opPoint));
    ShowStoredDate(txtDOB, e.dob);
    ShowStoredDate(txtDOA, e.doa);
    txtGSTNo->setText(e.gstNo);
    txtRegistationtype->setEditText(e.regType);
    // Lead source and prospect type are shown too, so that saving the row
    // again keeps them instead of writing whatever the boxes last held.
    txtLeadby->setEditText(e.leadBy);
    setProspectType(e.prospectType);
    // Must come after the last box is filled, so that a freshly loaded record counts as unchanged.
    entry_->reset();
}

// Returns false both when the mobile is not stored and when loading fails; in either case the
// boxes are left as they were.
bool frmCustomerMaster::ShowCustomer(const QString& mobile) {
    try {
        if (const auto e = LoadCustomer(gCompanyConn, mobile)) {
            showEntry(*e);
            return true;
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
    return false;
}

// Puts the number into its stored form, if it has one, and then looks it up. A known mobile fills
// the form for editing; an unknown one leaves the other boxes alone, so a new customer can be
// typed in.
void frmCustomerMaster::txtMobile_LostFocus() {
    // The number shows as it is stored and looked up.
    if (const auto key = CustomerMobileKey(txtMobile->text()); key && *key != txtMobile->text())
        txtMobile->setText(*key);
    ShowCustomer(txtMobile->text());
}

// Leaves the lead source, registration type and prospect type as they are; Command3_Click empties
// those itself. It does not reset entry_ either, so callers do that afterwards.
void frmCustomerMaster::clearEntryBoxes() {
    for (QLineEdit* b : std::initializer_list<QLineEdit*>{
             txtMobile, txtCustomerName, txtEmail, txtAdd1, txtAdd2, txtAdd3, txtArea, txtCity,
             txtCDisc, txtGSTNo, txtOpPoint, txtDOB, txtDOA})
        b->clear();
}

void frmCustomerMaster::clearFamilyBoxes() {
    for (QLineEdit* b : std::initializer_list<QLineEdit*>{txtfmlyDOB, txtfmlyName, txtFmlyMobile,
                                                          txtfmlyEmail, txtFmlyAddress})
        b->clear();
    // Without this the next member typed in would be saved with the id of the one edited before.
    txtFmlyId->setText(QStringLiteral("0"));
    family_->reset();
}

void frmCustomerMaster::Command3_Click() {
    // A new entry starts empty, so nothing of the customer shown before is
    // saved under the next mobile; what was typed is not dropped unasked.
    if (!entry_->mayDiscard()) {
        txtMobile->setFocus();
        return;
    }
    clearEntryBoxes();
    txtLeadby->setEditText(QString());
    txtRegistationtype->setEditText(QString());
    setProspectType(QString());
    // Comes after all the clearing, so the empty form starts as unchanged.
    entry_->reset();
    txtMobile->setFocus();
}

// Loads the selected row by the mobile in column 0, the same way as leaving the mobile box does.
// With no row selected nothing happens.
void frmCustomerMaster::Command1_Click() {
    QTreeWidgetItem* item = LV1->currentItem();
    if (LV1->topLevelItemCount() == 0 || !item) return;
    ShowCustomer(item->text(0));
}

// The main entry goes first when both are changed. When neither is, family_ is returned, so a
// caller must still test dirty() on the result.
EntryWatch* frmCustomerMaster::pendingEntry() const {
    return entry_->dirty() ? entry_ : family_;
}

// Escape works in two steps: with unsaved typing it asks, then empties the form and hides the
// family frame; with nothing unsaved it closes the window. One agreed question covers both parts,
// even if both were changed.
void frmCustomerMaster::cancelOrClose() {
    if (!pendingEntry()->dirty()) {
        close();
        return;
    }
    if (!pendingEntry()->mayDiscard()) return;
    clearEntryBoxes();
    entry_->reset();
    clearFamilyBoxes();
    Framefmly->hide();
    txtMobile->setFocus();
}

// Saves in stages, each of which can stop the rest: the boxes' own checks, then the rules for the
// whole record, then the database. The boxes are emptied only after the save has succeeded, so a
// refused or failed entry can be corrected and saved again.
void frmCustomerMaster::cmdUpdate_Click() {
    if (!CheckEntryBoxes(Pt1)) return;
    CustomerEntry e;
    e.prospectType = prospectType();
    e.mobile = txtMobile->text();
    e.email = txtEmail->text();
    e.name = txtCustomerName->text();
    e.add1 = txtAdd1->text();
    e.add2 = txtAdd2->text();
    e.add3 = txtAdd3->text();
    e.area = txtArea->text();
    e.city = txtCity->text();
    e.disc = txtCDisc->number();
    e.opPoint = txtOpPoint->number();
    e.dob = StoredDateText(txtDOB);
    e.doa = StoredDateText(txtDOA);
    e.leadBy = txtLeadby->currentText();
    e.gstNo = txtGSTNo->text();
    e.regType = txtRegistationtype->currentText();
    // An empty text means the record is accepted. The field to return to is worked out from this
    // same text, so the wording and CustomerRefusalField must stay in step.
    const QString refusal = CustomerRefusal(e);
    if (!refusal.isEmpty()) {
        prompts().tell(kAppTitle, refusal);
        // There is no default case: a new CustomerField value without a case here would show its
        // message but leave the focus where it is.
        switch (CustomerRefusalField(refusal)) {
            case CustomerField::Mobile:
                txtMobile->setFocus();
                break;
            case CustomerField::Name:
                txtCustomerName->setFocus();
                break;
            case CustomerField::Dob:
                txtDOB->setFocus();
                break;
            case CustomerField::Doa:
                txtDOA->setFocus();
                break;
            case CustomerField::GstNo:
                txtGSTNo->setFocus();
                break;
        }
        return;
    }
    try {
        // The kind comes from the form's mode and not from the loaded record.
        SaveCustomer(gCompanyConn, e, kind_);
    } catch (const AppError& ex) {
        TellError(ex.text());
        return;
    }
    clearEntryBoxes();
    entry_->reset();
    RefreshCustomerList();
    // Read again after the save, since the record just stored may carry a lead source that was not
    // in the list.
    FillLeadSources();
    // Leaves the focus on New, ready for the next entry.
    Command3->setFocus();
}

// Deletes the row selected in the list, which need not be the customer shown in the boxes.
void frmCustomerMaster::Command2_Click() {
    QTreeWidgetItem* item = LV1->currentItem();
    if (LV1->topLevelItemCount() == 0 || !item) return;
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to delete this entry ?")) !=
        Answer::Yes)
        return;
    try {
        DeleteCustomer(gCompanyConn, item->text(0));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Reloads after a failure as well, so the list matches what is stored.
    RefreshCustomerList();
}

// Exports the list as it stands, so a filter in force limits what is written.
void frmCustomerMaster::cmdExport_Click() {
    try {
        ExportListViewToExcel(LV1);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Works as a switch, showing the frame on one press and hiding it on the next. The mobile is
// checked first because the family is loaded and saved under it.
void frmCustomerMaster::cmdfamily_Click() {
    if (!FamilyMobileAccepted(txtMobile->text())) {
        prompts().tell(kAppTitle, kCustSelectMember);
        txtMobile->setFocus();
        return;
    }
    if (Framefmly->isVisible()) {
        Framefmly->hide();
        return;
    }
    Framefmly->show();
    // Filled at each opening, as the mobile may have changed since the last one.
    FillFamilyGrid();
}

// Loads the family of the mobile now in the box. The grid has one blank row after the last member,
// so three members give four rows, and it is cut to that single row before loading so that a
// failure leaves no members of another customer.
void frmCustomerMaster::FillFamilyGrid() {
    static const QStringList headings = {QStringLiteral("Id"),      QStringLiteral("Name"),
                                         QStringLiteral("DOB"),     QStringLiteral("Mobile"),
                                         QStringLiteral("Email"),   QStringLiteral("Address"),
                                         QStringLiteral("Relation")};
    // In twips, one for each heading; the id column's width has no effect because that column is
    // hidden.
    static const int widths[] = {1, 2000, 1500, 1500, 2500, 2500, 2500};
    FMLYGRID->clearContents();
    FMLYGRID->setColumnCount(7);
    FMLYGRID->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < 7; ++c) FMLYGRID->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    // Hidden from the user but still read: double-click and delete both take the member's id from
    // column 0.
    FMLYGRID->setColumnHidden(0, true);
    FMLYGRID->setRowCount(1);
    try {
        const QList<FamilyMember> family = LoadFamily(gCompanyConn, txtMobile->text());
        FMLYGRID->setRowCount(int(family.size()) + 1);
        int row = 0;
        for (const FamilyMember& m : family) {
            // The order must match the headings and the column numbers used in FMLYGRID_DblClick.
            const QStringList cells{
                QString::number(m.id), m.name, m.dob, m.mobile, m.email, m.address, m.relation};
            // The table takes ownership of each item, so nothing here has to delete them.
            for (int c = 0; c < 7; ++c) FMLYGRID->setItem(row, c, new QTableWidgetItem(cells[c]));
            ++row;
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Copies a grid row into the boxes for editing, id included, so that the next save carries that
// member's id.
void frmCustomerMaster::FMLYGRID_DblClick(int row) {
    auto cell = [this, row](int c) {
        const QTableWidgetItem* it = FMLYGRID->item(row, c);
        // Cells that were never filled have no item, as in the blank last row, so they read as
        // empty text.
        return it ? it->text() : QString();
    };
    txtFmlyId->setText(cell(0));
    txtfmlyName->setText(cell(1));
    ShowStoredDate(txtfmlyDOB, cell(2));
    txtFmlyMobile->setText(cell(3));
    txtfmlyEmail->setText(cell(4));
    txtFmlyAddress->setText(cell(5));
    txtfmlyRelation->setEditText(cell(6));
    txtfmlyName->setFocus();
}

// Saves the member under the mobile and email now in the main boxes. An id of 0 goes with a member
// typed from scratch, any other id with one picked from the grid.
void frmCustomerMaster::Command5_Click() {
    if (!txtfmlyDOB->check()) return;
    FamilyMember m;
    m.id = qint64(LeadingNumber(txtFmlyId->text()));
    m.name = txtfmlyName->text();
    m.dob = StoredDateText(txtfmlyDOB);
    m.relation = txtfmlyRelation->currentText();
    m.mobile = txtFmlyMobile->text();
    m.email = txtfmlyEmail->text();
    m.address = txtFmlyAddress->text();
    try {
        SaveFamilyMember(gCompanyConn, txtMobile->text(), txtEmail->text(), m);
    } catch (const AppError& e) {
        TellError(e.text());
        // Returns before the boxes are cleared, so the member can be corrected and saved again.
        return;
    }
    FillFamilyGrid();
    clearFamilyBoxes();
}

// Deletes by the id in the hidden column of the current row. On the blank last row, or with no row
// selected, there is no item, so the id is 0, nothing is deleted and the grid is simply loaded
// again.
void frmCustomerMaster::cmdfmlydelete_Click() {
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to delete this entry ?")) !=
        Answer::Yes)
        return;
    const int row = FMLYGRID->currentRow();
    const QTableWidgetItem* it = row >= 0 ? FMLYGRID->item(row, 0) : nullptr;
    const qint64 id = it ? qint64(LeadingNumber(it->text())) : 0;
    try {
        if (id != 0) DeleteFamilyMember(gCompanyConn, id);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    FillFamilyGrid();
}

// Runs the mobile lookup when the focus leaves txtMobile for another place inside the form. The
// event is passed on in every case, so the box still handles its own loss of focus.
bool frmCustomerMaster::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && watched == txtMobile) {
        // A message box or another window taking the focus is no leaving of the box.
        if (MovesOnInside(event)) txtMobile_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

// Escape is dealt with first; other keys go to the Enter-as-Tab handling, and those it does not
// take go to QWidget.
void frmCustomerMaster::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        cancelOrClose();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// Asks the watcher that has changes, or family_ if neither has, and goes no further if it refuses.
// Once the close is agreed both watchers are reset, so typing already given up is not asked about
// again.
void frmCustomerMaster::closeEvent(QCloseEvent* event) {
    if (!pendingEntry()->acceptClose(event)) return;
    entry_->reset();
    family_->reset();
    QWidget::closeEvent(event);
}
