#include "schema/frmReIndexingSql.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "db/app_error.h"
#include "common/prompts.h"
#include "schema/reindex.h"

frmReIndexingSql::frmReIndexingSql(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmReIndexingSql"));
    setWindowTitle(QStringLiteral("Re-Indexing database"));
    // The main window's closing steps do not run: the program just ends.
    endProgram = [] { QCoreApplication::exit(0); };
    layoutControls();
    connect(cmdStart, &QPushButton::clicked, this, &frmReIndexingSql::cmdStart_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReIndexingSql::cmdCancel_Click);
}

void frmReIndexingSql::layoutControls() {
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    PB1 = new QProgressBar(Shape1);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setRange(0, 3);
    PB1->setValue(0);
    PB2 = new QProgressBar(Shape1);
    PB2->setObjectName(QStringLiteral("PB2"));
    PB2->setRange(0, 50);
    PB2->setValue(0);
    auto* bars = new QVBoxLayout(Shape1);
    bars->addWidget(PB1);
    bars->addWidget(PB2);

    cmdStart = new QPushButton(QStringLiteral("Start"), this);
    cmdStart->setObjectName(QStringLiteral("cmdStart"));
    cmdStart->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdStart);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Shape1);
    layout->addLayout(buttons);
    resize(420, 150);
}

void frmReIndexingSql::cmdStart_Click() {
    // One run at a time: the program ends when it is done.
    cmdStart->setEnabled(false);
    cmdCancel->setEnabled(false);
    auto show = [](QProgressBar* bar) {
        return [bar](int value, int maximum) {
            bar->setMaximum(maximum);
            bar->setValue(value);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        };
    };
    try {
        schema::RunReIndex({show(PB1), show(PB2)});
        prompts().tell(kAppTitle, QStringLiteral("Process Complete "));
    } catch (const AppError& e) {
        TellError(e.text());
    }
    endProgram();
}

// Cancel stops only this screen: nothing has run, the program goes on.
void frmReIndexingSql::cmdCancel_Click() { close(); }
