/*
 * Runs the screen on which a user's cash is counted, note by note and coin by coin, at the start
 * and at the end of a day. The user picked in the list decides which open day is loaded; its
 * counts go into two parallel frames, and each edit refreshes a row value and both totals. Update
 * stores both counts, and the day end button, for those with the right, closes the day and reloads
 * the screen. The count boxes are the one source for totals and saving. The controls must exist
 * before the entry watch, and the watch before the first load.
 */
#include "shell/frmStartdays.h"

#include <QComboBox>
#include <QDateTime>
#include <QGridLayout>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/app_error.h"
#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "shell/computer_series.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"
#include "shell/users.h"

namespace {

// Box-name stems and labels of the thirteen rows, as kCashDenominations.
struct DenominationRow {
    // Goes into the object names: the stem 2000 gives txtStart_2000 and txtStart_2000_value on one
    // side, txtEnd_2000 and txtEnd_2000_Value on the other.
    const char* stem;
    const char* startLabel;
    const char* endLabel;
};
// The position in this table is also the index into txtStart, txtEnd, CashCount::counts and
// CashRowValue. Coine_50 is row 8, so its count is counts[8]; moving a row here alone would put
// counts under the wrong denomination.
const std::array<DenominationRow, kCashDenominationCount> kRows = {{
    {"2000", "Note   2000", "Note   2000"},
    {"500", "Note   500", "Note   500"},
    {"200", "Note   200", "Note   200"},
    {"100", "Note   100", "Note   100"},
    {"50", "Note   50", "Note   50"},
    {"20", "Note   20", "Note   20"},
    {"10", "Note   10", "Note   10"},
    {"Coine_100", "Coin  100", "Coine  100"},
    {"Coine_50", "Coin  50", "Coine  50"},
    {"Coine_10", "Coin  10", "Coine  10"},
    {"Coine_5", "Coin  5", "Coine  5"},
    {"Coine_2", "Coin  2", "Coine  2"},
    {"Coine_1", "Coin  1", "Coine  1"},
}};
// Rows 0 to 6 are notes, and row 7, Coine_100, is the first coin. A note added to the table has to
// raise this too, or the coin caption lands in the wrong place.
constexpr int kNoteRows = 7;

QString plainNumber(double v) { return NullText(QVariant(v)); }

// Counts are whole notes and coins; the other amounts are rupees.
const NumberKind kCount{false, true};
const NumberKind kCashAmount{false, false};

// What a count box holds while it is typed: 0 until it reads as a count.
int countIn(const NumberBox* box) {
    const auto v = box->value();
    return v ? static_cast<int>(*v) : 0;
}

// A box without a value counts as 0, so totals keep running during typing; cmdUpdate_Click checks
// the boxes before anything is saved.
double amountIn(const NumberBox* box) { return box->value().value_or(0); }

QLineEdit* box(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

}  // namespace

// Builds the controls first, then picks the user, and connects the list only after that, so the
// first load happens once, by the explicit call, when typed_ exists.
frmStartdays::frmStartdays(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmStartdays"));
    setWindowTitle(QStringLiteral("Start Day "));
    layoutControls();
    SetFormStyle(this);
    resize(14990 / kTwipsPerPixel, 8990 / kTwipsPerPixel);

    const bool mayClose = MayCloseCashDays(gUserName, gUserType);
    // A failed read is reported and the form still opens; the signed-on user is then added to the
    // list below.
    try {
        txtUserId->addItems(UsersOfInstallation(gMainConn, gInstDir));
        const QString series = ComputerSeriesOf(gMainConn, gComputerName);
        txtSR->setText(series.isEmpty() ? QStringLiteral("S") : series);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Only a super user works on other users' days; everyone else on his own.
    txtUserId->setEnabled(mayClose && !gUserName.isEmpty());
    cmdvarifyDayend->setEnabled(mayClose);

    // MatchFixedString ignores case, so a user name stored in other capitals is still found and
    // not listed twice.
    int at = txtUserId->findText(gUserName, Qt::MatchFixedString);
    if (at < 0) {
        txtUserId->insertItem(0, gUserName);
        at = 0;
    }
    txtUserId->setCurrentIndex(at);
    connect(txtUserId, &QComboBox::currentTextChanged, this, &frmStartdays::LoadUserDay);
    typed_ = new EntryWatch(this);
    typed_->watchAll(this);
    // Picking a user loads a day and enters nothing, so the list is left out of the watch.
    typed_->ignore(txtUserId);
    LoadUserDay();
    txtStartDatetime->setText(Now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

// Called once for each side; start chooses the object names, the labels and the members that
// receive the boxes. Only the end side gets the remarks box.
QGroupBox* frmStartdays::buildFrame(const QString& title, bool start) {
    auto* frame = new QGroupBox(title, this);
    auto* grid = new QGridLayout(frame);
    // A label shows "&" as it stands; the caption "Date && Time" reads so.
    auto* dateLabel = new QLabel(QStringLiteral("Date & Time"), frame);
    QLineEdit* when =
        box(frame, start ? QStringLiteral("txtStartDatetime") : QStringLiteral("txtenddatetime"));
    when->setReadOnly(true);
    grid->addWidget(dateLabel, 0, 0);
    grid->addWidget(when, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Notes Details"), frame), 1, 0, 1, 3);
    int row = 2;
    for (int i = 0; i < kCashDenominationCount; ++i) {
        // The caption takes a grid row of its own, so row runs ahead of i: notes fill grid rows 2
        // to 8, the caption 9, coins 10 to 15, and the other amounts follow in 16.
        if (i == kNoteRows)
            grid->addWidget(new QLabel(QStringLiteral("Coine details"), frame), row++, 0, 1, 3);
        const QString stem = QLatin1String(kRows[i].stem);
        const QByteArray countName =
            ((start ? QStringLiteral("txtStart_") : QStringLiteral("txtEnd_")) + stem).toLatin1();
        auto* count = new NumberBox(frame, countName.constData(), kCount);
        QLineEdit* value = box(frame, count->objectName() + (start ? QStringLiteral("_value")
                                                                   : QStringLiteral("_Value")));
        value->setReadOnly(true);
        // Without focus, the computed boxes are passed over when the user tabs from count to
        // count.
        value->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(
            new QLabel(QLatin1String(start ? kRows[i].startLabel : kRows[i].endLabel), frame), row,
            0);
        grid->addWidget(count, row, 1);
        grid->addWidget(value, row, 2);
        // The row value follows its count, whether typed or set by code, so loading a day need not
        // fill the value column. The handler reads boxes of both frames, so no count may be set
        // until both are built.
        connect(count, &QLineEdit::textChanged, this, [this, count, value, i] {
            value->setText(plainNumber(CashRowValue(i, countIn(count))));
            RecomputeTotals();
        });
        (start ? txtStart : txtEnd).append(count);
        (start ? txtStartValue : txtEndValue).append(value);
        ++row;
    }
    auto* other = new NumberBox(frame, start ? "txtStartOther" : "txtEndOthers", kCashAmount);
    connect(other, &QLineEdit::textChanged, this, &frmStartdays::RecomputeTotals);
    grid->addWidget(new QLabel(QStringLiteral("Other Amounts"), frame), row, 0);
    grid->addWidget(other, row++, 1, 1, 2);
    if (!start) {
        txtRemarks = box(frame, QStringLiteral("txtRemarks"));
        txtRemarks->setMaxLength(250);
        grid->addWidget(new QLabel(QStringLiteral("Remarks"), frame), row, 0);
        grid->addWidget(txtRemarks, row++, 1, 1, 2);
    }
    QLineEdit* total = box(frame, start ? QStringLiteral("txtStart_Total_value")
                                        : QStringLiteral("txtEnd_Total_Value"));
    total->setReadOnly(true);
    total->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(new QLabel(QStringLiteral("Total Amt:"), frame), row, 0);
    grid->addWidget(total, row, 1, 1, 2);
    if (start) {
        txtStartDatetime = when;
        txtStartOther = other;
        txtStart_Total_value = total;
    } else {
        txtenddatetime = when;
        txtEndOthers = other;
        txtEnd_Total_Value = total;
    }
    return frame;
}

void frmStartdays::layoutControls() {
    auto* top = new QHBoxLayout;
    txtUserId = new QComboBox(this);
    txtUserId->setObjectName(QStringLiteral("txtUserId"));
    txtUserId->setMinimumWidth(180);
    txtSR = box(this, QStringLiteral("txtSR"));
    txtSR->setReadOnly(true);
    txtSR->setMaximumWidth(80);
    top->addWidget(new QLabel(QStringLiteral("User ID"), this));
    top->addWidget(txtUserId);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("Computer SR."), this));
    top->addWidget(txtSR);
    top->addStretch(1);

    Frame1 = buildFrame(QStringLiteral("Days start"), true);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame2 = buildFrame(QStringLiteral("Days ends"), false);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* frames = new QHBoxLayout;
    frames->addWidget(Frame1);
    frames->addWidget(Frame2);

    cmdUpdate = new QPushButton(QStringLiteral("Update"), this);
    cmdUpdate->setObjectName(QStringLiteral("cmdUpdate"));
    // On a button a doubled ampersand shows as one, while the single one in the Cancel caption
    // makes Alt+C its shortcut.
    cmdvarifyDayend = new QPushButton(QStringLiteral("Varify Admin && Day End"), this);
    cmdvarifyDayend->setObjectName(QStringLiteral("cmdvarifyDayend"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdUpdate);
    buttons->addWidget(cmdvarifyDayend);
    buttons->addWidget(cmdCancel);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top);
    outer->addLayout(frames);
    outer->addLayout(buttons);

    connect(cmdUpdate, &QPushButton::clicked, this, &frmStartdays::cmdUpdate_Click);
    connect(cmdvarifyDayend, &QPushButton::clicked, this, &frmStartdays::cmdvarifyDayend_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QWidget::close);
}

// Loading, saving and closing all take the user from here, so they agree on the same trimmed name.
QString frmStartdays::selectedUser() const { return txtUserId->currentText().trimmed(); }

// Reads the boxes afresh on each call; the totals and the save both use it, so what is stored
// matches the total shown.
CashCount frmStartdays::startCount() const {
    CashCount c;
    for (int i = 0; i < kCashDenominationCount; ++i) c.counts[i] = countIn(txtStart[i]);
    c.other = amountIn(txtStartOther);
    return c;
}

CashCount frmStartdays::endCount() const {
    CashCount c;
    for (int i = 0; i < kCashDenominationCount; ++i) c.counts[i] = countIn(txtEnd[i]);
    c.other = amountIn(txtEndOthers);
    return c;
}

// Works from the counts and not from the value column, and refreshes both sides whichever one
// changed.
void frmStartdays::RecomputeTotals() {
    txtStart_Total_value->setText(plainNumber(CashTotal(startCount())));
    txtEnd_Total_Value->setText(plainNumber(CashTotal(endCount())));
}

void frmStartdays::clearScreen() {
    for (auto* list : {&txtStart, &txtEnd})
        for (QLineEdit* e : *list) e->clear();
    // The values are cleared after the counts, because clearing a filled count fires its handler,
    // which writes the row value again.
    for (auto* list : {&txtStartValue, &txtEndValue})
        for (QLineEdit* e : *list) e->clear();
    txtStartOther->clear();
    txtEndOthers->clear();
    txtRemarks->clear();
    if (typed_) typed_->reset();
}

// Starts from a blank screen so that nothing of the previous user's day remains in the count
// boxes. A user without an open day and a failed read both leave day empty and take the same path.
void frmStartdays::LoadUserDay() {
    clearScreen();
    std::optional<CashDay> day;
    try {
        day = OpenCashDay(gCompanyConn, selectedUser());
    } catch (const AppError& e) {
        TellError(e.text());
    }
    if (!day) {
        // End counts belong to a day already open, so without one only the start side can be
        // filled in.
        Frame2->setEnabled(false);
        // Clearing boxes that were already empty sends no signal, as on the first load, so the
        // totals are worked out here.
        RecomputeTotals();
        return;
    }
    txtStartDatetime->setText(day->startDate.toString(QStringLiteral("dd/MM/yyyy")));
    // A day without an end date has an invalid date here and shows an empty box.
    txtenddatetime->setText(
        day->endDate.isValid() ? day->endDate.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    for (int i = 0; i < kCashDenominationCount; ++i) {
        txtStart[i]->setText(QString::number(day->start.counts[i]));
        txtEnd[i]->setText(QString::number(day->end.counts[i]));
    }
    txtStartOther->setText(plainNumber(day->start.other));
    txtEndOthers->setText(plainNumber(day->end.other));
    txtRemarks->setText(day->remark);
    Frame2->setEnabled(true);
    RecomputeTotals();
    // Filling the boxes changes them just as typing does, so the reset has to come after the last
    // one is set.
    typed_->reset();
}

void frmStartdays::cmdUpdate_Click() {
    // A count or amount that is not a number is refused, never saved as 0.
    if (!CheckEntryBoxes(this)) return;
    RecomputeTotals();
    try {
        SaveCashDay(gCompanyConn, selectedUser(), txtSR->text(), startCount(), endCount(),
                    txtRemarks->text(), Now());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    // Reached only after a successful save; after an error the entries stay on screen and still
    // count as typed.
    typed_->reset();
    prompts().tell(kAppTitle, kCashDayUpdatedMessage);
}

void frmStartdays::cmdvarifyDayend_Click() {
    // The right is tested again here, so the slot does nothing for other users even if it is
    // reached without the button.
    if (!MayCloseCashDays(gUserName, gUserType)) return;
    bool closed = false;
    try {
        // Takes the remark but no counts; counts typed on the screen are stored by
        // cmdUpdate_Click, which has to run first. A false result means that no day was open,
        // which is told as a message and not as an error.
        closed = CloseCashDay(gCompanyConn, selectedUser(), gUserName, txtRemarks->text(), Now());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    prompts().tell(kAppTitle,
                   closed ? kCashDayClosedMessage : NoOpenCashDayMessage(selectedUser()));
    // The closed day is never shown again: the user now has none open.
    LoadUserDay();
}

void frmStartdays::keyPressEvent(QKeyEvent* event) {
    // Escape goes through close(), as the Cancel button does, so both pass the check in
    // closeEvent.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmStartdays::closeEvent(QCloseEvent* event) {
    // The watch gets the event first and can hold the form open over entries not yet saved.
    if (!typed_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}

// Hands over a function that builds the form, so no form is created and no database read happens
// at registration.
void RegisterCashDayForms() {
    FormManager::instance().registerForm(QStringLiteral("frmStartdays"),
                                         [] { return new frmStartdays; });
}
