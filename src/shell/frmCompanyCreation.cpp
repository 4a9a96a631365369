#include "shell/frmCompanyCreation.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>

#include "common/clock.h"
#include "ui/entry_boxes_ui.h"
#include "ui/entry_watch_ui.h"
#include "ui/form_style_ui.h"
#include "common/prompts.h"
#include "shell/company_forms_ui.h"
#include "shell/connection_settings.h"
#include "ui/enter_as_tab_ui.h"
#include "shell/company_load.h"
#include "shell/user_rights.h"

namespace {

QLineEdit* box(QWidget* parent, const char* name) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

frmCompanyCreation::frmCompanyCreation(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("frmCompanyCreation"));
    setWindowTitle(kCompanyFormCaption);
    setAttribute(Qt::WA_DeleteOnClose);
    layoutControls();
    SetFormStyle(this);

    connect(Command3, &QPushButton::clicked, this, &frmCompanyCreation::Command3_Click);
    connect(Command2, &QPushButton::clicked, this, &frmCompanyCreation::Command2_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCompanyCreation::cmdCancel_Click);
    for (QWidget* w : {static_cast<QWidget*>(acompany), static_cast<QWidget*>(aEmail),
                       static_cast<QWidget*>(FromDate), static_cast<QWidget*>(UpToDate)})
        w->installEventFilter(this);

    resetYear();
    mode_ = QStringLiteral("NEW");
    typed_ = new EntryWatch(this);
    typed_->watchAll(this);
}

void frmCompanyCreation::layoutControls() {
    Frame1 = new QGroupBox(QStringLiteral("Company Information "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    acompany = box(Frame1, "acompany");
    aadd1 = box(Frame1, "aadd1");
    aadd2 = box(Frame1, "aadd2");
    acity = box(Frame1, "acity");
    acountry = box(Frame1, "acountry");
    aphno = box(Frame1, "aphno");
    aphno2 = box(Frame1, "aphno2");
    amno = box(Frame1, "amno");
    // Digits and "." only, typed or pasted.
    amno->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), amno));
    afax = box(Frame1, "afax");
    aEmail = box(Frame1, "aEmail");
    avat = box(Frame1, "avat");
    acst = box(Frame1, "acst");
    atin = box(Frame1, "atin");
    aDlNo = box(Frame1, "aDlNo");
    RegName = box(Frame1, "RegName");
    FromDate = new DateBox(Frame1, "FromDate", kFromDateCaption);
    UpToDate = new DateBox(Frame1, "UpToDate", kUptoDateCaption);
    txtDateFormat = new QComboBox(Frame1);
    txtDateFormat->setObjectName(QStringLiteral("txtDateFormat"));
    txtDateFormat->addItems({QStringLiteral("YYYY-MM-DD"), QStringLiteral("DD/MM/YYYY")});
    txtOrg = new QComboBox(Frame1);
    txtOrg->setObjectName(QStringLiteral("txtOrg"));
    txtOrg->addItems({QStringLiteral("Single Ver"), QStringLiteral("Vir Idu")});
    txtOrg->setCurrentIndex(-1);
    txtBranchID = box(Frame1, "txtBranchID");
    txtDir = box(Frame1, "txtDir");
    txtDatabaseName = box(Frame1, "txtDatabaseName");

    Frame2 = new QGroupBox(QStringLiteral("Coupon Service"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    txtSTOREID = box(Frame2, "txtSTOREID");
    txtDeviceID = box(Frame2, "txtDeviceID");

    txtCompanyID = new QLabel(this);
    txtCompanyID->setObjectName(QStringLiteral("txtCompanyID"));
    txtCompanyID->hide();

    Command3 = new QPushButton(QStringLiteral("&New"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command2 = new QPushButton(QStringLiteral("Save"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    // Two columns of labelled boxes, in the order Enter walks them.
    struct Field {
        const char* caption;
        QWidget* box;
    };
    const Field left[] = {
        {"Director / Prop Name:", RegName},
        {"Company", acompany},
        {"Address1", aadd1},
        {"Address2", aadd2},
        {"City", acity},
        {"Country", acountry},
        {"Phone1", aphno},
        {"Phone2", aphno2},
        {"Mobile*", amno},
        {"PIN", afax},
        {"Company Email *", aEmail},
    };
    const Field right[] = {
        {"Company's GSTN No.", avat},        {"Company's Adhar. No.", acst},
        {"Company's Other No.", atin},       {"Company's PAN No.", aDlNo},
        {"Financial year From :", FromDate}, {"Upto:", UpToDate},
        {"Date Format:", txtDateFormat},     {"Application Type", txtOrg},
        {"Branch ID", txtBranchID},          {"Installation directory", txtDir},
        {"Database Name:", txtDatabaseName},
    };
    auto* grid = new QGridLayout(Frame1);
    int row = 0;
    QWidget* previous = nullptr;
    auto place = [&](const Field& f, int column) {
        auto* label = new QLabel(QLatin1String(f.caption), Frame1);
        label->setBuddy(f.box);
        grid->addWidget(label, row, column);
        grid->addWidget(f.box, row, column + 1);
        if (previous) setTabOrder(previous, f.box);
        previous = f.box;
        ++row;
    };
    for (const Field& f : left) place(f, 0);
    row = 0;
    for (const Field& f : right) place(f, 2);

    auto* coupon = new QGridLayout(Frame2);
    coupon->addWidget(new QLabel(QStringLiteral("STORE ID :"), Frame2), 0, 0);
    coupon->addWidget(txtSTOREID, 0, 1);
    coupon->addWidget(new QLabel(QStringLiteral("DEVICE ID :"), Frame2), 1, 0);
    coupon->addWidget(txtDeviceID, 1, 1);
    setTabOrder(previous, txtSTOREID);
    setTabOrder(txtSTOREID, txtDeviceID);
    setTabOrder(txtDeviceID, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, cmdCancel);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Frame2, 1);
    buttons->addStretch(1);
    buttons->addWidget(Command3);
    buttons->addWidget(Command2);
    buttons->addWidget(cmdCancel);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Frame1, 1);
    v->addLayout(buttons);
    resize(860, 520);
}

void frmCompanyCreation::resetYear() {
    const QDate today = Today();
    FromDate->setText(DefaultYearFrom(today));
    UpToDate->setText(DefaultYearUpto(today));
}

CompanyRecord frmCompanyCreation::record() const {
    CompanyRecord r;
    r.companyId = txtCompanyID->text().trimmed().toLongLong();
    r.company = acompany->text();
    r.add1 = aadd1->text();
    r.add2 = aadd2->text();
    r.city = acity->text();
    r.country = acountry->text();
    r.phone1 = aphno->text();
    r.phone2 = aphno2->text();
    r.mobile = amno->text();
    r.pin = afax->text();
    r.email = aEmail->text();
    r.gstNo = avat->text();
    r.aadhaarNo = acst->text();
    r.otherNo = atin->text();
    r.panNo = aDlNo->text();
    r.director = RegName->text();
    r.fromDate = FromDate->text();
    r.uptoDate = UpToDate->text();
    r.dateFormat = txtDateFormat->currentText();
    r.orgName = txtOrg->currentText();
    r.storeId = txtSTOREID->text();
    r.deviceId = txtDeviceID->text();
    r.branchId = txtBranchID->text();
    r.instDir = txtDir->text();
    r.dbName = txtDatabaseName->text();
    return r;
}

void frmCompanyCreation::setCompanyId(const QString& id) {
    txtCompanyID->setText(id);
    ReadCompanyinfo();
}

void frmCompanyCreation::ReadCompanyinfo() {
    std::optional<CompanyRecord> r;
    try {
        r = ReadCompany(gMainConn, txtCompanyID->text().trimmed().toLongLong());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    if (!r) return;
    mode_ = QStringLiteral("EDIT");
    proposal_.clear();
    acompany->setText(r->company);
    aadd1->setText(r->add1);
    aadd2->setText(r->add2);
    acity->setText(r->city);
    acountry->setText(r->country);
    aphno->setText(r->phone1);
    aphno2->setText(r->phone2);
    amno->setText(r->mobile);
    afax->setText(r->pin);
    aEmail->setText(r->email);
    avat->setText(r->gstNo);
    acst->setText(r->aadhaarNo);
    atin->setText(r->otherNo);
    aDlNo->setText(r->panNo);
    RegName->setText(r->director);
    FromDate->setText(r->fromDate);
    UpToDate->setText(r->uptoDate);
    txtDateFormat->setCurrentIndex(
        std::max(0, txtDateFormat->findText(r->dateFormat, Qt::MatchFixedString)));
    txtOrg->setCurrentIndex(txtOrg->findText(r->orgName, Qt::MatchFixedString));
    txtSTOREID->setText(r->storeId);
    txtDeviceID->setText(r->deviceId);
    txtBranchID->setText(r->branchId);
    txtDir->setText(r->instDir);
    txtDatabaseName->setText(r->dbName);
    typed_->reset();
}

void frmCompanyCreation::ClearCompanyFields() {
    for (QLineEdit* b :
         {acompany, aadd1,      aadd2,       acity,       acountry, aphno,          aphno2,
          amno,     afax,       aEmail,      avat,        acst,     atin,           aDlNo,
          RegName,  txtSTOREID, txtDeviceID, txtBranchID, txtDir,   txtDatabaseName})
        b->clear();
    txtOrg->setCurrentIndex(-1);
    txtDateFormat->setCurrentIndex(0);
    txtCompanyID->clear();
    proposal_.clear();
    resetYear();
    if (typed_) typed_->reset();
}

void frmCompanyCreation::CODEGEN() {
    try {
        proposal_ =
            ProposeInstallationCode(gMainConn, acompany->text(), Today().year());
    } catch (const AppError& e) {
        TellError(e.text());
        return;
    }
    ShowProposal(txtDir, proposal_);
    txtDatabaseName->setText(CompanyDbPrefix() + proposal_);
}

void frmCompanyCreation::acompany_LostFocus() {
    acompany->setText(acompany->text().toUpper());
    if (mode_ == QLatin1String("NEW")) CODEGEN();
}

void frmCompanyCreation::aEmail_LostFocus() {
    aEmail->setText(aEmail->text().toLower());
    if (IsValidEmail(aEmail->text())) return;
    prompts().tell(kAppTitle, kInvalidEmailText);
    aEmail->clear();
    aEmail->setFocus();
}

bool frmCompanyCreation::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut && MovesOnInside(event)) {
        if (watched == acompany)
            acompany_LostFocus();
        else if (watched == aEmail)
            aEmail_LostFocus();
    } else if (event->type() == QEvent::FocusIn && (watched == FromDate || watched == UpToDate)) {
        auto* d = static_cast<QLineEdit*>(watched);
        QTimer::singleShot(0, d, [d] { d->selectAll(); });
    }
    return QWidget::eventFilter(watched, event);
}

void frmCompanyCreation::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        focusWidget() == UpToDate) {
        RegName->setFocus();
        return;
    }
    if (!HandleEnterAsTab(this, event)) QWidget::keyPressEvent(event);
}

void frmCompanyCreation::Command3_Click() {
    mode_ = QStringLiteral("NEW");
    ClearCompanyFields();
    RegName->setFocus();
}

void frmCompanyCreation::Command2_Click() {
    if (!CheckMayRun(kCreateCompanyRight)) return;
    // A date the boxes cannot read is refused there, naming the box.
    if (!CheckEntryBoxes(this)) return;
    CompanyRecord r = record();
    const auto refusal = CheckCompanyForSave(r);
    if (refusal) {
        prompts().tell(refusal->title, refusal->message);
        if (auto* w = findChild<QWidget*>(refusal->control)) w->setFocus();
        return;
    }
    if (!Company_Write()) return;
    if (movedOn_) return;
    ClearCompanyFields();
    Command3->setFocus();
}

bool frmCompanyCreation::Company_Write() {
    const CompanyRecord r = record();
    CompanyWriteResult saved;
    try {
        const ServerSettings settings = CurrentServerSettings();
        CompanyWriteOptions options;
        options.year = Today().year();
        options.codeIsProposal = mode_ == QLatin1String("NEW") && !proposal_.isEmpty() &&
                                 r.instDir.trimmed() == proposal_;
        const QString dbName = r.dbName.trimmed();
        if (IsSafeDatabaseName(dbName) && !DatabaseExists(settings, dbName)) {
            if (prompts().ask(kAppTitle, CreateDatabaseQuestion(dbName)) != Answer::Yes)
                return false;
        }
        options.createMissingDatabase = true;
        saved = WriteCompany(gMainConn, settings, r, options);
    } catch (const AppError& e) {
        // Nothing of the company was kept; the typed boxes stay for another try.
        TellError(e.text());
        return false;
    }
    if (saved.outcome == CompanyWrite::InstDirExists) {
        prompts().tell(kAppTitle, kInstDirExistsText);
        txtDir->setFocus();
        txtDir->selectAll();
        return false;
    }
    // The start-up road goes on to the company just made.
    if (IsStartupWindow(this) && saved.outcome == CompanyWrite::Inserted) {
        NextWindow next;
        try {
            next = LoadSavedCompany(saved);
        } catch (const AppError& e) {
            TellError(e.text());
            return true;
        }
        movedOn_ = true;
        OpenNextWindow(next);
        close();
    }
    return true;
}

void frmCompanyCreation::cmdCancel_Click() { close(); }

void frmCompanyCreation::closeEvent(QCloseEvent* event) {
    if (!movedOn_ && !typed_->acceptClose(event)) return;
    QWidget::closeEvent(event);
    if (IsStartupWindow(this) && !movedOn_) EndProgram();
}
