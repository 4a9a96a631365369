/*
 * Lists the activities of one party type, customers or prospects, for a chosen period. The type is
 * fixed at construction and picks the title, the object name and the rows that LoadPartyActivities
 * asks for. The base class supplies the period, grid and shared buttons; this class adds the text
 * filter, the export and a history panel for the selected row's mobile.
 */
#include "crm/frmActivitylistofCustomer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "common/prompts.h"
#include "crm/activities.h"
#include "crm/conversation_history_ui.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

// Any type other than 1 is stored as 0, so title, name and query agree.
frmActivitylistofCustomer::frmActivitylistofCustomer(int type, QWidget* parent)
    : ActivityListScreen(parent,
                         type == 1 ? QStringLiteral("Activitiy List of Prospect")
                                   : QStringLiteral("Activity List of Customer"),
                         type == 1 ? "frmActivitylistofProspect" : "frmActivitylistofCustomer"),
      type_(type == 1 ? 1 : 0) {
    filterRow->addWidget(NamedLabel(Frame1, QStringLiteral("Filter"), "lblFilter"));
    txtFilter = NamedEdit(Frame1, "txtFilter");
    txtFilter->setMinimumWidth(160);
    filterRow->addWidget(txtFilter);
    cmdExport = NamedButton(Frame1, QStringLiteral("&Export"), "cmdExport");
    Command1->setText(QStringLiteral("&Conversation history"));
    Frame3 = new ConversationHistoryPanel(this);
    connect(cmdFilter, &QPushButton::clicked, this,
            &frmActivitylistofCustomer::LoadPartyActivities);
    connect(cmdExport, &QPushButton::clicked, this, &frmActivitylistofCustomer::cmdExport_Click);
    connect(Command1, &QPushButton::clicked, this, [this] {
        // Positions the panel over the current grid area before its content is loaded.
        relayout();
        Frame3->LoadConversationHistory(selectedCell(kActivityGridMobileCol));
    });
    finish({cmdFilter, cmdExport, Command1, Command2, cmdClose});
}

void frmActivitylistofCustomer::LoadPartyActivities() {
    QDate from, upto;
    // Without a usable period the grid keeps its present rows.
    if (!period(from, upto)) return;
    RunOrTellError([&] {
        MSGRID->setGrid(PartyActivityGrid(gCompanyConn, type_, from, upto, txtFilter->text()));
    });
}

void frmActivitylistofCustomer::cmdExport_Click() {
    // Every cell as the grid holds it: sheet column A is the hidden column 0.
    try {
        TypedSheetToExcel(this, objectName(), GridSheet(MSGRID->grid(), {}));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmActivitylistofCustomer::relayout() {
    // The pointer is null until the constructor creates the panel, so an earlier layout call does
    // nothing.
    if (Frame3) Frame3->placeOver(Frame1, MSGRID);
}
