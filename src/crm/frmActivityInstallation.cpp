/*
 * Lists the credit bills of a period and lets the user split one bill's credit into an instalment
 * series, or inspect and delete the series it already has. Command1_Click chooses between the two
 * panels by asking BillHasActivities about the selected bill, and copies what the chosen panel
 * needs out of the grid row. From then on each panel works from its own boxes: cmdCreate_Click
 * reads the create panel, while LoadInstalments and Command4_Click read the bill number from the
 * txtBillno1 label. Both panels float over the bill grid outside the layout, so placePanels must
 * size them. Database work runs on gCompanyConn, and an AppError is shown to the user instead of
 * leaving the handler.
 */
#include "crm/frmActivityInstallation.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "crm/activities.h"
#include "crm/instalments.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

namespace {

// A panel's heading strip: the label on the orange strip.
QFrame* headingStrip(QWidget* parent, const char* name, QLabel* label) {
    auto* strip = new QFrame(parent);
    strip->setObjectName(QLatin1String(name));
    strip->setAutoFillBackground(true);
    // The colour is bound to the object name because QLabel is itself a QFrame: a plain QFrame
    // rule would reach the label inside the strip too. The name set above must therefore match the
    // one in the selector.
    strip->setStyleSheet(QStringLiteral("QFrame#%1 { background-color: rgb(255, 192, 128); }")
                             .arg(QLatin1String(name)));
    auto* row = new QHBoxLayout(strip);
    row->addWidget(label);
    row->addStretch();
    return strip;
}

// Builds a floating panel that starts hidden. It is not put in the form's layout, so it has no
// useful geometry until placePanels runs. The filled background keeps the bill grid from showing
// through it.
QFrame* panel(QWidget* parent, const char* name) {
    auto* f = new QFrame(parent);
    f->setObjectName(QLatin1String(name));
    f->setFrameShape(QFrame::StyledPanel);
    f->setAutoFillBackground(true);
    f->hide();
    return f;
}

}  // namespace

// Builds the top bar, the bill grid and both panels, then wires the signals. No bills are loaded
// here; the grid waits for the Show button.
frmActivityInstallation::frmActivityInstallation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmActivityInstallation"));
    setWindowTitle(QStringLiteral("Activity Installation"));
    auto* outer = new QVBoxLayout(this);

    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* bar = new QHBoxLayout(Frame2);
    bar->addWidget(NamedLabel(Frame2, QStringLiteral("Filter"), "lblFilter"));
    txtFilter = NamedEdit(Frame2, "txtFilter");
    txtFilter->setMinimumWidth(140);
    bar->addWidget(txtFilter);
    bar->addWidget(NamedLabel(Frame2, QStringLiteral("From"), "lblFrom"));
    txtFrom = new DateBox(Frame2, "txtFrom", QStringLiteral("From"));
    bar->addWidget(txtFrom);
    bar->addWidget(NamedLabel(Frame2, QStringLiteral("Upto"), "lblUpto"));
    txtUpto = new DateBox(Frame2, "txtUpto", QStringLiteral("Upto"));
    bar->addWidget(txtUpto);
    bar->addStretch();
    Frame1 = new QFrame(Frame2);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* buttons = new QHBoxLayout(Frame1);
    buttons->setContentsMargins(0, 0, 0, 0);
    CMDSHOW1 = NamedButton(Frame1, QStringLiteral("&Show"), "CMDSHOW1");
    Command1 = NamedButton(Frame1, QStringLiteral("Create Installment"), "Command1");
    cmdExport = NamedButton(Frame1, QStringLiteral("Export"), "cmdExport");
    cmdPrint1 = NamedButton(Frame1, QStringLiteral("&Print"), "cmdPrint1");
    cmdClose = NamedButton(Frame1, QStringLiteral("&Close"), "cmdClose");
    for (QPushButton* b : {CMDSHOW1, Command1, cmdExport, cmdPrint1, cmdClose})
        buttons->addWidget(b);
    bar->addWidget(Frame1);
    outer->addWidget(Frame2);
    MSGrid = new ReportGridView(this, "MSGrid");
    outer->addWidget(MSGrid, 1);

    // The create panel.
    Frame3 = panel(this, "Frame3");
    auto* create = new QVBoxLayout(Frame3);
    Label3 = NamedLabel(Frame3, QStringLiteral("Monthly installment"), "Label3");
    Label3->setStyleSheet(QStringLiteral("font-size: 12pt; font-weight: bold;"));
    Picture1 = headingStrip(Frame3, "Picture1", Label3);
    create->addWidget(Picture1);
    auto* boxes = new QGridLayout;
    int row = 0;
    // Places a caption and its box side by side and moves to the next row only after a right-hand
    // pair (col 2), so calls must come in left, right order. Billno takes row 0, columns 0 and 1;
    // Name takes row 0, columns 2 and 3, and row becomes 1. After the ten calls below row is 5,
    // which is where the details box goes, spanning three columns.
    auto addBox = [&](const QString& caption, const char* label, QWidget* box, int col = 0) {
        boxes->addWidget(NamedLabel(Frame3, caption, label), row, col);
        boxes->addWidget(box, row, col + 1);
        if (col == 2) ++row;
    };
    txtBillno = NamedEdit(Frame3, "txtBillno");
    txtName = NamedEdit(Frame3, "txtName");
    txtMobile = NamedEdit(Frame3, "txtMobile");
    txtEmail = NamedEdit(Frame3, "txtEmail");
    txtTotalAmount = new NumberBox(Frame3, "txtTotalAmount");
    txtNoInstalment = new NumberBox(Frame3, "txtNoInstalment");
    txtInstalmentamt = new NumberBox(Frame3, "txtInstalmentamt");
    txtActivityDate =
        new DateBox(Frame3, "txtActivityDate", QStringLiteral("First Installment Date"));
    txtContactPerson = NamedEdit(Frame3, "txtContactPerson");
    txtContactPerson->setMaxLength(150);
    txtActivityindetails = NamedEdit(Frame3, "txtActivityindetails");
    txtActivityindetails->setMaxLength(250);
    txtAssignTo = NamedCombo(Frame3, "txtAssignTo", true);
    addBox(QStringLiteral("Billno:"), "lblBillno", txtBillno);
    addBox(QStringLiteral("Name :"), "lblName", txtName, 2);
    addBox(QStringLiteral("Mobile:"), "lblMobile", txtMobile);
    addBox(QStringLiteral("Email:"), "lblEmail", txtEmail, 2);
    addBox(QStringLiteral("Total Amount:"), "lblTotal", txtTotalAmount);
    addBox(QStringLiteral("No. Of Installment:"), "lblCount", txtNoInstalment, 2);
    addBox(QStringLiteral("Installment Amt:"), "lblAmount", txtInstalmentamt);
    addBox(QStringLiteral("First Installment Date:"), "lblFirstDate", txtActivityDate, 2);
    addBox(QStringLiteral("Contact Person"), "lblContact", txtContactPerson);
    addBox(QStringLiteral("Handle by:"), "lblHandle", txtAssignTo, 2);
    boxes->addWidget(NamedLabel(Frame3, QStringLiteral("Installment details:"), "lblDetails"), row,
                     0);
    boxes->addWidget(txtActivityindetails, row++, 1, 1, 3);
    create->addLayout(boxes);
    auto* createButtons = new QHBoxLayout;
    createButtons->addStretch();
    cmdCreate = NamedButton(Frame3, QStringLiteral("Create Installment"), "cmdCreate");
    cmdCancel = NamedButton(Frame3, QStringLiteral("Cancel"), "cmdCancel");
    createButtons->addWidget(cmdCreate);
    createButtons->addWidget(cmdCancel);
    create->addLayout(createButtons);

    // The instalment panel.
    Frame4 = panel(this, "Frame4");
    auto* list = new QVBoxLayout(Frame4);
    Label16 = NamedLabel(Frame4, QStringLiteral("Monthly installment"), "Label16");
    Label16->setStyleSheet(QStringLiteral("font-size: 12pt;"));
    Picture2 = headingStrip(Frame4, "Picture2", Label16);
    list->addWidget(Picture2);
    auto* listBar = new QHBoxLayout;
    txtBillno1 = NamedLabel(Frame4, QString(), "txtBillno1");
    listBar->addWidget(txtBillno1);
    listBar->addStretch();
    Command4 = NamedButton(Frame4, QStringLiteral("Delete records"), "Command4");
    Command2 = NamedButton(Frame4, QStringLiteral("Export"), "Command2");
    Command3 = NamedButton(Frame4, QStringLiteral("Close"), "Command3");
    listBar->addWidget(Command4);
    listBar->addWidget(Command2);
    listBar->addWidget(Command3);
    list->addLayout(listBar);
    MSGRIDINST = new ReportGridView(Frame4, "MSGRIDINST");
    list->addWidget(MSGRIDINST, 1);

    connect(CMDSHOW1, &QPushButton::clicked, this, &frmActivityInstallation::LoadCreditBills);
    connect(Command1, &QPushButton::clicked, this, &frmActivityInstallation::Command1_Click);
    connect(cmdExport, &QPushButton::clicked, this,
            [this] { exportGrid(MSGrid, QStringLiteral("CreditBills")); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdCreate, &QPushButton::clicked, this, &frmActivityInstallation::cmdCreate_Click);
    // Cancel only hides the panel. The count, contact person and details stay as typed and are
    // still there when the panel opens for another bill, since Command1_Click does not reset them.
    connect(cmdCancel, &QPushButton::clicked, Frame3, &QWidget::hide);
    connect(Command4, &QPushButton::clicked, this, &frmActivityInstallation::Command4_Click);
    connect(Command2, &QPushButton::clicked, this,
            [this] { exportGrid(MSGRIDINST, QStringLiteral("Installments")); });
    connect(Command3, &QPushButton::clicked, Frame4, &QWidget::hide);
    connect(MSGRIDINST, &ReportGridView::escapePressed, Frame4, &QWidget::hide);
    // textChanged also fires for text set by code, not just for typing, so filling the total from
    // a bill row recalculates the instalment amount as well.
    connect(txtTotalAmount, &QLineEdit::textChanged, this, &frmActivityInstallation::showAmount);
    connect(txtNoInstalment, &QLineEdit::textChanged, this, &frmActivityInstallation::showAmount);

    // One chain covers the bar, the bill grid and both panels. Qt skips hidden widgets when
    // tabbing, so a closed panel's controls do not get in the way.
    const QList<QWidget*> order{
        txtFilter,        txtFrom,         txtUpto,          CMDSHOW1,       Command1,
        cmdExport,        cmdPrint1,       cmdClose,         MSGrid,         txtBillno,
        txtName,          txtMobile,       txtEmail,         txtTotalAmount, txtNoInstalment,
        txtInstalmentamt, txtActivityDate, txtContactPerson, txtAssignTo,    txtActivityindetails,
        cmdCreate,        cmdCancel,       Command4,         Command2,       Command3,
        MSGRIDINST};
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    SetFormStyle(this);
    // Both ends start at today, so the first Show covers a single day unless the user widens the
    // period.
    txtFrom->setDate(Today());
    txtUpto->setDate(Today());
    resize(1200, 620);
    txtFilter->setFocus();
}

// Fills the bill grid for the period and filter. Both dates must be present; otherwise the user is
// told and the cursor goes to the missing one, From first when both are missing. If the query
// throws, setGrid is not reached and the previous rows stay on screen.
void frmActivityInstallation::LoadCreditBills() {
    const std::optional<QDate> from = txtFrom->date();
    const std::optional<QDate> upto = txtUpto->date();
    if (!from || !upto) {
        prompts().tell(kAppTitle, kInstInvalidDate, Icon::Critical);
        (from ? txtUpto : txtFrom)->setFocus();
        return;
    }
    try {
        MSGrid->setGrid(CreditBillGrid(gCompanyConn, *from, *upto, txtFilter->text()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmActivityInstallation::LoadHandlerList() {
    SetChoices(txtAssignTo, ActivityHandlers(gCompanyConn));
}

// Suggests the amount per instalment from total and count. An empty or unreadable box counts as 0,
// and then the amount box is left untouched rather than cleared. An amount typed by hand survives
// until the total or count changes or another bill is opened.
void frmActivityInstallation::showAmount() {
    const double total = txtTotalAmount->value().value_or(0);
    const double count = txtNoInstalment->value().value_or(0);
    if (total > 0 && count > 0) txtInstalmentamt->setText(Money(InstalmentShare(total, count)));
}

// Opens the panel that fits the selected bill, or closes it when that same panel is already open,
// so the button works as a toggle. The bill is checked on every click, because a series may have
// been created or deleted since the last one.
void frmActivityInstallation::Command1_Click() {
    const int row = MSGrid->currentGridRow();
    const ReportGrid& g = MSGrid->grid();
    // Only rows above 0 count as a bill; with no such row the bill stays empty and the click does
    // nothing. Trimming serves the emptiness test alone: the untrimmed text is what goes to the
    // database calls.
    const QString bill = row > 0 ? g.text(row, kBillGridBillCol) : QString();
    if (bill.trimmed().isEmpty()) return;
    try {
        if (BillHasActivities(gCompanyConn, bill)) {
            if (Frame4->isVisible()) {
                Frame4->hide();
                return;
            }
            // The label must be set before LoadInstalments, which takes the bill number from it
            // and not from the grid.
            txtBillno1->setText(bill);
            LoadInstalments();
            placePanels();
            Frame4->show();
            Frame4->raise();
            MSGRIDINST->setFocus();
            return;
        }
        if (Frame3->isVisible()) {
            Frame3->hide();
            return;
        }
        // Loaded inside the try and before any box is filled, so a failed query leaves the create
        // panel closed and its contents unchanged.
        LoadHandlerList();
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    txtBillno->setText(bill);
    txtMobile->setText(g.text(row, kBillGridMobileCol));
    txtEmail->setText(g.text(row, kBillGridEmailCol));
    txtName->setText(g.text(row, kBillGridNameCol));
    txtActivityDate->setDate(Today());
    // QLineEdit signals only a real change of text. If this bill has the same credit as the
    // previous one, no signal comes and an amount typed by hand for the other bill would remain,
    // hence the direct call that follows.
    txtTotalAmount->setText(g.text(row, kBillGridCreditCol));
    // The amount follows this bill even when the count box is left as it was.
    showAmount();
    placePanels();
    Frame3->show();
    Frame3->raise();
    // The count is the one figure the bill row cannot supply. Selecting it lets typing replace the
    // count left from an earlier bill.
    txtNoInstalment->setFocus();
    txtNoInstalment->selectAll();
}

// Gathers the create panel into a series, has it checked, then saves it. The panel stays open
// after most refusals and after a database error, so the input can be corrected and sent again. It
// closes on success, for an invalid party and when the series already exists.
void frmActivityInstallation::cmdCreate_Click() {
    InstalmentSeries s;
    s.bill = txtBillno->text();
    s.mobile = txtMobile->text();
    s.email = txtEmail->text();
    s.name = txtName->text();
    s.total = txtTotalAmount->value().value_or(0);
    s.count = txtNoInstalment->value().value_or(0);
    const double amount = txtInstalmentamt->value().value_or(0);
    // A blank, zero or negative amount is not passed on; the series then keeps the value its
    // amount member starts with.
    if (amount > 0) s.amount = amount;
    s.firstDate = txtActivityDate->date();
    s.contactPerson = txtContactPerson->text();
    s.details = txtActivityindetails->text();
    s.handleBy = txtAssignTo->currentText();
    // The panel has no time box, so the series carries the time of this click.
    s.time = Now().time().toString(QStringLiteral("HH:mm:ss"));
    try {
        // The refusal text doubles as the key to the box at fault: it is compared with the known
        // messages to choose where the cursor goes. A new message added to InstalmentRefusal lands
        // on the details box unless it gets its own branch here. An invalid party cannot be put
        // right in this panel, so that case hides it and sets no focus.
        const QString refusal = InstalmentRefusal(gCompanyConn, s);
        if (!refusal.isEmpty()) {
            prompts().tell(kAppTitle, refusal, Icon::Critical);
            QWidget* field = nullptr;
            if (refusal == kActInvalidParty)
                Frame3->hide();
            else if (refusal == kInstInvalidDate)
                field = txtActivityDate;
            else if (refusal == kInstInvalidCount)
                field = txtNoInstalment;
            else if (refusal == kInstInvalidAmount)
                field = txtTotalAmount;
            else if (refusal == kInstInvalidHandler)
                field = txtAssignTo;
            else
                field = txtActivityindetails;
            if (field) field->setFocus();
            return;
        }
        // A false result is reported as a series that already exists, which is a separate outcome
        // from an AppError.
        if (!CreateInstalmentSeries(gCompanyConn, s)) {
            prompts().tell(kAppTitle, kInstAlreadyCreated, Icon::Critical);
            Frame3->hide();
            return;
        }
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    prompts().tell(kAppTitle, kInstCreated, Icon::Information);
    Frame3->hide();
    MSGrid->setFocus();
}

// Lists the series of the bill named in the panel's label, so moving the selection in the bill
// grid meanwhile does not change which bill is shown. On an error the old rows remain.
void frmActivityInstallation::LoadInstalments() {
    try {
        MSGRIDINST->setGrid(InstalmentGrid(gCompanyConn, txtBillno1->text()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// Deletes the instalments of the bill in the panel's label, and only after an explicit Yes. The
// list is read again even when the delete failed, so the panel shows what the database holds. The
// panel stays open.
void frmActivityInstallation::Command4_Click() {
    if (prompts().ask(kAppTitle, kInstDeleteQuestion, Icon::Critical) != Answer::Yes) return;
    try {
        DeleteInstalments(gCompanyConn, txtBillno1->text());
    } catch (const AppError& e) {
        TellError(e.text());
    }
    LoadInstalments();
}

// Exports the grid as it was last loaded; no query runs, so changed dates or filter text have no
// effect until the grid is shown again.
void frmActivityInstallation::exportGrid(const ReportGridView* grid, const QString& name) {
    try {
        TypedSheetToExcel(this, name, GridSheet(grid->grid(), {}));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmActivityInstallation::placePanels() {
    // Over the bill grid, from its top, centred on its width.
    const QRect g = MSGrid->geometry();
    for (QFrame* p : {Frame3, Frame4}) {
        // Frame4 asks for the grid width less 40, or its size hint if that is larger; Frame3 asks
        // for its hint alone. Neither may exceed the grid. On a grid 1200 wide Frame4 gets 1160
        // and starts 20 in from the left, while a Frame3 with a hint of 700 starts 250 in. On a
        // grid 600 wide that same Frame3 is cut to 600.
        const int w =
            qMin(g.width(), qMax(p->sizeHint().width(), p == Frame4 ? g.width() - 40 : 0));
        const int h = qMin(g.height(), p == Frame4 ? g.height() : p->sizeHint().height());
        p->setGeometry(g.left() + (g.width() - w) / 2, g.top(), w, h);
    }
}

void frmActivityInstallation::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Esc puts an open panel away (the create panel keeps what was typed).
        if (Frame3->isVisible())
            Frame3->hide();
        else if (Frame4->isVisible())
            Frame4->hide();
        // Esc ends here even when neither panel is open, so it is not passed on to the Enter
        // handling or the base class.
        return;
    }
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

void frmActivityInstallation::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The layout moves the grid but not the floating panels, so they must be placed again after
    // each resize. Hidden panels are placed too.
    placePanels();
}
