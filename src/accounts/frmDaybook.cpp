/*
 * Draws one book for a period in a single or double column grid and exports what is shown. A click
 * on Command3 checks both dates, then the radio buttons choose CashBookSingle or CashBookDouble;
 * both end in drawDayBook, which packs book, dates and layout into the criteria for the base's
 * runLoader. Several members are second names for the base's own controls, so layoutControls must
 * set them before the constructor connects anything.
 */
#include "accounts/frmDaybook.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "accounts/day_book.h"
#include "common/prompts.h"
#include "db/app_error.h"
#include "reports/grid_sheet.h"
#include "reports/report_grid_view_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/named_controls_ui.h"

frmDaybook::frmDaybook(QWidget* parent)
    : ReportScreen(QStringLiteral("frmDaybook"), QStringLiteral("Day Book  . . "), parent) {
    ReportScreenControls parts;
    parts.fromCaption = QStringLiteral("From");
    parts.uptoCaption = QStringLiteral("UpTo");
    buildControls(parts);
    layoutControls();
    MSGrid->setGrid(acc::EmptyDayBookGrid(acc::DayBookLayout::Single));
    SetFormStyle(this);
    // Show refuses a bad date with its own message before anything is read.
    disconnect(Command3, &QPushButton::clicked, this, &ReportScreen::Show);
    // Command3 is the base's cmdShow, so if Show were still connected as well, one click would
    // reach both slots.
    connect(Command3, &QPushButton::clicked, this, &frmDaybook::Command3_Click);
    connect(Command1, &QPushButton::clicked, this, &frmDaybook::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
}

void frmDaybook::layoutControls() {
    auto* lblBook = NamedLabel(this, QStringLiteral("Select Book"), "lblBook");
    ABOOK = NamedCombo(this, "ABOOK", false, this);
    // The chosen text itself goes into DayBookCriteria, so changing an item here changes the book
    // that is asked for, not just its caption.
    ABOOK->addItems({QStringLiteral("CASH"), QStringLiteral("BANK"), QStringLiteral("SALE"),
                     QStringLiteral("PUR"), QStringLiteral("JOUNRAL")});
    ABOOK->setCurrentIndex(0);
    lblBook->setBuddy(ABOOK);
    // No second pair of boxes is made: these point at the base's period boxes, which also get new
    // object names below.
    From = txtFrom;
    Upto = txtUpto;
    From->setObjectName(QStringLiteral("From"));
    Upto->setObjectName(QStringLiteral("Upto"));
    aSingle = new QRadioButton(QStringLiteral("Single Col."), this);
    aSingle->setObjectName(QStringLiteral("aSingle"));
    adouble = new QRadioButton(QStringLiteral("Double Col."), this);
    adouble->setObjectName(QStringLiteral("adouble"));
    // Radio buttons under one parent exclude each other in Qt, so one of the two stays checked and
    // Command3_Click needs to test adouble alone.
    aSingle->setChecked(true);
    Command3 = cmdShow;
    Command3->setObjectName(QStringLiteral("Command3"));
    cmdPrint = NamedButton(this, QStringLiteral("Print"), "cmdPrint");
    Command1 = NamedButton(this, QStringLiteral("Export"), "Command1");
    Command2 = NamedButton(this, QStringLiteral("Close"), "Command2");
    addOutputControls({Command1});

    auto* top = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{lblBook, ABOOK, lblFrom, From, lblUpto, Upto,
                                                      aSingle, adouble})
        top->addWidget(w);
    top->addStretch(1);
    for (QWidget* w : std::initializer_list<QWidget*>{Command3, cmdPrint, Command1, Command2})
        top->addWidget(w);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(progressRow);
    v->addWidget(MSGrid, 1);
    setTabOrder(ABOOK, From);
    setTabOrder(From, Upto);
    setTabOrder(Upto, aSingle);
    setTabOrder(aSingle, adouble);
    setTabOrder(adouble, Command3);
    setTabOrder(Command3, cmdPrint);
    setTabOrder(cmdPrint, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, MSGrid);
    resize(1200, 620);
}

void frmDaybook::Command3_Click() {
    if (running()) return;
    // The first bad box ends the check: with both dates bad there is one message and the cursor
    // goes to From.
    for (DateBox* box : {From, Upto}) {
        if (!box->date()) {
            prompts().tell(kAppTitle, QStringLiteral("Invalid Date !!"), Icon::Critical);
            box->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (adouble->isChecked())
        CashBookDouble();
    else
        CashBookSingle();
}

void frmDaybook::CashBookSingle() { drawDayBook(false); }

void frmDaybook::CashBookDouble() { drawDayBook(true); }

void frmDaybook::drawDayBook(bool twoColumns) {
    const std::optional<QDate> from = From->date(), upto = Upto->date();
    // Checked again because CashBookSingle and CashBookDouble are public slots and can be called
    // without Command3_Click. Here a missing date ends the call with no message.
    if (!from || !upto || running()) return;
    const acc::DayBookLayout layout =
        twoColumns ? acc::DayBookLayout::Double : acc::DayBookLayout::Single;
    runLoader(acc::LoadDayBookGrid, acc::DayBookCriteria(ABOOK->currentText(), *from, *upto, layout));
}

void frmDaybook::Command1_Click() {
    if (running()) return;
    GridSheetSpec spec;
    spec.whole = true;
    try {
        TypedSheetToExcel(this, QStringLiteral("DayBook"), GridSheet(grid(), spec));
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
