/*
 * Builds the frame the activity list screens have in common and answers what they ask of it: which
 * period is set and what the selected row holds. A derived constructor adds its own boxes to
 * filterRow first and calls finish last, because finish appends the buttons and the closing
 * stretch. Filling the grid is left to the derived screen, and a resize reaches that screen
 * through relayout.
 */
#include "crm/activity_list_ui.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_error.h"
#include "reports/report_grid_view_ui.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

ActivityListScreen::ActivityListScreen(QWidget* parent, const QString& caption, const char* name)
    : QWidget(parent) {
    setObjectName(QLatin1String(name));
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    filterRow = new QHBoxLayout(Frame1);
    filterRow->addWidget(NamedLabel(Frame1, QStringLiteral("From"), "lblFrom"));
    txtFrom = new DateBox(Frame1, "txtFrom", QStringLiteral("From"));
    filterRow->addWidget(txtFrom);
    filterRow->addWidget(NamedLabel(Frame1, QStringLiteral("Upto"), "lblUpto"));
    txtUpto = new DateBox(Frame1, "txtUpto", QStringLiteral("Upto"));
    filterRow->addWidget(txtUpto);
    outer->addWidget(Frame1);
    MSGRID = new ReportGridView(this, "MSGRID");
    outer->addWidget(MSGRID, 1);
    // These buttons get their parent here but no place in the row; finish lays them out in the
    // order the derived screen passes.
    cmdFilter = NamedButton(Frame1, QStringLiteral("&Filter"), "cmdFilter");
    cmdClose = NamedButton(Frame1, QStringLiteral("&Close"), "cmdClose");
    Command1 = NamedButton(Frame1, QString(), "Command1");
    Command2 = NamedButton(Frame1, QStringLiteral("&New Activity"), "Command2");
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    // Nothing is handed over: the entry screen opens as from the menu.
    connect(Command2, &QPushButton::clicked, this,
            [] { FormManager::instance().open(QStringLiteral("frmActivityEntry")); });
    txtFrom->setDate(Today());
    txtUpto->setDate(Today());
}

void ActivityListScreen::finish(const QList<QPushButton*>& buttons) {
    for (QPushButton* b : buttons) filterRow->addWidget(b);
    filterRow->addStretch();
    // Enter walks the period, the filter, the buttons, then the grid.
    QList<QWidget*> order{txtFrom, txtUpto};
    // The box is found by its object name, so a filter box named otherwise stays out of the Enter
    // order.
    if (QWidget* filter = Frame1->findChild<QWidget*>(QStringLiteral("txtFilter"))) order << filter;
    for (QPushButton* b : buttons) order << b;
    order << MSGRID;
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    SetFormStyle(this);
    resize(1100, 560);
    txtFrom->setFocus();
}

bool ActivityListScreen::period(QDate& from, QDate& upto) {
    // from and upto are written only when both boxes pass; a bad From returns before Upto is
    // checked.
    if (!txtFrom->checkFilled() || !txtUpto->checkFilled()) return false;
    from = *txtFrom->date();
    upto = *txtUpto->date();
    return true;
}

QString ActivityListScreen::selectedCell(int col) const {
    const int row = MSGRID->currentGridRow();
    // Row 0 counts as no selection, just as a negative row does.
    return row > 0 ? MSGRID->grid().text(row, col) : QString();
}

void ActivityListScreen::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

void ActivityListScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Runs after the base class, so that a screen can move panels that no layout manages.
    relayout();
}
