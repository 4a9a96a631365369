/*
 * Builds the screen that records how one activity ended and can plan the next with the same party.
 * The constructor creates and wires the controls; LoadActivity keeps the id in id_ and copies the
 * stored row into the upper boxes; cmdSave_Click checks the entries and passes the outcome and
 * optional next activity to RecordActivityOutcome together. The New Schedule tick decides both
 * whether Frame3 shows and whether a next activity is saved. LoadActivity has to run before a
 * save, because id_ starts at 0 and the next activity takes its party from the loaded boxes.
 */
#include "crm/frmActivityUpdate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/dates.h"
#include "common/prompts.h"
#include "crm/activities.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

namespace {

// The box belongs to its Qt parent and is deleted with it, so callers keep the pointer but never
// delete it.
QGroupBox* group(QWidget* parent, const QString& title, const char* name) {
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

}  // namespace

// Controls come first, then the connections, then the start values. The start values rely on that
// order: ticking or clearing CHKNEWSCHEDULE reaches Frame3 only once the two are connected.
frmActivityUpdate::frmActivityUpdate(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmActivityUpdate"));
    setWindowTitle(QStringLiteral("Activity Update"));
    auto* outer = new QVBoxLayout(this);

    // Holds the id as hidden text; the save reads id_ and not this label.
    txtID = NamedLabel(this, QString(), "txtID");
    txtID->hide();

    // The activity as loaded.
    auto* grid = new QGridLayout;
    // The last widget of each grid line advances row with row++, so Name takes row 0, while Mobile
    // and Email share row 1. A control added in the middle of a line must use plain row.
    int row = 0;
    grid->addWidget(NamedLabel(this, QStringLiteral("Name :"), "lblName"), row, 0);
    txtName = NamedEdit(this, "txtName");
    grid->addWidget(txtName, row++, 1, 1, 3);
    grid->addWidget(NamedLabel(this, QStringLiteral("Mobile :"), "lblMobile"), row, 0);
    txtMobile = NamedEdit(this, "txtMobile");
    grid->addWidget(txtMobile, row, 1);
    grid->addWidget(NamedLabel(this, QStringLiteral("Email:"), "lblEmail"), row, 2);
    txtEmail = NamedEdit(this, "txtEmail");
    grid->addWidget(txtEmail, row++, 3);
    // The party box and the new row's copy come from the loaded row.
    for (QLineEdit* b : {txtName, txtMobile, txtEmail}) {
        b->setReadOnly(true);
        // Tab and Enter pass over these boxes, yet a click still gives focus, so the text can be
        // selected and copied.
        b->setFocusPolicy(Qt::ClickFocus);
    }
    auto* party = new QHBoxLayout;
    OpCustomer = NamedRadio(this, QStringLiteral("Customer"), "OpCustomer");
    OpProspect = NamedRadio(this, QStringLiteral("Prospect"), "OpProspect");
    OpCustomer->setChecked(true);
    party->addWidget(OpCustomer);
    party->addWidget(OpProspect);
    party->addSpacing(20);
    // Qt makes radio buttons with the same parent exclude each other. The call kind therefore
    // needs its own box: placed directly on the form, choosing Telephonic would clear Customer or
    // Prospect.
    Frame1 = group(this, QString(), "Frame1");
    auto* kind = new QHBoxLayout(Frame1);
    OpTelephonic = NamedRadio(Frame1, QStringLiteral("Telephonic"), "OpTelephonic");
    Option1 = NamedRadio(Frame1, QStringLiteral("Face to Face"), "Option1");
    OpTelephonic->setChecked(true);
    kind->addWidget(OpTelephonic);
    kind->addWidget(Option1);
    // Disabling the box disables both buttons in it for the user; LoadActivity can still set them
    // from code.
    Frame1->setEnabled(false);
    party->addWidget(Frame1);
    party->addStretch();
    grid->addLayout(party, row++, 1, 1, 3);
    grid->addWidget(NamedLabel(this, QStringLiteral("Activity Subject:"), "lblSpec"), row, 0);
    txtActivitySecification = NamedCombo(this, "txtActivitySecification", true);
    grid->addWidget(txtActivitySecification, row++, 1, 1, 3);
    grid->addWidget(NamedLabel(this, QStringLiteral("Activity in details:"), "lblDetails"), row, 0);
    txtActivityindetails = NamedEdit(this, "txtActivityindetails");
    grid->addWidget(txtActivityindetails, row++, 1, 1, 3);
    grid->addWidget(NamedLabel(this, QStringLiteral("Assign to/Handle by:"), "lblAssign"), row, 0);
    txtAssignTo = NamedCombo(this, "txtAssignTo", true);
    grid->addWidget(txtAssignTo, row++, 1, 1, 3);
    // Shown only: the loaded activity's texts are not changed here.
    txtActivitySecification->setEnabled(false);
    txtAssignTo->setEnabled(false);
    txtActivityindetails->setReadOnly(true);
    txtActivityindetails->setFocusPolicy(Qt::ClickFocus);
    grid->addWidget(NamedLabel(this, QStringLiteral("Reminder Date & time"), "Label7"), row++, 0, 1,
                    2);
    auto* when = new QHBoxLayout;
    txtCallDate1 = NamedLabel(this, QString(), "txtCallDate1");
    txtcalltime1 = NamedLabel(this, QString(), "txtcalltime1");
    txtCallReminder1 = NamedLabel(this, QString(), "txtCallReminder1");
    // The minimum width keeps the three values apart and in place while they are still empty.
    for (QLabel* l : {txtCallDate1, txtcalltime1, txtCallReminder1}) {
        l->setMinimumWidth(90);
        when->addWidget(l);
    }
    when->addStretch();
    grid->addLayout(when, row++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    outer->addLayout(grid);

    // The outcome.
    Frame2 = group(this, QString(), "Frame2");
    // A parent of their own again, so the three outcomes exclude one another and leave the party
    // buttons alone.
    auto* outcome = new QHBoxLayout(Frame2);
    Opcompleted = NamedRadio(Frame2, QStringLiteral("Completed"), "Opcompleted");
    Opreschedule = NamedRadio(Frame2, QStringLiteral("Reschedule"), "Opreschedule");
    OpClosed = NamedRadio(Frame2, QStringLiteral("Closed Call /Don't Disturb "), "OpClosed");
    outcome->addWidget(Opcompleted);
    outcome->addWidget(Opreschedule);
    outcome->addWidget(OpClosed);
    outcome->addStretch();
    outer->addWidget(Frame2);
    auto* upd = new QGridLayout;
    upd->addWidget(NamedLabel(this, QStringLiteral("Activity in Updates:"), "lblUpdate"), 0, 0);
    txtActivityUpdate = NamedEdit(this, "txtActivityUpdate");
    // Qt cuts typed or pasted text at 250 characters, so the save needs no length check of its
    // own.
    txtActivityUpdate->setMaxLength(250);
    upd->addWidget(txtActivityUpdate, 0, 1, 1, 3);
    upd->addWidget(NamedLabel(this, QStringLiteral("Update Date:"), "lblUpdateDate"), 1, 0);
    txtUpdateDate = NamedDatePicker(this, "txtUpdateDate");
    upd->addWidget(txtUpdateDate, 1, 1);
    upd->addWidget(NamedLabel(this, QStringLiteral("Update Time:"), "lblUpdateTime"), 1, 2);
    txtUpdateTime = NamedTimePicker(this, "txtUpdateTime");
    upd->addWidget(txtUpdateTime, 1, 3);
    upd->addWidget(NamedLabel(this, QStringLiteral("if any Amount received:"), "lblReceived"), 2,
                   0);
    txtReceived = new NumberBox(this, "txtReceived");
    upd->addWidget(txtReceived, 2, 1);
    CHKNEWSCHEDULE = NamedCheck(this, QStringLiteral("New Schedule"), "CHKNEWSCHEDULE");
    upd->addWidget(CHKNEWSCHEDULE, 2, 3);
    upd->setColumnStretch(1, 1);
    upd->setColumnStretch(3, 1);
    outer->addLayout(upd);

    // The next activity.
    Frame3 = group(this, QStringLiteral("Next Activity and Reminder Datetime"), "Frame3");
    auto* next = new QGridLayout(Frame3);
    // Frame4 separates the next activity's kind from the loaded one in Frame1, so the follow-up to
    // a telephone call can be a face to face visit.
    Frame4 = group(Frame3, QString(), "Frame4");
    auto* kindNew = new QHBoxLayout(Frame4);
    OpTelephonicNew = NamedRadio(Frame4, QStringLiteral("Telephonic"), "OpTelephonicNew");
    Option2 = NamedRadio(Frame4, QStringLiteral("Face to Face"), "Option2");
    OpTelephonicNew->setChecked(true);
    kindNew->addWidget(OpTelephonicNew);
    kindNew->addWidget(Option2);
    kindNew->addStretch();
    next->addWidget(Frame4, 0, 1, 1, 3);
    next->addWidget(NamedLabel(Frame3, QStringLiteral("Activity Subject:"), "lblSpecNew"), 1, 0);
    txtActivitySecificationNew = NamedCombo(Frame3, "txtActivitySecificationNew", true);
    next->addWidget(txtActivitySecificationNew, 1, 1, 1, 3);
    next->addWidget(NamedLabel(Frame3, QStringLiteral("Activity in details:"), "lblDetailsNew"), 2,
                    0);
    txtActivityindetailsNew = NamedEdit(Frame3, "txtActivityindetailsNew");
    txtActivityindetailsNew->setMaxLength(250);
    next->addWidget(txtActivityindetailsNew, 2, 1, 1, 3);
    next->addWidget(NamedLabel(Frame3, QStringLiteral("Assign to/Handle by:"), "lblAssignNew"), 3,
                    0);
    txtAssignToNew = NamedCombo(Frame3, "txtAssignToNew", true);
    next->addWidget(txtAssignToNew, 3, 1, 1, 3);
    next->addWidget(NamedLabel(Frame3, QStringLiteral("Date:"), "lblDateNew"), 4, 0);
    txtCallDate = NamedDatePicker(Frame3, "txtCallDate");
    next->addWidget(txtCallDate, 4, 1);
    next->addWidget(NamedLabel(Frame3, QStringLiteral("Time:"), "lblTimeNew"), 5, 0);
    txtCallTime = NamedTimePicker(Frame3, "txtCallTime");
    next->addWidget(txtCallTime, 5, 1);
    next->addWidget(NamedLabel(Frame3, QStringLiteral("Reminder Time:"), "lblReminderNew"), 5, 2);
    txtReminderTime = NamedTimePicker(Frame3, "txtReminderTime");
    next->addWidget(txtReminderTime, 5, 3);
    next->setColumnStretch(1, 1);
    next->setColumnStretch(3, 1);
    outer->addWidget(Frame3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdSave = NamedButton(this, QStringLiteral("&Update"), "cmdSave");
    Command2 = NamedButton(this, QStringLiteral("Cancel"), "Command2");
    buttons->addWidget(cmdSave);
    buttons->addWidget(Command2);
    outer->addLayout(buttons);
    outer->addStretch();

    connect(cmdSave, &QPushButton::clicked, this, &frmActivityUpdate::cmdSave_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    // The outcome buttons only suggest a state for the tick. The signal is clicked, which
    // setChecked does not emit, so it answers the user alone, and the tick can still be changed by
    // hand afterwards: Completed with a new schedule is a valid combination.
    connect(Opreschedule, &QRadioButton::clicked, this,
            [this] { CHKNEWSCHEDULE->setChecked(true); });
    connect(Opcompleted, &QRadioButton::clicked, this,
            [this] { CHKNEWSCHEDULE->setChecked(false); });
    connect(OpClosed, &QRadioButton::clicked, this, [this] { CHKNEWSCHEDULE->setChecked(false); });
    // Unlike clicked, toggled also fires when code changes the tick, so the handlers above show or
    // hide Frame3 without naming it.
    connect(CHKNEWSCHEDULE, &QCheckBox::toggled, Frame3, &QWidget::setVisible);

    SetFormStyle(this);
    // One reading of the clock serves every picker, so the dates and times agree even if midnight
    // passes while the form is being built.
    const QDateTime now = Now();
    for (QDateEdit* d : {txtCallDate, txtUpdateDate}) d->setDate(now.date());
    for (QTimeEdit* t : {txtCallTime, txtReminderTime, txtUpdateTime}) t->setTime(now.time());
    Opcompleted->setChecked(true);
    CHKNEWSCHEDULE->setChecked(false);
    // Needed besides the line above: a new check box is already clear, so clearing it again emits
    // no toggled signal and Frame3 would stay visible.
    Frame3->setVisible(false);
    // Both lists load in one guarded step. A database error is reported and the form still opens;
    // if the subjects fail, the handlers are not tried.
    RunOrTellError([this] {
        LoadSpecList();
        LoadHandlerList();
    });
    txtActivityUpdate->setFocus();
}

// Fills the box of the next activity only. The loaded activity's subject box gets no choices,
// since it just displays the stored text.
void frmActivityUpdate::LoadSpecList() {
    SetChoices(txtActivitySecificationNew, ActivitySubjects(gCompanyConn));
}

void frmActivityUpdate::LoadHandlerList() {
    SetChoices(txtAssignToNew, ActivityHandlers(gCompanyConn));
}

// Fills the upper half from the stored row. Type "T" selects Telephonic and any other value Face
// to Face; customer type 1 selects Prospect and any other value Customer. The outcome and next
// activity controls are not touched.
void frmActivityUpdate::LoadActivity(qint64 id) {
    id_ = id;
    txtID->setText(QString::number(id));
    std::optional<ActivityRecord> a;
    // A failed read has already been reported when this returns; a missing row returns silently on
    // the next line. Either way no box below is written, so on a fresh form they stay empty.
    if (!RunOrTellError([&] { a = LoadActivityRecord(gCompanyConn, id); })) return;
    if (!a) return;
    // An activity without a valid date shows a blank label instead of a formatted invalid date.
    txtCallDate1->setText(a->activityDate.isValid() ? DateDMY(a->activityDate) : QString());
    txtcalltime1->setText(a->activityTime);
    txtCallReminder1->setText(a->reminderTime);
    txtName->setText(a->name);
    txtMobile->setText(a->mobile);
    txtEmail->setText(a->email);
    (a->activityType == QLatin1String("T") ? OpTelephonic : Option1)->setChecked(true);
    (a->customerType == 1 ? OpProspect : OpCustomer)->setChecked(true);
    // The text need not be among the choices: an editable combo takes it as typed text, and
    // setCurrentText works although the box is disabled.
    txtActivitySecification->setCurrentText(a->spec);
    txtActivityindetails->setText(a->details);
    txtAssignTo->setCurrentText(a->handleBy);
}

// Enter moves on to the next control like Tab. Keys the helper does not take go to QWidget, which
// keeps the normal handling.
void frmActivityUpdate::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

// Checks run in a fixed order: the update text, then the next activity's subject and details if
// New Schedule is ticked, then the amount. The first failure returns with the form still open, and
// nothing is written until all have passed.
void frmActivityUpdate::cmdSave_Click() {
    ActivityOutcome o;
    o.id = id_;
    // Completed is the fallback, so a status is set even if no outcome button is checked.
    o.status = Opreschedule->isChecked() ? kActivityReschedule
               : OpClosed->isChecked()   ? kActivityClosed
                                         : kActivityCompleted;
    o.updates = txtActivityUpdate->text().trimmed();
    if (o.updates.isEmpty()) {
        prompts().tell(kAppTitle, kActInvalidOutcome, Icon::Critical);
        txtActivityUpdate->setFocus();
        return;
    }
    // Stays empty unless New Schedule is ticked, which tells RecordActivityOutcome that there is
    // no next activity to add.
    std::optional<ActivityInsert> next;
    if (CHKNEWSCHEDULE->isChecked()) {
        ActivityInsert n;
        // The party is copied from the read-only boxes filled by LoadActivity, so the next
        // activity carries the same mobile, email and name without another query.
        n.mobile = txtMobile->text().trimmed();
        n.email = txtEmail->text().trimmed();
        n.name = txtName->text().trimmed();
        // The same coding LoadActivity reads back: 1 for a prospect, 0 for a customer, and below
        // it "T" for Telephonic.
        n.customerType = OpProspect->isChecked() ? 1 : 0;
        n.activityType = OpTelephonicNew->isChecked() ? QStringLiteral("T") : QStringLiteral("F");
        n.spec = txtActivitySecificationNew->currentText().trimmed();
        n.details = txtActivityindetailsNew->text().trimmed();
        n.handleBy = txtAssignToNew->currentText().trimmed();
        n.date = txtCallDate->date();
        // Stored as 24-hour text with leading zeros: five past two in the afternoon becomes
        // "14:05:00".
        n.time = txtCallTime->time().toString(QStringLiteral("HH:mm:ss"));
        n.reminderTime = txtReminderTime->time().toString(QStringLiteral("HH:mm:ss"));
        if (n.spec.isEmpty()) {
            prompts().tell(kAppTitle, kActInvalidSpec, Icon::Critical);
            txtActivitySecificationNew->setFocus();
            return;
        }
        if (n.details.isEmpty()) {
            prompts().tell(kAppTitle, kActInvalidDetails, Icon::Critical);
            txtActivityindetailsNew->setFocus();
            return;
        }
        // Assigned only after both checks, so a half-filled activity never reaches the save.
        next = n;
    }
    // An empty box keeps the amount an earlier update recorded; a typed one, 0 too, replaces it.
    if (!txtReceived->check()) return;
    if (!txtReceived->text().trimmed().isEmpty()) o.received = txtReceived->number();
    o.updateDate = txtUpdateDate->date();
    o.updateTime = txtUpdateTime->time().toString(QStringLiteral("HH:mm:ss"));
    // Outcome and next activity go in one call. If it fails, the error is shown and the form stays
    // open with the entries intact for another try.
    if (!RunOrTellError([&] { RecordActivityOutcome(gCompanyConn, o, next); })) return;
    prompts().tell(kAppTitle, kActStatusUpdated, Icon::Critical);
    close();
}
