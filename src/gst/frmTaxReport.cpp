/*
 * A menu window whose buttons open the GST reports through the form manager, each with the mode
 * that tells the target which register to show. The same target serves two buttons where only the
 * mode differs, as with sale and purchase. The button panel and the "X" are placed by hand in
 * resizeEvent(), so the constructor must size them first and derive from them a minimum size that
 * keeps them apart. Escape and both exit buttons close the window.
 */
#include "gst/frmTaxReport.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <optional>

#include "ui/enter_as_tab_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

namespace {

// Opens a report window; an open one comes forward as the form manager does.
void openGstReportWindow(const QString& form, std::optional<QString> mode) {
    // A mode of std::nullopt is not the same as an empty one: it leaves the opening without a
    // mode, while a string, even an empty one, sets it.
    FormOpening opening;
    opening.form = form;
    opening.formMode = std::move(mode);
    FormManager::instance().open(opening);
}

}  // namespace

frmTaxReport::frmTaxReport(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmTaxReport"));
    setWindowTitle(QString());  // no caption of its own

    // The buttons sit in Frame1, which sits in s1, so moving s1 moves them together. cmdExit is a
    // child of the window itself and keeps to the corner on its own.
    s1 = new QFrame(this);
    s1->setObjectName(QStringLiteral("s1"));
    s1->setFrameShape(QFrame::Box);
    Frame1 = new QFrame(s1);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Command1 = NamedButton(Frame1, QStringLiteral("VAT Report Sale (New)"), "Command1");
    Command2 = NamedButton(Frame1, QStringLiteral("VAT Report Purchase (New)"), "Command2");
    cmdMonthlyVATReport =
        NamedButton(Frame1, QStringLiteral("Monthly VAT Report (Sale)"), "cmdMonthlyVATReport");
    cmdMonthlyVATReportPurchase = NamedButton(
        Frame1, QStringLiteral("Monthly VAT Report (Purchase)"), "cmdMonthlyVATReportPurchase");
    cmdVATReturn = NamedButton(Frame1, QStringLiteral("VAT Return"), "cmdVATReturn");
    cmdBack = NamedButton(Frame1, QStringLiteral("E&xit"), "cmdBack");
    cmdExit = NamedButton(this, QStringLiteral("X"), "cmdExit");
    cmdExit->setFixedWidth(cmdExit->fontMetrics().horizontalAdvance(QStringLiteral("XX")) + 16);

    // The lambdas below copy these names, since the locals are gone by the time a button is
    // clicked.
    const QString tax = QStringLiteral("frmTaxReportNew");
    const QString monthly = QStringLiteral("frmMonthlyVATReport");
    connect(Command1, &QPushButton::clicked, this,
            [tax] { openGstReportWindow(tax, QStringLiteral("Sale")); });
    connect(Command2, &QPushButton::clicked, this,
            [tax] { openGstReportWindow(tax, QStringLiteral("Purchase")); });
    connect(cmdMonthlyVATReport, &QPushButton::clicked, this,
            [monthly] { openGstReportWindow(monthly, QStringLiteral("SALE")); });
    connect(cmdMonthlyVATReportPurchase, &QPushButton::clicked, this,
            [monthly] { openGstReportWindow(monthly, QStringLiteral("PURCHASE")); });
    // The final summary keeps the mode as it was.
    connect(cmdVATReturn, &QPushButton::clicked, this,
            [] { openGstReportWindow(QStringLiteral("frmVATfinalReport"), std::nullopt); });
    connect(cmdBack, &QPushButton::clicked, this, &QWidget::close);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QVBoxLayout(Frame1);
    for (QPushButton* b : {Command1, Command2, cmdMonthlyVATReport, cmdMonthlyVATReportPurchase,
                           cmdVATReturn, cmdBack})
        buttons->addWidget(b);
    auto* panel = new QVBoxLayout(s1);
    panel->addWidget(Frame1);

    // No layout of the window sizes these two, so they take their natural size here; the minimum
    // size below is worked out from it.
    s1->adjustSize();
    cmdExit->adjustSize();
    // Room for the panel lifted above the middle and "X" beside it.
    const int lift = 200 / kTwipsPerPixel;
    // At the minimum height the panel's top lies at half the spare height less the lift, which is
    // (lift + cmdExit height + 8) - lift, so 8 pixels plus the height of "X". The same sum leaves
    // the width of "X" plus 8 on either side, and the panel never covers it.
    setMinimumSize(s1->width() + 2 * cmdExit->width() + 16,
                   s1->height() + 2 * (lift + cmdExit->height()) + 16);
    // Each call puts its second widget right behind its first, so the chain has to be built from
    // front to back.
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, cmdMonthlyVATReport);
    setTabOrder(cmdMonthlyVATReport, cmdMonthlyVATReportPurchase);
    setTabOrder(cmdMonthlyVATReportPurchase, cmdVATReturn);
    setTabOrder(cmdVATReturn, cmdBack);
    setTabOrder(cmdBack, cmdExit);
    resize(minimumSize().expandedTo(QSize(600, 420)));
}

// Both children need placing again at every size change. In a window 600 wide, a panel 300 wide
// starts at (600 - 300) / 2 = 150.
void frmTaxReport::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // "X" on the top right; the panel centred, 200 twips above the middle.
    cmdExit->move(width() - cmdExit->width(), 10 / kTwipsPerPixel);
    const int lift = 200 / kTwipsPerPixel;
    s1->move((width() - s1->width()) / 2, (height() - s1->height()) / 2 - lift);
}

// Escape is taken first and closes the window. Other keys are offered to the Enter-as-Tab
// handling, and what it does not use goes on to QWidget.
void frmTaxReport::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
