/*
 * Takes the entry of one activity: the party, the kind and subject of the contact, the handler and
 * the reminder. Construction has two stages, build for the controls and finishLoad for style,
 * lists and defaults, so that a derived screen can add controls between them. eventFilter steers
 * Enter from field to field and runs the party look-up under the mobile box, from which takeParty
 * copies the chosen row. On saving, entered gathers the controls into one record, ActivityRefusal
 * judges it, and only an accepted record is inserted before clearAfterSave empties the form.
 */
#include "crm/frmActivityEntry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QTreeWidget>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_style_ui.h"
#include "ui/keys_ui.h"
#include "ui/named_controls_ui.h"
#include "ui/tree_list_ui.h"

frmActivityEntry::frmActivityEntry(QWidget* parent)
    : frmActivityEntry(parent, QStringLiteral("Activity"), "frmActivityEntry") {
    build();
    finishLoad();
}

// Only names the window. A derived class that uses this constructor has to call build and then
// finishLoad itself.
frmActivityEntry::frmActivityEntry(QWidget* parent, const QString& caption, const char* name)
    : QWidget(parent) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
}

frmActivityEntry::Built frmActivityEntry::build() {
    auto* grid = new QGridLayout(this);
    const int headingRow = 0;
    int row = 1;

    auto* party = new QHBoxLayout;
    OpCustomer = NamedRadio(this, QStringLiteral("Customer"), "OpCustomer");
    OpProspect = NamedRadio(this, QStringLiteral("Prospect"), "OpProspect");
    OpProspect->setChecked(true);
    party->addWidget(OpCustomer);
    party->addWidget(OpProspect);
    party->addStretch();
    grid->addLayout(party, row++, 1, 1, 3);

    grid->addWidget(NamedLabel(this, QStringLiteral("Mobile :"), "lblMobile"), row, 0);
    txtMobile = NamedEdit(this, "txtMobile", this);
    txtMobile->setMaxLength(50);
    grid->addWidget(txtMobile, row++, 1, 1, 3);
    grid->addWidget(NamedLabel(this, QStringLiteral("Name :"), "lblName"), row, 0);
    txtName = NamedEdit(this, "txtName", this);
    txtName->setMaxLength(100);
    grid->addWidget(txtName, row++, 1, 1, 3);
    grid->addWidget(NamedLabel(this, QStringLiteral("Email:"), "lblEmail"), row, 0);
    txtEmail = NamedEdit(this, "txtEmail", this);
    txtEmail->setMaxLength(150);
    grid->addWidget(txtEmail, row++, 1, 1, 3);
    // Kept free for a derived screen. The rows so far are party 1, mobile 2, name 3 and email 4,
    // which makes this row 5 and puts Frame1 in row 6.
    const int productRow = row++;

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* kind = new QHBoxLayout(Frame1);
    // Radio buttons exclude each other within one parent. These two belong to Frame1 and the party
    // pair to the form, so a choice in one pair does not clear the other.
    OpTelephonic = NamedRadio(Frame1, QStringLiteral("Telephonic"), "OpTelephonic");
    Option1 = NamedRadio(Frame1, QStringLiteral("Face to Face"), "Option1");
    OpTelephonic->setChecked(true);
    kind->addWidget(OpTelephonic);
    kind->addWidget(Option1);
    kind->addStretch();
    grid->addWidget(Frame1, row++, 1, 1, 3);

    grid->addWidget(NamedLabel(this, QStringLiteral("Activity Subject:"), "lblSpec"), row, 0);
    txtActivitySecification = NamedCombo(this, "txtActivitySecification", true, this);
    grid->addWidget(txtActivitySecification, row++, 1, 1, 3);
    grid->addWidget(NamedLabel(this, QStringLiteral("Activity in details:"), "lblDetails"), row, 0);
    txtActivityindetails = NamedEdit(this, "txtActivityindetails", this);
    txtActivityindetails->setMaxLength(250);
    grid->addWidget(txtActivityindetails, row++, 1, 1, 3);
    grid->addWidget(NamedLabel(this, QStringLiteral("Assign to/Handle by:"), "lblAssign"), row, 0);
    txtAssignTo = NamedCombo(this, "txtAssignTo", true, this);
    grid->addWidget(txtAssignTo, row++, 1, 1, 3);

    // A label shows "&" as it stands; the heading "Reminder Date && time" reads so.
    lblReminderHeading = NamedLabel(this, QStringLiteral("Reminder Date & time"), "Label7");
    grid->addWidget(lblReminderHeading, row++, 0, 1, 4);
    grid->addWidget(NamedLabel(this, QStringLiteral("Date:"), "lblDate"), row, 0);
    txtCallDate = NamedDatePicker(this, "txtCallDate");
    grid->addWidget(txtCallDate, row++, 1);
    grid->addWidget(NamedLabel(this, QStringLiteral("Time:"), "lblTime"), row, 0);
    txtCallTime = NamedTimePicker(this, "txtCallTime");
    grid->addWidget(txtCallTime, row, 1);
    grid->addWidget(NamedLabel(this, QStringLiteral("Reminder Time:"), "lblReminder"), row, 2);
    txtReminderTime = NamedTimePicker(this, "txtReminderTime");
    grid->addWidget(txtReminderTime, row++, 3);
    // These controls were made without a filter object, so the filter behind the Enter order is
    // installed on them here.
    for (QWidget* w : std::initializer_list<QWidget*>{OpCustomer, OpProspect, txtCallDate,
                                                      txtCallTime, txtReminderTime})
        w->installEventFilter(this);

    LVCustomer =
        NamedList(this, "LVCustomer",
                  {QStringLiteral("Mobile"), QStringLiteral("Customer"), QStringLiteral("email"),
                   QStringLiteral("Address"), QString(), QStringLiteral("Land Mark"),
                   QStringLiteral("Area"), QStringLiteral("City")});
    const int widths[] = {1500, 2500, 2500, 2500, 2500, 2500, 1500, 1500};
    for (int c = 0; c < 8; ++c) LVCustomer->setColumnWidth(c, widths[c] / kTwipsPerPixel);
    // The look-up is in no layout and stays hidden until Enter in an empty mobile box opens it;
    // placeLookup positions it.
    LVCustomer->hide();
    LVCustomer->installEventFilter(this);
    connect(LVCustomer, &QTreeWidget::itemDoubleClicked, this, [this] { takeParty(); });
    // While the look-up is shown it follows what the box holds after each keystroke.
    connect(txtMobile, &QLineEdit::textEdited, this, [this] {
        // textEdited comes from the user's editing and not from setText, so takeParty can fill the
        // box without starting another read.
        if (LVCustomer->isVisible()) RunOrTellError([this] { LoadPartyList(); });
    });

    cmdSave = NamedButton(this, QStringLiteral("Save"), "cmdSave");
    Command2 = NamedButton(this, QStringLiteral("Cancel"), "Command2");
    // cmdSave_Click is virtual, so this one connection also runs a derived screen's own save.
    connect(cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    return {grid, headingRow, productRow};
}

void frmActivityEntry::finishLoad() {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdSave);
    buttons->addWidget(Command2);
    // The cast holds because build installed a QGridLayout on this form, so build must have run
    // before.
    auto* grid = static_cast<QGridLayout*>(layout());
    // rowCount is the first row below those in use. On the plain screen the fields end in row 12,
    // so the buttons go to row 13, and the stretch set below falls on the empty row 14 and takes
    // the spare height.
    grid->addLayout(buttons, grid->rowCount(), 0, 1, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(grid->rowCount(), 1);

    SetFormStyle(this);
    // Set after the form's style so that the heading keeps its own size.
    lblReminderHeading->setStyleSheet(QStringLiteral("font-size: 14pt;"));
    RunOrTellError([this] { LoadPartyList(); });
    // Runs apart from the party list, so a failure there still lets the subjects and handlers
    // load.
    RunOrTellError([this] {
        LoadSpecList();
        LoadHandlerList();
    });
    // The clock is read once, so the date and both times belong to the same moment even around
    // midnight.
    const QDateTime now = Now();
    txtCallDate->setDate(now.date());
    txtCallTime->setTime(now.time());
    txtReminderTime->setTime(now.time());
    resize(560, sizeHint().height());
    txtMobile->setFocus();
}

void frmActivityEntry::LoadPartyList() {
    // The same codes as in entered: 1 for a prospect, 0 for a customer.
    const int type = OpProspect->isChecked() ? 1 : 0;
    FillTreeRows(LVCustomer, ActivityParties(gCompanyConn, type, txtMobile->text()));
}

void frmActivityEntry::LoadSpecList() {
    SetChoices(txtActivitySecification, ActivitySubjects(gCompanyConn));
}

void frmActivityEntry::LoadHandlerList() {
    SetChoices(txtAssignTo, ActivityHandlers(gCompanyConn));
}

void frmActivityEntry::placeLookup() {
    // Asks for at least 600 in width and eight times the box's height: a box 24 high gives 192.
    ShowListUnder(LVCustomer, txtMobile, qMax(txtMobile->width(), 600), 8 * txtMobile->height());
}

void frmActivityEntry::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // LVCustomer is null until build has made it, and a hidden list is placed when it is opened.
    if (LVCustomer && LVCustomer->isVisible()) placeLookup();
}

void frmActivityEntry::takeParty() {
    QTreeWidgetItem* item = LVCustomer->currentItem();
    // Without a current row nothing is copied and the list stays as it is.
    if (!item || LVCustomer->topLevelItemCount() == 0) return;
    // Columns 0 to 2 are mobile, customer and email, as in the headings given in build; changing
    // their order there means changing it here.
    txtMobile->setText(item->text(0));
    txtName->setText(item->text(1));
    txtEmail->setText(item->text(2));
    LVCustomer->hide();
    txtMobile->setFocus();
}

// The control that follows the mobile box on Enter; a derived screen overrides it to put its own
// field next.
QWidget* frmActivityEntry::afterMobile() const { return txtActivitySecification; }

bool frmActivityEntry::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = IsEnterKey(key);
    if (watched == txtMobile) {
        if (enter) {
            // A box holding only blanks counts as empty and opens the look-up; with text in it,
            // Enter accepts the text or, while the list is open, the current row.
            if (txtMobile->text().trimmed().isEmpty()) {
                placeLookup();
                LVCustomer->show();
            } else {
                if (LVCustomer->isVisible()) takeParty();
                // Has to come after takeParty, which puts the focus back on the mobile box.
                afterMobile()->setFocus();
            }
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            LVCustomer->hide();
            // Escape ends here whether or not the list was open, so it goes no further than the
            // mobile box.
            return true;
        }
        if (key->key() == Qt::Key_Down && LVCustomer->isVisible()) {
            LVCustomer->setFocus();
            return true;
        }
        return false;
    }
    // The list hands its keys to PickListKey with the mobile box and the action for taking a row,
    // and tells it whether there are rows at all.
    if (watched == LVCustomer)
        return PickListKey(
            key, LVCustomer, txtMobile, [this] { takeParty(); },
            LVCustomer->topLevelItemCount() > 0);
    if (!enter) return QWidget::eventFilter(watched, event);
    // Enter follows this fixed chain, which goes from the details straight to the date and so
    // passes txtAssignTo. Controls without a successor, such as the name and email boxes, keep
    // their Enter, which can then reach keyPressEvent.
    QWidget* next = nullptr;
    if (watched == OpCustomer || watched == OpProspect)
        next = txtMobile;
    else if (watched == txtActivitySecification)
        next = txtActivityindetails;
    else if (watched == txtActivityindetails)
        next = txtCallDate;
    else if (watched == txtCallDate)
        next = txtCallTime;
    else if (watched == txtCallTime)
        next = txtReminderTime;
    else if (watched == txtReminderTime)
        next = cmdSave;
    if (!next) return QWidget::eventFilter(watched, event);
    next->setFocus();
    return true;
}

void frmActivityEntry::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

// Collects the form without judging it; text is trimmed, so a field of blanks becomes empty before
// ActivityRefusal sees it. The products are not set here, as the enquiry screen adds them.
ActivityInsert frmActivityEntry::entered() const {
    ActivityInsert a;
    a.mobile = txtMobile->text().trimmed();
    a.email = txtEmail->text().trimmed();
    a.name = txtName->text().trimmed();
    a.customerType = OpProspect->isChecked() ? 1 : 0;
    a.activityType = OpTelephonic->isChecked() ? QStringLiteral("T") : QStringLiteral("F");
    a.spec = txtActivitySecification->currentText().trimmed();
    a.details = txtActivityindetails->text().trimmed();
    a.handleBy = txtAssignTo->currentText().trimmed();
    a.date = txtCallDate->date();
    // A 24-hour text with leading zeros: five past two in the afternoon becomes 14:05 with its
    // seconds behind.
    a.time = txtCallTime->time().toString(QStringLiteral("HH:mm:ss"));
    a.reminderTime = txtReminderTime->time().toString(QStringLiteral("HH:mm:ss"));
    return a;
}

// The focus is chosen by comparing the message with the constants, so a refusal worded differently
// is still told but leaves the focus where it was.
void frmActivityEntry::refuse(const QString& message) {
    prompts().tell(kAppTitle, message, Icon::Critical);
    if (message == kActInvalidParty)
        txtMobile->setFocus();
    else if (message == kActInvalidSpec)
        txtActivitySecification->setFocus();
    else if (message == kActInvalidDetails)
        txtActivityindetails->setFocus();
}

// The party type, the kind of contact, the date and the times are kept for the next entry. The
// choice lists are read again after the save.
void frmActivityEntry::clearAfterSave() {
    for (QLineEdit* b : {txtMobile, txtEmail, txtName, txtActivityindetails}) b->clear();
    txtActivitySecification->setCurrentText(QString());
    txtAssignTo->setCurrentText(QString());
    txtMobile->setFocus();
    RunOrTellError([this] {
        LoadSpecList();
        LoadHandlerList();
    });
}

void frmActivityEntry::cmdSave_Click() {
    const ActivityInsert a = entered();
    QString refusal;
    // Each step returns on failure before the form is cleared, so the user's entries survive a
    // failed check, a refusal or a failed insert.
    if (!RunOrTellError([&] { refusal = ActivityRefusal(gCompanyConn, a); })) return;
    if (!refusal.isEmpty()) {
        refuse(refusal);
        return;
    }
    if (!RunOrTellError([&] { InsertActivity(gCompanyConn, a); })) return;
    prompts().tell(kAppTitle, kActSaved, Icon::Information);
    clearAfterSave();
}
