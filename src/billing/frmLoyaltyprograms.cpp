/*
 * Maintains the list of loyalty programs: a small entry form above a grid of the stored rows. The
 * hidden txtID carries the state that matters, being filled by Command2_Click from the chosen row,
 * emptied by newEntry and sent along by Command1_Click with each save. Checks and storage are done
 * by free functions on gCompanyConn; the handlers here move text between them and the boxes and
 * show their errors. The last function makes this form and two other loyalty forms known to the
 * form manager.
 */
#include "billing/frmLoyaltyprograms.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "billing/frmLoyaltyReport.h"
#include "billing/frmLoyaltypointscustomer.h"
#include "billing/loyalty.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"
#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"

frmLoyaltyprograms::frmLoyaltyprograms(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmLoyaltyprograms"));
    setWindowTitle(QStringLiteral("Loyalty Programs"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    resize(974, 567);  // 14610 x 8500 twips
    connect(Command1, &QPushButton::clicked, this, &frmLoyaltyprograms::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmLoyaltyprograms::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frmLoyaltyprograms::Command3_Click);
    connect(Command5, &QPushButton::clicked, this, &QWidget::close);
    // Runs last, because it fills MSGRID, which layoutControls creates.
    LoadLoyaltyPrograms();
}

void frmLoyaltyprograms::layoutControls() {
    txtID = NamedEdit(this, "txtID");
    txtID->hide();
    txtLoyaltyProgram = NamedEdit(this, "txtLoyaltyProgram");
    txtLoyaltyProgram->setMaxLength(100);
    txtLoyaltyOffer = NamedEdit(this, "txtLoyaltyOffer");
    txtLoyaltyOffer->setMaxLength(150);
    txtSaleAmount = NamedEdit(this, "txtSaleAmount");
    txtEarnPoints = NamedEdit(this, "txtEarnPoints");
    chkIsDefault = NamedCheck(this, QStringLiteral("Default"), "chkIsDefault");
    ChkIsActive = NamedCheck(this, QStringLiteral("Active"), "ChkIsActive");
    Command1 = NamedButton(this, QStringLiteral("&Save"), "Command1");
    Command2 = NamedButton(this, QStringLiteral("&Edit"), "Command2");
    Command3 = NamedButton(this, QStringLiteral("&Delete"), "Command3");
    Command4 = NamedButton(this, QStringLiteral("Export"), "Command4");
    Command5 = NamedButton(this, QStringLiteral("E&xit"), "Command5");
    MSGRID = new QTableWidget(0, 7, this);
    MSGRID->setObjectName(QStringLiteral("MSGRID"));
    MSGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGRID->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSGRID->setSelectionMode(QAbstractItemView::SingleSelection);
    MSGRID->verticalHeader()->hide();
    MSGRID->setHorizontalHeaderLabels({"ID", "LOYALTY PROGRAM", "LOYALTY OFFER", "ON SALE AMOUNT",
                                       "EARN POINT", "IS ACTIVE", "IS DEFAULT"});
    MSGRID->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Loyalty Programs Name:"), txtLoyaltyProgram);
    form->addRow(QStringLiteral("Loyalty Offer :"), txtLoyaltyOffer);
    form->addRow(QStringLiteral("On Sale Amount:"), txtSaleAmount);
    form->addRow(QStringLiteral("Earn Points"), txtEarnPoints);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkIsDefault);
    checks->addWidget(ChkIsActive);
    checks->addStretch(1);
    form->addRow(QString(), checks);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5}) buttons->addWidget(b);
    buttons->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addLayout(buttons);
    v->addWidget(MSGRID, 1);
}

// Rebuilds the whole grid from the database. The free function of the same name is called with ::,
// and it runs before the grid is cleared, so an AppError leaves the old rows standing.
void frmLoyaltyprograms::LoadLoyaltyPrograms() {
    try {
        const QList<QStringList> rows = ::LoadLoyaltyPrograms(gCompanyConn);
        // Emptying first removes the old cells, so the extra row at the end cannot keep text from
        // a longer, earlier list.
        MSGRID->setRowCount(0);
        MSGRID->setRowCount(int(rows.size()) + 1);  // one empty row below
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c) {
                auto* item = new QTableWidgetItem(rows[r][c]);
                // Columns 1 and 2, program name and offer, stay left-aligned; the ID, the two
                // figures and the two flags go to the right.
                if (c != 1 && c != 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                MSGRID->setItem(r, c, item);
            }
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Takes the ID from column 0 of the current row. Gives 0 when no row is current, and also on the
// empty last row, where no cell item was ever set.
int frmLoyaltyprograms::selectedId() const {
    const int row = MSGRID->currentRow();
    const QTableWidgetItem* item = row < 0 ? nullptr : MSGRID->item(row, 0);
    return item ? int(LeadingNumber(item->text())) : 0;
}

// Ends an edit: with txtID cleared, the next save carries no ID. The two check boxes keep their
// state. The grid is read again here, so a saved program shows up without a separate call.
void frmLoyaltyprograms::newEntry() {
    for (QLineEdit* e : {txtLoyaltyProgram, txtLoyaltyOffer, txtSaleAmount, txtEarnPoints, txtID})
        e->clear();
    txtLoyaltyProgram->setFocus();
    LoadLoyaltyPrograms();
    Command1->setText(QStringLiteral("&Save"));
}

void frmLoyaltyprograms::Command1_Click() {
    LoyaltyEntry e;
    e.id = txtID->text();
    e.name = txtLoyaltyProgram->text();
    e.offer = txtLoyaltyOffer->text();
    e.amount = txtSaleAmount->text();
    e.points = txtEarnPoints->text();
    e.isDefault = chkIsDefault->isChecked();
    e.isActive = ChkIsActive->isChecked();
    // Nothing is written until the check names no field. Otherwise its message is shown and the
    // cursor goes to the box at fault, with txtEarnPoints standing for whatever is not name, offer
    // or amount.
    const LoyaltyCheck k = CheckLoyaltyEntry(e);
    if (k.field != LoyaltyField::None) {
        prompts().tell(kAppTitle, k.message, Icon::Critical);
        QLineEdit* box = k.field == LoyaltyField::Name    ? txtLoyaltyProgram
                         : k.field == LoyaltyField::Offer ? txtLoyaltyOffer
                         : k.field == LoyaltyField::Amount ? txtSaleAmount
                                                           : txtEarnPoints;
        box->setFocus();
        return;
    }
    try {
        SaveLoyaltyProgram(gCompanyConn, e);
    } catch (const AppError& x) {
        // Returning here skips newEntry, so the typed values and txtID survive a failed save and
        // it can be tried again.
        TellError(x.text());
        return;
    }
    newEntry();
}

// Copies the stored program, not the grid's text, into the boxes. When no program comes back for
// the selected ID, the form is left as it was.
void frmLoyaltyprograms::Command2_Click() {
    try {
        const auto p = ReadLoyaltyProgram(gCompanyConn, selectedId());
        if (!p) return;
        // This ID is what ties the next Command1_Click to the stored row; the caption change below
        // is only for the user, as the same handler runs for both captions.
        txtID->setText(QString::number(p->id));
        txtLoyaltyProgram->setText(p->name);
        txtLoyaltyOffer->setText(p->offer);
        txtSaleAmount->setText(PlainNumber(p->onSale));
        txtEarnPoints->setText(PlainNumber(p->earnPoint));
        chkIsDefault->setChecked(p->isDefault);
        ChkIsActive->setChecked(p->isActive);
        Command1->setText(QStringLiteral("&Update"));
    } catch (const AppError& x) {
        TellError(x.text());
    }
}

void frmLoyaltyprograms::Command3_Click() {
    if (prompts().ask(kAppTitle, QStringLiteral("Do you want to delete this record ?"),
                      Icon::Critical) != Answer::Yes)
        return;
    try {
        // Two ways to fail: false means the delete was refused and gets the fixed message, while
        // an AppError shows its own text. Both leave without reloading the grid.
        if (!DeleteLoyaltyProgram(gCompanyConn, selectedId())) {
            prompts().tell(kAppTitle, QStringLiteral("transition exist cannot delete record"),
                           Icon::Critical);
            return;
        }
    } catch (const AppError& x) {
        TellError(x.text());
        return;
    }
    LoadLoyaltyPrograms();
}

void frmLoyaltyprograms::keyPressEvent(QKeyEvent* event) {
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

// Hands over factories, so opening by name makes a new form and nothing is built here. The names
// equal the object names the two forms shown set for themselves; keep them in step.
void RegisterLoyaltyForms() {
    FormManager& forms = FormManager::instance();
    forms.registerForm(QStringLiteral("frmLoyaltyprograms"), [] { return new frmLoyaltyprograms; });
    forms.registerForm(QStringLiteral("frmLoyaltyReport"), [] { return new frmLoyaltyReport; });
    forms.registerForm(QStringLiteral("frmLoyaltypointscustomer"),
                       [] { return new frmLoyaltypointscustomer; });
}
