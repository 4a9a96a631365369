/*
 * Adds to the shared activity list screen the query for pending activities and the step from a
 * selected row to the update screen. The base class supplies the grid, the period boxes and most
 * buttons.
 */
#include "crm/frmActivityList.h"

#include <QPushButton>

#include "common/prompts.h"
#include "crm/activities.h"
#include "crm/frmActivityUpdate.h"
#include "db/app_context.h"
#include "reports/report_grid_view_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/named_controls_ui.h"

frmActivityList::frmActivityList(QWidget* parent)
    : ActivityListScreen(parent, QStringLiteral("Activity List"), "frmActivityList") {
    Command1->setText(QStringLiteral("&Update Activity"));
    cmdPrint = NamedButton(Frame1, QStringLiteral("&Print"), "cmdPrint");
    connect(cmdFilter, &QPushButton::clicked, this, &frmActivityList::LoadActivityList);
    connect(Command1, &QPushButton::clicked, this, &frmActivityList::Command1_Click);
    // cmdPrint must exist before this call, since the list passes its pointer by value.
    finish({cmdFilter, Command1, Command2, cmdPrint, cmdClose});
}

void frmActivityList::LoadActivityList() {
    QDate from, upto;
    if (!period(from, upto)) return;
    RunOrTellError([&] { MSGRID->setGrid(PendingActivityGrid(gCompanyConn, from, upto)); });
}

void frmActivityList::Command1_Click() {
    // Text that is not a number converts to 0, so a click without a usable id stops here.
    const qint64 id = selectedCell(kActivityGridIdCol).toLongLong();
    if (id <= 0) return;
    auto* update = qobject_cast<frmActivityUpdate*>(
        FormManager::instance().open(QStringLiteral("frmActivityUpdate")));
    // The cast gives null if the manager returns nothing or another kind of form.
    if (update) update->LoadActivity(id);
}
