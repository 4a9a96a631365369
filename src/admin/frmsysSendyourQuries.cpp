#include "admin/frmsysSendyourQuries.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/prompts.h"
#include "common/url_helpers.h"
#include "db/app_context.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

namespace {
struct Column {
    const char* heading;
    int twips;  // 0: the grid's own width
};
const Column kColumns[admin::kSupportColumns] = {
    {"Complaint no", 0},
    {"Date", 2000},
    {"Status", 1000},
    {"Quries", 2000},
    {"Quries in Details", 3000},
    {"Engineer Name", 1500},
    {"Engineer Remark", 2500},
    {"Customer Feedback", 2500},
};
}  // namespace

const QStringList& frmsysSendyourQuries::Subjects() {
    static const QStringList subjects{QStringLiteral("Looking for New Installation"),
                                      QStringLiteral("Looking for New Company"),
                                      QStringLiteral("Amc Services Due"),
                                      QStringLiteral("Format Design New/Change"),
                                      QStringLiteral("Software Tranning"),
                                      QStringLiteral("Visit Required"),
                                      QStringLiteral("Outstanding Related Queries"),
                                      QStringLiteral("GST Related Queries"),
                                      QStringLiteral("Account Related Queries"),
                                      QStringLiteral("Other Queries")};
    return subjects;
}

frmsysSendyourQuries::frmsysSendyourQuries(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmsysSendyourQuries"));
    setWindowTitle(QStringLiteral("Send your Queries"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    QFont small = txtCompanydetails->font();
    small.setPointSize(8);
    txtCompanydetails->setFont(small);
    typed_ = new EntryWatch(this);
    typed_->watch({txtProbleminDetail, txtAlternateno, txtFeedback});
    connect(cmdSubmit, &QPushButton::clicked, this, &frmsysSendyourQuries::cmdSubmit_Click);
    connect(Command1, &QPushButton::clicked, this, &frmsysSendyourQuries::Command1_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frmsysSendyourQuries::cmdUpdate_Click);

    try {
        company_ = admin::ReadSupportCompany(gMainConn, gInstDir);
    } catch (const AppError& e) {
        TellError(e.text());
    }
    txtCompanydetails->setText(admin::SupportCompanyText(company_));
    txtQueries->addItems(Subjects());
    LoadList();
}

void frmsysSendyourQuries::layoutControls() {
    auto* details = new QGroupBox(QStringLiteral("Your Company details"), this);
    txtCompanydetails = NamedLabel(details, QString(), "txtCompanydetails");
    txtCompanydetails->setTextInteractionFlags(Qt::TextSelectableByMouse);
    (new QVBoxLayout(details))->addWidget(txtCompanydetails);

    txtQueries = NamedCombo(this, "txtQueries", false);
    txtProbleminDetail = NamedEdit(this, "txtProbleminDetail");
    txtProbleminDetail->setMaxLength(50);
    txtAlternateno = NamedEdit(this, "txtAlternateno");
    txtAlternateno->setMaxLength(50);
    cmdSubmit = NamedButton(this, QStringLiteral("Submit"), "cmdSubmit");
    auto* entry = new QFormLayout;
    entry->addRow(QStringLiteral("Select your Queries"), txtQueries);
    entry->addRow(QStringLiteral("Queries in details"), txtProbleminDetail);
    entry->addRow(QStringLiteral("Alternate contact no"), txtAlternateno);

    MSGrid = new QTableWidget(this);
    MSGrid->setObjectName(QStringLiteral("MSGrid"));
    MSGrid->horizontalHeader()->hide();
    MSGrid->verticalHeader()->hide();
    MSGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    MSGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    MSGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    MSGrid->setColumnCount(admin::kSupportColumns);
    MSGrid->setMinimumHeight(200);

    Command1 = NamedButton(this, QStringLiteral("Feedback"), "Command1");
    Frame1 = new QGroupBox(QStringLiteral("please share your feedback"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    txtComplaint = NamedLabel(Frame1, QString(), "txtComplaint");
    txtRatting = NamedCombo(Frame1, "txtRatting", false);
    txtRatting->addItems({QStringLiteral("5"), QStringLiteral("4"), QStringLiteral("3"),
                          QStringLiteral("2"), QStringLiteral("1")});
    txtFeedback = NamedEdit(Frame1, "txtFeedback");
    txtFeedback->setMaxLength(50);
    cmdUpdate = NamedButton(Frame1, QStringLiteral("Update"), "cmdUpdate");
    auto* fb = new QFormLayout(Frame1);
    fb->addRow(QString(), txtComplaint);
    fb->addRow(QStringLiteral("Ratting"), txtRatting);
    fb->addRow(QStringLiteral("Feedback"), txtFeedback);
    fb->addRow(QString(), cmdUpdate);
    Frame1->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(details);
    auto* right = new QVBoxLayout;
    right->addLayout(entry);
    auto* submitRow = new QHBoxLayout;
    submitRow->addStretch(1);
    submitRow->addWidget(cmdSubmit);
    right->addLayout(submitRow);
    top->addLayout(right, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(NamedLabel(this, QStringLiteral("Your Queries List"), "lblList"));
    v->addWidget(MSGrid, 1);
    v->addWidget(Frame1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Command1);
    bottom->addStretch(1);
    v->addLayout(bottom);
    setTabOrder(txtQueries, txtProbleminDetail);
    setTabOrder(txtProbleminDetail, txtAlternateno);
    setTabOrder(txtAlternateno, cmdSubmit);
    setTabOrder(cmdSubmit, MSGrid);
    setTabOrder(MSGrid, Command1);
    setTabOrder(Command1, txtRatting);
    setTabOrder(txtRatting, txtFeedback);
    setTabOrder(txtFeedback, cmdUpdate);
    resize(1100, 640);
}

void frmsysSendyourQuries::clearGrid() {
    MSGrid->clearContents();
    MSGrid->setRowCount(2);
    for (int c = 0; c < admin::kSupportColumns; ++c) {
        auto* h = new QTableWidgetItem(QString::fromLatin1(kColumns[c].heading));
        QFont f = h->font();
        f.setBold(true);
        h->setFont(f);
        MSGrid->setItem(0, c, h);
        if (kColumns[c].twips > 0) MSGrid->setColumnWidth(c, kColumns[c].twips / kTwipsPerPixel);
    }
}

admin::SupportAnswer frmsysSendyourQuries::call(const QString& stype, const QString& complaintNo,
                                                const QString& problem, const QString& remark) {
    admin::SupportRequest r;
    r.stype = stype;
    r.complaintNo = complaintNo;
    r.alternateNo = txtAlternateno->text();
    r.problem = problem;
    r.remark = remark;
    return admin::CallSupport(admin::ReadSupportEndpoint(gAppFolder), company_, r,
                              admin::SupportHttpOptions());
}

void frmsysSendyourQuries::LoadList() {
    clearGrid();
    // Without the support address the list stays empty.
    if (admin::ReadSupportEndpoint(gAppFolder).url.isEmpty()) return;
    admin::SupportAnswer a;
    try {
        a = call(QStringLiteral("S"), QString(), txtQueries->currentText(),
                 txtProbleminDetail->text());
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, e.text(), Icon::Critical);
        return;
    }
    int row = 1;
    for (const QStringList& cells : a.rows) {
        for (int c = 0; c < admin::kSupportColumns; ++c)
            MSGrid->setItem(row, c, new QTableWidgetItem(cells.value(c)));
        if (const auto colour = admin::SupportStatusColour(cells.value(2)))
            MSGrid->item(row, 2)->setBackground(QColor((*colour)[0], (*colour)[1], (*colour)[2]));
        ++row;
        MSGrid->setRowCount(row + 1);
    }
}

void frmsysSendyourQuries::cmdSubmit_Click() {
    const admin::SupportEndpoint endpoint = admin::ReadSupportEndpoint(gAppFolder);
    if (endpoint.url.isEmpty()) {
        prompts().tell(kAppTitle, admin::kSupportAddressMissing, Icon::Information);
        return;
    }
    if (!IsInternetConnected(endpoint.url)) {
        prompts().tell(kAppTitle, QStringLiteral("Internet connection failed"), Icon::Information);
        return;
    }
    try {
        const admin::SupportAnswer a = call(QStringLiteral("I"), QString(),
                                            txtQueries->currentText(), txtProbleminDetail->text());
        prompts().tell(kAppTitle, a.msg, Icon::Information);
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, e.text(), Icon::Critical);
        return;
    }
    typed_->reset();
    LoadList();
}

void frmsysSendyourQuries::Command1_Click() {
    if (Frame1->isVisible()) {
        Frame1->hide();
        return;
    }
    const int row = MSGrid->currentRow();
    const QString number =
        row >= 1 && MSGrid->item(row, 0) ? MSGrid->item(row, 0)->text().trimmed() : QString();
    if (number.isEmpty()) return;
    txtComplaint->setText(number);
    Frame1->show();
    txtRatting->setCurrentIndex(0);
    txtRatting->setFocus();
}

void frmsysSendyourQuries::cmdUpdate_Click() {
    const int row = MSGrid->currentRow();
    const QString number =
        row >= 1 && MSGrid->item(row, 0) ? MSGrid->item(row, 0)->text() : QString();
    try {
        const admin::SupportAnswer a =
            call(QStringLiteral("U"), number, txtRatting->currentText(), txtFeedback->text());
        prompts().tell(kAppTitle, a.msg, Icon::Information);
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, e.text(), Icon::Critical);
        return;
    }
    txtFeedback->clear();
    typed_->reset();
    LoadList();
    Frame1->hide();
}

void frmsysSendyourQuries::closeEvent(QCloseEvent* event) {
    if (!typed_->acceptClose(event)) return;
    QWidget::closeEvent(event);
}

void frmsysSendyourQuries::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (Frame1->isVisible()) {
            Frame1->hide();
            return;
        }
        close();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
