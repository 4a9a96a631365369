/*
 * Lists instalment reminders for a period and a filter text, exports the grid and opens the
 * conversation history of the selected row's mobile. The constructor adds its controls to the
 * shared row, wires them and calls finish last; the Filter button runs LoadDueInstalments.
 */
#include "crm/frmActivityDueInst.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/prompts.h"
#include "crm/activities.h"
#include "crm/conversation_history_ui.h"
#include "crm/instalments.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmActivityDueInst::frmActivityDueInst(QWidget* parent)
    : ActivityListScreen(parent, QStringLiteral("Pending Installment List"), "frmActivityDueInst") {
    filterRow->addWidget(NamedLabel(Frame1, QStringLiteral("Filter"), "lblFilter"));
    // finish looks this box up by the name "txtFilter" to put it in the Enter order.
    txtFilter = NamedEdit(Frame1, "txtFilter");
    txtFilter->setMinimumWidth(160);
    filterRow->addWidget(txtFilter);
    cmdExport = NamedButton(Frame1, QStringLiteral("&Export"), "cmdExport");
    Command1->setText(QStringLiteral("&Conversation history"));
    Frame3 = new ConversationHistoryPanel(this);
    connect(cmdFilter, &QPushButton::clicked, this, &frmActivityDueInst::LoadDueInstalments);
    connect(cmdExport, &QPushButton::clicked, this, [this] {
        try {
            TypedSheetToExcel(this, objectName(), GridSheet(MSGRID->grid(), {}));
        } catch (const AppError& e) {
            TellError(e.text());
        }
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        // No layout holds the panel, so it is placed against the grid's present size before it is
        // toggled.
        relayout();
        Frame3->LoadConversationHistory(selectedCell(kActivityGridMobileCol));
    });
    finish({cmdFilter, cmdExport, Command1, Command2, cmdClose});
}

void frmActivityDueInst::LoadDueInstalments() {
    QDate from, upto;
    // An unreadable date ends the call here, and the rows already listed stay.
    if (!period(from, upto)) return;
    RunOrTellError(
        [&] { MSGRID->setGrid(DueInstalmentGrid(gCompanyConn, from, upto, txtFilter->text())); });
}

void frmActivityDueInst::relayout() {
    // Frame3 is null until the constructor has made it, hence the test.
    if (Frame3) Frame3->placeOver(Frame1, MSGRID);
}
