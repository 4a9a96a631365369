/*
 * Builds the controls shared by the GST list screens and runs the list chosen on them. The
 * constructor makes the common controls through buildControls and rewires Show; the derived screen
 * then hands its own to layoutControls, which places everything and sets the tab order. A click on
 * Show goes through only when chosenLoader returns a loader, and loadReport asks for it again and
 * runs it with the period's criteria.
 */
#include "gst/gst_period_screen_ui.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/app_context.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

GstPeriodScreen::GstPeriodScreen(const QString& formName, const QString& caption,
                                 const char* gridName, QWidget* parent, bool escCloses)
    : ReportScreen(formName, caption, parent) {
    ReportScreenControls parts;
    parts.fromCaption = QStringLiteral("From");
    parts.uptoCaption = QStringLiteral("UpTo");
    // Without a valid financial year the start date set by default in the parts stays.
    if (gFinYearFrom.isValid()) parts.from = gFinYearFrom;
    parts.enterToShow = true;
    parts.escCloses = escCloses;
    parts.progressName = QStringLiteral("pb1");
    buildControls(parts);
    MSGrid->setObjectName(QLatin1String(gridName));
    // An alias, not a second button: Command1 and cmdShow are one object, so the disconnect below
    // takes the base class's handler off this very button.
    Command1 = cmdShow;
    Command1->setObjectName(QStringLiteral("Command1"));
    // Without a list chosen Show does nothing, not even check the dates.
    disconnect(Command1, &QPushButton::clicked, this, &ReportScreen::Show);
    connect(Command1, &QPushButton::clicked, this, [this] {
        if (chosenLoader()) Show();
    });
    Command2 = NamedButton(this, QStringLiteral("&Export"), "Command2");
    Command3 = NamedButton(this, QStringLiteral("E&xit"), "Command3");
    addOutputControls({Command2});
    connect(Command2, &QPushButton::clicked, this, &GstPeriodScreen::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

void GstPeriodScreen::layoutControls(const QList<QWidget*>& leading, const QList<QWidget*>& choices,
                                     const QList<QWidget*>& buttons) {
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    auto* period = new QHBoxLayout(Frame2);
    for (QWidget* w : std::initializer_list<QWidget*>{lblFrom, txtFrom, lblUpto, txtUpto}) {
        w->setParent(Frame2);
        period->addWidget(w);
    }

    auto* top = new QHBoxLayout;
    QList<QWidget*> row = leading;
    row << Frame2 << choices << Command1 << Command2 << buttons << Command3;
    for (QWidget* w : row) top->addWidget(w);
    top->addStretch(1);
    // This becomes the screen's own layout, and a widget holds just one, so layoutControls is
    // meant for a single call.
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);

    // A frame of choices takes the cursor on its buttons.
    QList<QWidget*> order;
    const auto take = [&order](QWidget* w) {
        if (w->focusPolicy() != Qt::NoFocus) {
            order << w;
            return;
        }
        for (QWidget* child : w->findChildren<QWidget*>())
            if (child->focusPolicy() != Qt::NoFocus) order << child;
    };
    for (QWidget* w : leading) take(w);
    for (QWidget* w : QList<QWidget*>{txtFrom, txtUpto} + choices) take(w);
    order << Command1 << Command2 << buttons << Command3 << MSGrid;
    // Runs after the layouts have taken the widgets in, because setTabOrder needs both widgets of
    // a pair in the same window.
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
    order.first()->setFocus();
    SetFormStyle(this);
    resize(1200, 600);
}

void GstPeriodScreen::loadReport() {
    if (ReportLoader loader = chosenLoader()) runLoader(std::move(loader), periodCriteria());
}

void GstPeriodScreen::Command2_Click() {
    // A click while a list is loading is dropped, not kept for later.
    if (running()) return;
    ExportGridToExcel(MSGrid);
}
