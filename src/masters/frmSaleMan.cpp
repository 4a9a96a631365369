#include "masters/frmSaleMan.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "db/app_error.h"
#include "common/form_style_ui.h"
#include "common/named_controls_ui.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "masters/master_code.h"
#include "masters/salesmen.h"
#include "printing/report_stream.h"
#include "db/app_context.h"
#include "shell/enter_as_tab_ui.h"

frmSaleMan::frmSaleMan(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmSaleMan"));
    setWindowTitle(QStringLiteral("Sales Man Entry"));
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);
    connect(cmdnew, &QPushButton::clicked, this, &frmSaleMan::cmdnew_Click);
    connect(cmdEdit, &QPushButton::clicked, this, &frmSaleMan::cmdEdit_Click);
    connect(cmdSave, &QPushButton::clicked, this, &frmSaleMan::cmdSave_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frmSaleMan::cmdDelete_Click);
    connect(cmdRefresh, &QPushButton::clicked, this, &frmSaleMan::cmdRefresh_Click);
    connect(cmdCard, &QPushButton::clicked, this, &frmSaleMan::cmdCard_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    ClearBoxes();
    resize(10185 / kTwipsPerPixel, 8820 / kTwipsPerPixel);
    FillList();
}

void frmSaleMan::layoutControls() {
    txtName = NamedEdit(this, "txtName");
    txtCode = NamedEdit(this, "txtCode");
    txtAdd1 = NamedEdit(this, "txtAdd1");
    txtAdd2 = NamedEdit(this, "txtAdd2");
    txtPhone = NamedEdit(this, "txtPhone");
    txtMobile = NamedEdit(this, "txtMobile");
    txtTarget = NamedEdit(this, "txtTarget");
    txtcommission = NamedEdit(this, "txtcommission");
    txtName->installEventFilter(this);
    txtCode->installEventFilter(this);

    auto* boxes = new QGridLayout;
    auto row = [boxes, this](int r, const char* caption, QWidget* w) {
        boxes->addWidget(new QLabel(QString::fromUtf8(caption), this), r, 0);
        boxes->addWidget(w, r, 1);
    };
    row(0, "Name", txtName);
    row(1, "Code", txtCode);
    row(2, "Address", txtAdd1);
    boxes->addWidget(txtAdd2, 3, 1);
    row(4, "Phone", txtPhone);
    row(5, "Mobile", txtMobile);
    row(6, "Target", txtTarget);
    row(7, "Commission(%)", txtcommission);

    cmdnew = NamedButton(this, "&New", "cmdnew");
    cmdEdit = NamedButton(this, "&Edit", "cmdEdit");
    cmdSave = NamedButton(this, "&Save", "cmdSave");
    cmdDelete = NamedButton(this, "&Delete", "cmdDelete");
    cmdRefresh = NamedButton(this, "&Refresh", "cmdRefresh");
    cmdCard = NamedButton(this, "PrintCard", "cmdCard");
    cmdExit = NamedButton(this, "E&xit", "cmdExit");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdnew, cmdEdit, cmdSave, cmdDelete, cmdRefresh, cmdCard, cmdExit})
        buttons->addWidget(b);

    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setAllColumnsShowFocus(true);
    LV1->setHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Address"),
                          QStringLiteral("Address1"), QStringLiteral("Phone"),
                          QStringLiteral("Mobile"), QStringLiteral("Traget"),
                          QStringLiteral("BarCode")});
    LV1->setSortingEnabled(true);
    LV1->sortByColumn(-1, Qt::AscendingOrder);

    auto* v = new QVBoxLayout(this);
    v->addLayout(boxes);
    v->addLayout(buttons);
    v->addWidget(LV1, 1);
    cmdSave->setEnabled(false);
}

void frmSaleMan::ClearBoxes() {
    for (QLineEdit* b :
         {txtName, txtCode, txtAdd1, txtAdd2, txtPhone, txtMobile, txtTarget, txtcommission})
        b->clear();
    // A card barcode proposed for an entry that was given up must not go to
    // the next salesman saved.
    pendingBarCode_.clear();
}

void frmSaleMan::FillList() {
    LV1->clear();
    QList<SalesmanEntry> all;
    try {
        all = LoadSalesmen(gCompanyConn);
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    const bool sorted = LV1->isSortingEnabled();
    LV1->setSortingEnabled(false);
    for (const SalesmanEntry& s : all)
        new QTreeWidgetItem(LV1, {s.code, s.name, s.add1, s.add2, s.phone, s.mobile,
                                  PlainNumber(s.target), s.barCode});
    LV1->setSortingEnabled(sorted);
    if (LV1->topLevelItemCount() > 0) LV1->setCurrentItem(LV1->topLevelItem(0));
}

QString frmSaleMan::selectedCode() const {
    const QTreeWidgetItem* item = LV1->currentItem();
    return item ? item->text(0) : QString();
}

void frmSaleMan::setEditing(bool editing) {
    cmdnew->setEnabled(!editing);
    cmdEdit->setEnabled(!editing);
    cmdDelete->setEnabled(!editing);
    cmdSave->setEnabled(editing);
}

void frmSaleMan::CODEGEN() {
    pendingBarCode_ = ProposeMasterCode(gCompanyConn, MasterCode::Salesman, txtName->text());
    txtCode->setText(pendingBarCode_);
}

void frmSaleMan::cmdnew_Click() {
    try {
        gEntryMode = QStringLiteral("NEW");
        ClearBoxes();
        setEditing(true);
        txtName->setFocus();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::txtName_LostFocus() {
    txtName->setText(txtName->text().toUpper());
    if (gEntryMode != QLatin1String("NEW")) return;
    try {
        CODEGEN();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::txtCode_LostFocus() {
    if (gEntryMode != QLatin1String("NEW")) return;
    try {
        if (LoadSalesman(gCompanyConn, txtCode->text().trimmed())) {
            prompts().tell(kAppTitle, kSmanCodeExists);
            QTimer::singleShot(0, txtCode, qOverload<>(&QWidget::setFocus));
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::loadSelected() {
    const auto s = LoadSalesman(gCompanyConn, selectedCode());
    if (!s) return;
    txtName->setText(s->name);
    txtCode->setText(s->code);
    txtAdd1->setText(s->add1);
    txtAdd2->setText(s->add2);
    txtPhone->setText(s->phone);
    txtMobile->setText(s->mobile);
    txtTarget->setText(PlainNumber(s->target));
    txtcommission->setText(PlainNumber(s->commission));
}

void frmSaleMan::cmdEdit_Click() {
    try {
        gEntryMode = QStringLiteral("EDIT");
        if (LV1->topLevelItemCount() > 0) {
            loadSelected();
            txtName->setFocus();
            txtName->selectAll();
        }
        setEditing(true);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::cmdSave_Click() {
    SalesmanEntry e;
    e.name = txtName->text();
    e.code = txtCode->text().trimmed();
    e.add1 = txtAdd1->text();
    e.add2 = txtAdd2->text();
    e.phone = txtPhone->text();
    e.mobile = txtMobile->text();
    e.target = LeadingNumber(txtTarget->text());
    e.commission = LeadingNumber(txtcommission->text());
    const QString refusal = SalesmanRefusal(e);
    if (!refusal.isEmpty()) {
        prompts().tell(kAppTitle, refusal);
        if (refusal == kSmanInvalidName)
            txtName->setFocus();
        else if (refusal == kSmanInvalidCode)
            txtCode->setFocus();
        else
            txtcommission->setFocus();
        return;
    }
    try {
        SaveSalesman(gCompanyConn, e, pendingBarCode_);
    } catch (const AppError& ex) {
        TellError(ex.text());
        return;
    }
    ClearBoxes();
    cmdRefresh_Click();
    cmdnew->setFocus();
}

void frmSaleMan::cmdRefresh_Click() {
    try {
        setEditing(false);
        ClearBoxes();
        FillList();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::cmdDelete_Click() {
    try {
        if (LV1->topLevelItemCount() > 0) {
            if (SalesmanHasLines(gCompanyConn, selectedCode())) {
                prompts().tell(kAppTitle, kSmanHasLines);
                return;
            }
            loadSelected();
        }
        const QString code = txtCode->text().trimmed();
        if (code.isEmpty()) {
            prompts().tell(kAppTitle, kSmanNothingToDelete);
            return;
        }
        const QString question = QStringLiteral("Sales Man Code: ") + code +
                                 QStringLiteral("\nSales Man Name: ") + txtName->text() +
                                 QStringLiteral("\nAre you sure you want to Delete this Code ?");
        if (prompts().ask(kAppTitle, question) != Answer::Yes) return;
        switch (DeleteSalesman(gCompanyConn, code)) {
            case SalesmanDelete::HasLines:
                // A bill line written meanwhile keeps the salesman.
                prompts().tell(kAppTitle, kSmanHasLines);
                return;
            case SalesmanDelete::NoCode:
                prompts().tell(kAppTitle, kSmanNothingToDelete);
                return;
            case SalesmanDelete::Deleted:
                break;
        }
        ClearBoxes();
        FillList();
        prompts().tell(kAppTitle, kSmanDeleted);
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::cmdCard_Click() {
    if (LV1->topLevelItemCount() == 0 || !LV1->currentItem()) return;
    try {
        const QString heading = LoadParameters(gMainConn, gInstDir).BarLebal;
        pendingBarCode_ = EnsureSalesmanCardCode(gCompanyConn, selectedCode());
        ZebraSMan(pendingBarCode_, heading, QStringLiteral("\""));
        ShowReportInViewer();
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

void frmSaleMan::ZebraSMan(const QString& barCode, const QString& heading, const QString& quote) {
    WriteSalesmanCard(gCompanyConn, gAppFolder, barCode, heading,
                      quote.isEmpty() ? QLatin1Char('"') : quote.at(0));
}

bool frmSaleMan::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == txtName) txtName_LostFocus();
        if (watched == txtCode) txtCode_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

void frmSaleMan::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (prompts().ask(kAppTitle, QStringLiteral("Do you want to Cancel This Entry  ?")) ==
            Answer::Yes)
            ClearBoxes();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}
