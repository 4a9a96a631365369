/*
 * Builds a panel that floats over a list screen and shows one party's activities in a grid with
 * its own export. It starts hidden; LoadConversationHistory toggles it and reads the rows through
 * fill before showing them. No layout holds the panel, so its owner has to call placeOver before
 * it is shown and again after a resize.
 */
#include "crm/conversation_history_ui.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

#include "common/prompts.h"
#include "crm/activities.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

ConversationHistoryPanel::ConversationHistoryPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("Frame3"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    auto* box = new QVBoxLayout(this);
    Picture1 = new QFrame(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setAutoFillBackground(true);
    auto* title = new QHBoxLayout(Picture1);
    Label4 = NamedLabel(Picture1, QStringLiteral("Conversation history"), "Label4");
    title->addWidget(Label4);
    title->addStretch();
    Command3 = NamedButton(Picture1, QStringLiteral("Export"), "Command3");
    Command4 = NamedButton(Picture1, QStringLiteral("Close"), "Command4");
    title->addWidget(Command3);
    title->addWidget(Command4);
    box->addWidget(Picture1);
    MSGRID1 = new ReportGridView(this, "MSGRID1");
    box->addWidget(MSGRID1, 1);
    // The title strip's own look, over the form's style.
    Label4->setStyleSheet(QStringLiteral("font-size: 15pt; font-weight: bold;"));
    // The selector ties the colour to the object name set above; without it the label and buttons
    // inside would take the colour too.
    Picture1->setStyleSheet(
        QStringLiteral("QFrame#Picture1 { background-color: rgb(255, 192, 128); }"));
    hide();

    connect(Command4, &QPushButton::clicked, this, &QWidget::hide);
    // Escape arrives from the grid as this signal, and from the panel's other controls through
    // keyPressEvent.
    connect(MSGRID1, &ReportGridView::escapePressed, this, &QWidget::hide);
    connect(Command3, &QPushButton::clicked, this, [this] {
        try {
            TypedSheetToExcel(window(), QStringLiteral("ConversationHistory"),
                              GridSheet(MSGRID1->grid(), {}));
        } catch (const AppError& e) {
            TellError(e.text());
        }
    });
}

void ConversationHistoryPanel::fill(const QString& mobile) {
    try {
        ReportGrid g = ConversationHistoryGrid(gCompanyConn, mobile);
        // The widths are changed on the local grid before it is moved into the view; column 0
        // keeps its own.
        if (leadColumnsWidth > 0)
            for (int c = 1; c <= 3; ++c) g.column(c).width = leadColumnsWidth;
        MSGRID1->setGrid(std::move(g));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void ConversationHistoryPanel::LoadConversationHistory(const QString& mobile) {
    // While the panel is open the mobile is ignored, so showing another party takes one call to
    // close and one to load.
    if (isVisible()) {
        hide();
        return;
    }
    fill(mobile);
    show();
    raise();
    MSGRID1->setFocus();
}

void ConversationHistoryPanel::placeOver(const QWidget* filterRow, const QWidget* grid) {
    const int top = filterRow->geometry().bottom() + 1 + 50 / kTwipsPerPixel;
    // The width is the grid's less 40, at least 300, but the parent's width less 20 caps both: a
    // grid of 1080 in a parent of 1100 gives 1040 at x 30, and a grid of 230 in a parent of 250
    // gives 230 at x 10.
    const int w = qMin(parentWidget()->width() - 20, qMax(grid->width() - 40, 300));
    const int h = qMax(grid->geometry().bottom() - top, 150);
    setGeometry((parentWidget()->width() - w) / 2, top, w, h);
}

void ConversationHistoryPanel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QFrame::keyPressEvent(event);
}
