#include "admin/frmqueryAnalyzer.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "admin/query_window.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "reports/guarded_run_ui.h"
#include "shell/user_rights.h"
#include "ui/form_style_ui.h"

frmqueryAnalyzer::frmqueryAnalyzer(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmqueryAnalyzer"));
    setWindowTitle(QStringLiteral("Query Analyzer"));
    setAttribute(Qt::WA_DeleteOnClose);

    txtQuery = new QPlainTextEdit(this);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    txtQuery->setTabChangesFocus(true);
    cmdExecute = new QPushButton(QStringLiteral("Execute"), this);
    cmdExecute->setObjectName(QStringLiteral("cmdExecute"));
    dg1 = new QTableView(this);
    dg1->setObjectName(QStringLiteral("dg1"));
    model_ = new GuardedResultModel(this);
    dg1->setModel(model_);
    dg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Command2 = new QPushButton(QStringLiteral("Clear"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Update Query"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command3 = new QPushButton(QStringLiteral("Close"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setPlainText(QueryWindowMaintenanceScript());
    Text1->hide();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdExecute, Command2, Command1, Command3}) buttons->addWidget(b);
    buttons->addStretch();
    auto* main = new QVBoxLayout(this);
    main->addWidget(txtQuery, 2);
    main->addLayout(buttons);
    main->addWidget(dg1, 3);
    resize(900, 600);
    SetFormStyle(this);

    run_ = new GuardedRun(this);
    run_->onDone = [this](const GuardedResult& r) {
        model_->setResult(r);
        cmdExecute->setEnabled(true);
        prompts().tell(kAppTitle, QStringLiteral("Query Executed "), Icon::Information);
    };
    run_->onFailed = [this](const QString& reason) {
        cmdExecute->setEnabled(true);
        prompts().tell(kAppTitle, QStringLiteral("Error : ") + reason, Icon::Critical);
    };
    connect(cmdExecute, &QPushButton::clicked, this, &frmqueryAnalyzer::cmdExecute_Click);
    connect(Command1, &QPushButton::clicked, this, &frmqueryAnalyzer::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmqueryAnalyzer::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &QWidget::close);
}

frmqueryAnalyzer::~frmqueryAnalyzer() = default;

void frmqueryAnalyzer::closeEvent(QCloseEvent* event) {
    LetGoOnClose(run_);
    QWidget::closeEvent(event);
}

void frmqueryAnalyzer::cmdExecute_Click() {
    if (run_->running()) return;
    if (!CheckMayRun(kQueryWindowRight)) return;
    const QueryWindowCheck c = CheckQueryWindowText(txtQuery->toPlainText(), gCompanyConn.engine());
    if (!c.ok) {
        prompts().tell(kAppTitle, c.message, Icon::Critical);
        return;
    }
    if (run_->start(c.statement, {})) cmdExecute->setEnabled(false);
}

void frmqueryAnalyzer::Command1_Click() { txtQuery->setPlainText(Text1->toPlainText()); }

void frmqueryAnalyzer::Command2_Click() { txtQuery->clear(); }
