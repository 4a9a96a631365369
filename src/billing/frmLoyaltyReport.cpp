/*
 * Shows loyalty vouchers between two dates, with an optional filter text, in a read-only grid that
 * can be exported. Show runs the member LoadLoyaltyVouchers, which queries through the free
 * function of the same name and writes the rows and a total into MSGrid. Export hands over that
 * same grid, so it works on what the last Show left there. The event overrides only ease keyboard
 * entry.
 */
#include "billing/frmLoyaltyReport.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "billing/loyalty.h"
#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "ui/enter_as_tab_ui.h"

frmLoyaltyReport::frmLoyaltyReport(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmLoyaltyReport"));
    setWindowTitle(QStringLiteral("Loyalty Report"));
    // The form deletes itself on close, so it must be created with new, and pointers to it are
    // invalid afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    txtFrom = new DateBox(this, "txtFrom", QStringLiteral("From"), false, this);
    txtUpto = new DateBox(this, "txtUpto", QStringLiteral("Upto"), false, this);
    txtFilter = NamedEdit(this, "txtFilter");
    CMDSHOW1 = NamedButton(this, QStringLiteral("&Show"), "CMDSHOW1");
    cmdExport = NamedButton(this, QStringLiteral("Export"), "cmdExport");
    cmdClose = NamedButton(this, QStringLiteral("&Close"), "cmdClose");
    MSGrid = new QTableWidget(2, 11, this);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSGrid->verticalHeader()->hide();
    MSGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    MSGrid->setHorizontalHeaderLabels({"ID", "BILLNO", "DATE", "LOYALTY", "LOYALTY NO",
                                       "LOYALTY NAME", "LOYALTY AMOUNT", "ACNO", "ACNAME",
                                       "MOBILE", "BILL AMOUNT"});

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("From"), this));
    top->addWidget(txtFrom);
    top->addWidget(new QLabel(QStringLiteral("Upto"), this));
    top->addWidget(txtUpto);
    top->addWidget(new QLabel(QStringLiteral("Filter"), this));
    top->addWidget(txtFilter);
    for (QPushButton* b : {CMDSHOW1, cmdExport, cmdClose}) top->addWidget(b);
    top->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(MSGrid, 1);  // the grid fills the form as it is resized
    SetFormStyle(this);

    // Both dates start at today, so Show works at once; nothing is loaded until it is pressed.
    txtFrom->setDate(Today());
    txtUpto->setDate(Today());
    connect(CMDSHOW1, &QPushButton::clicked, this, &frmLoyaltyReport::LoadLoyaltyVouchers);
    connect(cmdExport, &QPushButton::clicked, this, [this] { ExportGridToExcel(MSGrid); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

void frmLoyaltyReport::LoadLoyaltyVouchers() {
    // Cleared before the dates are checked, so a wrong date or a failed query leaves an empty
    // grid, not rows of an earlier period. Headers and row count stay.
    MSGrid->clearContents();
    MSGrid->setRowCount(std::max(2, MSGrid->rowCount()));
    const auto from = txtFrom->date(), upto = txtUpto->date();
    if (!from || !upto) {
        prompts().tell(kAppTitle, QStringLiteral("Invalid Date !!"), Icon::Critical);
        return;
    }
    LoyaltyVoucherReport rep;
    try {
        // The leading :: is needed: without it the name finds this member function, which takes no
        // arguments.
        rep = ::LoadLoyaltyVouchers(gCompanyConn, *from, *upto, txtFilter->text());
    } catch (const AppError& e) {
        // The user is told and the form stays open with its dates and filter, ready for another
        // try.
        TellError(e.text());
        return;
    }
    const QList<QStringList> rows = rep.rows + QList<QStringList>{rep.totalRow()};
    // Keeps one blank row under the total: 5 vouchers and the total make 6 rows, so the grid needs
    // 7. It only grows, so a shorter result leaves more blank rows below.
    if (MSGrid->rowCount() < rows.size() + 1) MSGrid->setRowCount(int(rows.size()) + 1);
    // The grid takes ownership of each item and frees it on the next clearing.
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows[r].size(); ++c) MSGrid->setItem(r, c, new QTableWidgetItem(rows[r][c]));
}

bool frmLoyaltyReport::eventFilter(QObject* watched, QEvent* event) {
    // A date box takes its whole text when it gets the focus.
    if (event->type() == QEvent::FocusIn && (watched == txtFrom || watched == txtUpto)) {
        auto* box = static_cast<QLineEdit*>(watched);
        // Put off until the focus event has been handled, since the box may still set its own
        // cursor or selection then. With the box as context, the call is dropped if the box is
        // destroyed first.
        QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    // The event is passed on, not consumed, so the box still gets its focus normally.
    return QWidget::eventFilter(watched, event);
}

void frmLoyaltyReport::keyPressEvent(QKeyEvent* event) {
    // Keys that HandleEnterAsTab does not take go on to the usual widget handling.
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
