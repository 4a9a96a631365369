/*
 * Shows the prospects that match a lead source and a filter text, and leads from there to a
 * prospect's conversation history or to the activity entry screen. The constructor fills the
 * source box, but the grid stays unloaded until the Filter button runs LoadProspectList. The
 * history panel lies over the form outside its layout and is looked up by the mobile number in the
 * selected row. Export works on the rows already in the grid.
 */
#include "crm/frmActivityLeadList.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "crm/conversation_history_ui.h"
#include "crm/instalments.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "masters/customers.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmActivityLeadList::frmActivityLeadList(QWidget* parent) : QWidget(parent) {
    // This object name differs from the class name and is also what the export below passes on as
    // its name, so changing it changes the export.
    setObjectName(QStringLiteral("frmActivityProspectList"));
    setWindowTitle(QStringLiteral("Prospect List"));
    auto* outer = new QVBoxLayout(this);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    auto* row = new QHBoxLayout(Frame1);
    row->addWidget(NamedLabel(Frame1, QStringLiteral("Lead Sorces"), "lblLeadby"));
    txtLeadby = NamedCombo(Frame1, "txtLeadby", true);
    txtLeadby->setMinimumWidth(160);
    row->addWidget(txtLeadby);
    row->addWidget(NamedLabel(Frame1, QStringLiteral("Filter"), "lblFilter"));
    txtFilter = NamedEdit(Frame1, "txtFilter");
    txtFilter->setMinimumWidth(160);
    row->addWidget(txtFilter);
    cmdFilter = NamedButton(Frame1, QStringLiteral("&Filter"), "cmdFilter");
    cmdExport = NamedButton(Frame1, QStringLiteral("&Export"), "cmdExport");
    Command1 = NamedButton(Frame1, QStringLiteral("&Conversation history"), "Command1");
    Command2 = NamedButton(Frame1, QStringLiteral("&New Activity"), "Command2");
    cmdClose = NamedButton(Frame1, QStringLiteral("&Close"), "cmdClose");
    const QList<QPushButton*> buttons{cmdFilter, cmdExport, Command1, Command2, cmdClose};
    for (QPushButton* b : buttons) row->addWidget(b);
    row->addStretch();
    outer->addWidget(Frame1);
    MSGRID = new ReportGridView(this, "MSGRID");
    outer->addWidget(MSGRID, 1);
    Frame3 = new ConversationHistoryPanel(this);
    Frame3->leadColumnsWidth = 1200;

    connect(cmdFilter, &QPushButton::clicked, this, &frmActivityLeadList::LoadProspectList);
    connect(cmdExport, &QPushButton::clicked, this, [this] {
        try {
            TypedSheetToExcel(this, objectName(), GridSheet(MSGRID->grid(), {}));
        } catch (const AppError& e) {
            TellError(e.text());
        }
    });
    connect(Command1, &QPushButton::clicked, this, [this] {
        // The panel is positioned before it loads. With no row above 0 selected it is still
        // called, with an empty mobile number.
        Frame3->placeOver(Frame1, MSGRID);
        const int r = MSGRID->currentGridRow();
        Frame3->LoadConversationHistory(r > 0 ? MSGRID->grid().text(r, kProspectGridMobileCol)
                                              : QString());
    });
    // Nothing is handed over: the entry screen opens as from the menu.
    connect(Command2, &QPushButton::clicked, this,
            [] { FormManager::instance().open(QStringLiteral("frmActivityEntry")); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    QList<QWidget*> order{txtLeadby, txtFilter};
    for (QPushButton* b : buttons) order << b;
    order << MSGRID;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    SetFormStyle(this);
    resize(1100, 560);
    // A failed query here is reported but does not stop the screen from opening; the source box is
    // then simply without choices.
    LoadLeadSources();
    txtLeadby->setFocus();
}

void frmActivityLeadList::LoadLeadSources() {
    txtLeadby->clear();
    try {
        txtLeadby->addItems(LeadSources(gCompanyConn));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // Adding items to an empty combo box makes the first one current, so the text is set back to
    // empty after filling. Doing it before addItems would have no lasting effect.
    txtLeadby->setCurrentText(QString());
}

// Runs the query with the source and filter text as they stand in the boxes. On an error the
// previous rows stay in the grid.
void frmActivityLeadList::LoadProspectList() {
    try {
        MSGRID->setGrid(ProspectGrid(gCompanyConn, txtLeadby->currentText(), txtFilter->text()));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmActivityLeadList::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

void frmActivityLeadList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The history panel is not managed by the layout, so it has to follow the bar and grid by
    // hand. The test covers a resize that arrives before the panel has been created.
    if (Frame3) Frame3->placeOver(Frame1, MSGRID);
}
