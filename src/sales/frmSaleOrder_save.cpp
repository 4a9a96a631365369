// The sale order screen's save, reading, delete, print and mail.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "billing/bill_customer.h"
#include "billing/frmSale2.h"
#include "common/clock.h"
#include "common/email.h"
#include "ui/entry_boxes_ui.h"
#include "common/nulls.h"
#include "printing/pdf_export_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/frmViewer.h"
#include "printing/report_staging.h"
#include "printing/sale_bill_print.h"
#include "printing/sale_bill_print_ui.h"
#include "sales/frmSaleOrder.h"
#include "ui/form_manager_ui.h"
#include "ui/main_window_ui.h"

namespace {

using MailSender =
    std::function<bool(const QString&, const QString&, const QString&, const QString&)>;

// Keeps the one sender in a function-local static, built on first use, so it exists however early
// SetSaleOrderMailSender is called. It is returned by reference: assigning through it changes the
// sender for every later mail.
MailSender& mailSender() {
    static MailSender f = [](const QString& to, const QString& subject, const QString& body,
                             const QString& file) { return SendEmail(to, subject, body, file).ok; };
    return f;
}

// The order's report template, shipped with the program.
const QString kSaleOrderTemplate = QStringLiteral("SORD.rpt");

}  // namespace

void SetSaleOrderMailSender(MailSender sender) { mailSender() = std::move(sender); }

// An empty text from SaleOrderLockedText means the order may be changed. A failed check counts as
// locked, so a delete does not go on when the order's state could not be read.
bool frmSaleOrder::lockedOrder() {
    QString text;
    try {
        text = SaleOrderLockedText(*entry_, entry_->settings.allowModify);
    } catch (const AppError& e) {
        TellError(e.text());
        return true;
    }
    if (text.isEmpty()) return false;
    prompts().tell(kAppTitle, text, Icon::Critical);
    return true;
}

// --- Reading -----------------------------------------------------------------------

void frmSaleOrder::openDocument(const DocumentRequest& request) {
    // A blank series in the request keeps the one on the screen.
    if (!request.series.isEmpty()) txtSR->setText(request.series.trimmed().toUpper());
    // filling_ marks a change made by the program. The read is then called outright and does not
    // hang on the box's change signal.
    filling_ = true;
    txtBillno->setText(request.number.trimmed());
    filling_ = false;
    ReadSaleOrder();
    txtBillno->setFocus();
}

// A found order fills the header boxes and sets readKey_. Otherwise readKey_ is cleared and the
// header boxes keep their text. In both cases the lines are listed again at the end.
void frmSaleOrder::ReadSaleOrder() {
    std::optional<SaleOrderRecord> r;
    pullHeader();
    try {
        // The stamp first, then the header, then the lines' working copy.
        entry_->load([&] {
            // The leading :: reaches the free function that queries the database; without it the
            // name would mean this method, which takes no arguments.
            r = ::ReadSaleOrder(gCompanyConn, txtSR->text(), txtBillno->text());
            return r.has_value();
        });
    } catch (const AppError& e) {
        TellError(e.text());
    }
    // The test is on r and not on the load: an error raised after the header was read has been
    // told, and the header is still shown.
    if (r) {
        filling_ = true;
        cmdNew->setText(QStringLiteral("&Save"));
        aVdate->setText(r->dateText);
        txtAcNo->setText(r->acNo);
        txtAcName->setText(r->acName);
        txtMobile->setText(r->mobile);
        txtCustomerName->setText(r->custName);
        txtAdd1->setText(r->add1);
        txtAdd2->setText(r->add2);
        txtCounter->setText(r->counter);
        txtEmail->setText(r->email);
        txtSAmt->setText(r->sAmt);
        txtTaxAmt->setText(r->taxAmt);
        txtDiscRate->setText(r->discRate);
        txtDiscAmt->setText(r->discAmt);
        txtBamt->setText(r->bAmt);
        txtRecAmt->setText(r->recAmt);
        txtDDate->setText(r->dDate);
        txtTime->setCurrentText(r->deliveryTime);
        txtAddCharge->setText(r->addCharge);
        txtRemark->setText(r->remark);
        txtPONO->setText(r->poNo);
        txtPODATE->setText(r->poDate);
        txtPOBy->setCurrentText(r->poBy);
        txtBranch->setCurrentText(r->branch);
        txtSMan->setCurrentText(r->salesman);
        txtCardNo->setText(r->cardNo);
        txtCardExpiry->setText(r->cardExpiry);
        // Case does not matter here. A blank pay kind leaves the chosen button alone, while any
        // other unknown text counts as cash.
        if (r->payKind.compare(QLatin1String("Credit"), Qt::CaseInsensitive) == 0)
            OpCredit->setChecked(true);
        else if (r->payKind.compare(QLatin1String("CreditCard"), Qt::CaseInsensitive) == 0)
            OpCreditCard->setChecked(true);
        else if (!r->payKind.isEmpty())
            OpCash->setChecked(true);
        // The frame is set by hand because setChecked does not emit clicked.
        FCard->setVisible(OpCreditCard->isChecked());
        filling_ = false;
        // The save gets this key as ctx.readKey and so learns which stored order the screen was
        // read from.
        readKey_ = SaleOrderKey(txtSR->text(), txtBillno->text());
    } else {
        readKey_.clear();
    }
    // Pulled a second time because the boxes may now hold the stored header, and the listing must
    // not work from what stood there before.
    pullHeader();
    ListDocumentLines();
}

// readKey_ doubles as the answer: ReadSaleOrder leaves it filled only for an order it found.
bool frmSaleOrder::readStored() {
    ReadSaleOrder();
    return !readKey_.isEmpty();
}

// When the computer's series cannot be read, the one on the screen serves instead, trimmed and in
// capitals.
QString frmSaleOrder::ownSeries() {
    try {
        return SaleOrderSeries(gMainConn, entry_->computer());
    } catch (const AppError&) {
        return txtSR->text().trimmed().toUpper();
    }
}

DocumentNumbering frmSaleOrder::numbering(const QString& series) {
    return SaleOrderNumbering(series);
}

// --- Save ---------------------------------------------------------------------------

bool frmSaleOrder::saveOrder() {
    // A print or mail after a refused save acts on nothing.
    savedNo_.clear();
    savedEmail_.clear();
    if (!CheckEntryBoxes(this)) return false;
    pullHeader();
    SaleOrderBoxes b;
    b.poNo = txtPONO->text();
    b.poDate = txtPODATE->text();
    b.poBy = txtPOBy->currentText();
    b.dDate = txtDDate->text();
    b.branch = txtBranch->currentText();
    b.deliveryTime = txtTime->currentText();
    // Credit is tested first, then card; with neither chosen the order is stored as cash.
    // ReadSaleOrder turns the same three words back into the buttons, so both places must agree on
    // them.
    b.payKind = OpCredit->isChecked()       ? QStringLiteral("Credit")
                : OpCreditCard->isChecked() ? QStringLiteral("CreditCard")
                                            : QStringLiteral("Cash");
    b.cardNo = txtCardNo->text();
    b.cardExpiry = txtCardExpiry->text();
    b.mobile = txtMobile->text();
    b.custName = txtCustomerName->text();
    b.email = txtEmail->text();
    b.add1 = txtAdd1->text();
    b.add2 = txtAdd2->text();
    b.add3 = txtAdd3->text();
    b.area = txtArea->text();
    b.city = txtCity->text();
    b.pin = txtPIN->text();
    b.remark = txtRemark->text();
    b.userName = txtUserName->text();
    SaleOrderSaveContext ctx;
    ctx.mainDb = gMainConn;
    ctx.now = Now();
    ctx.userName = gUserName;
    ctx.allowModify = entry_->settings.allowModify;
    ctx.cLimit = entry_->settings.cLimit;
    ctx.readKey = readKey_;

    // o is filled only if SaveSaleOrder really runs, so g, which tells how the guard ended, has to
    // be looked at first.
    SaleOrderSaveOutcome o;
    GuardedSave g;
    try {
        g = RunGuardedSave(gCompanyConn, entry_->guardedKind(), entry_->pending, [&](const QString& token) {
            // The token is known only when the guard calls back, so ctx is completed here, just
            // before the save uses it.
            ctx.token = token;
            o = SaveSaleOrder(*entry_, b, ctx);
        }, true);
    } catch (const AppError& e) {
        TellError(e.text());
        return false;
    }
    // When settleSave returns false, SavedBefore is the one kind that still counts as saved. This
    // call's o is not used then: the mail address comes from the box, and the day total, the
    // messages and the SMS below are passed over.
    if (!settleSave(g)) {
        if (g.kind != GuardedSave::SavedBefore) return false;
        savedEmail_ = b.email.trimmed();
        return true;
    }
    if (!o.saved) {
        if (o.refusal)
            prompts().tell(o.refusal->title, o.refusal->text,
                           o.refusal->critical ? Icon::Critical : Icon::Information);
        QWidget* to = nullptr;
        // For None, to stays null and the focus does not move.
        switch (o.focus) {
            case OrderFocus::PoNo: to = txtPONO; break;
            case OrderFocus::Branch: to = txtBranch; break;
            case OrderFocus::Time: to = txtTime; break;
            case OrderFocus::AcName: to = txtAcName; break;
            case OrderFocus::Lines: to = LV1; break;
            case OrderFocus::Mobile: to = txtMobile; break;
            case OrderFocus::DiscRate: to = txtDiscRate; break;
            case OrderFocus::AddCharge: to = txtAddCharge; break;
            case OrderFocus::Advance: to = txtRecAmt; break;
            case OrderFocus::CardNo:
                // The card frame may be hidden, and the number could not be typed until it is
                // shown.
                FCard->show();
                to = txtCardNo;
                break;
            case OrderFocus::None: break;
        }
        if (to) to->setFocus();
        return false;
    }
    // Print and mail work from these two members, because clearAfterSave is about to empty the
    // boxes.
    savedNo_ = o.savedNo;
    savedEmail_ = o.email;
    // The new text is built on the one the panel shows now, so this must run once for each order
    // saved.
    SetMainWindowDatePanelText(DayTotalText(MainWindowDatePanelText(), o.dayTotalAdd));
    if (!o.logError.isEmpty())
        prompts().tell(
            kAppTitle,
            QStringLiteral("The order is saved, but the edit log could not be written: ") +
                o.logError,
            Icon::Critical);
    if (o.renumbered)
        prompts().tell(kAppTitle,
                       QStringLiteral("Order No. ") + o.shownNo +
                           QStringLiteral(" was taken on another workstation. This order is saved "
                                          "as ") +
                           o.savedNo,
                       Icon::Information);
    // The gateway tells its own failures.
    try {
        // The order is already stored at this point. An error in sending is told, but the screen
        // is still cleared and the method still returns true.
        SendSaleOrderSms(gCompanyConn, o, {ChkSMS->isChecked(), CHKSMSVENDER->isChecked()},
                         GatewaySmsSender());
    } catch (const AppError& e) {
        TellError(e.text());
    }
    clearAfterSave();
    return true;
}

// Empties the boxes and the list, forgets the order read and lets refreshScreen set up the next
// one, then puts the counter sale account back.
void frmSaleOrder::clearAfterSave() {
    for (QLineEdit* box :
         {txtBamt, txtSAmt, txtTaxAmt, txtIGSTAmt, txtSGSTAmt, txtCGSTAmt,
          static_cast<QLineEdit*>(txtDiscRate), txtDiscAmt, static_cast<QLineEdit*>(txtDiscRs),
          static_cast<QLineEdit*>(txtRecAmt), txtCardNo, txtCardExpiry, txtCustomerName, txtAdd1,
          txtAdd2, txtMobile, txtReturnAmt, txtEmail, txtRemark})
        box->clear();
    FCard->hide();
    LV1->clear();
    // Without this the next order would go to the save with the key of the one just stored.
    readKey_.clear();
    // A read order's counter is its saved lines'; the next order starts on 1.
    if (txtCounter->text().trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
        txtCounter->setText(QStringLiteral("1"));
    refreshScreen();
    // The counter sale again, name and number together, as at opening.
    txtAcNo->setText(QStringLiteral("CSALE"));
    // setText moves no focus, so the lookup that fills in the account's name is called by hand.
    leaveAcNo();
    ListofCustomer->hide();
    txtPOBy->setFocus();
}

void frmSaleOrder::cmdNew_Click() { saveOrder(); }

// --- Print and mail ------------------------------------------------------------------

void frmSaleOrder::printOrder(ReportDestination destination) {
    // Saving comes first, so the report is filled from the stored order; after a refused save
    // nothing is printed.
    if (!saveOrder()) return;
    const QString no = savedNo_;
    // Dropped before the report is tried, so the number does not linger even when the print fails.
    savedNo_.clear();
    try {
        const SaleBillPrintSettings s = LoadSaleBillPrintSettings(gMainConn, gInstDir);
        FillSaleOrderReport(no);
        if (s.format != QLatin1String("RPTFormat")) return;
        // A blank RPTSale stops the print with the file message.
        PrintThroughReportTemplate(nullptr,
                                   s.reportFile.trimmed().isEmpty() ? QString() : kSaleOrderTemplate,
                                   destination, 1, QStringLiteral("Sale Invoice"));
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error :") + e.text(), Icon::None);
    }
}

void frmSaleOrder::cmdSavePrint_Click() { printOrder(ReportDestination::Preview); }
void frmSaleOrder::printToPrinter() { printOrder(ReportDestination::Printer); }

// Saves the order, makes a PDF of it and mails that. The save has emptied the boxes by then, so
// number and address come from savedNo_ and savedEmail_. A failure after the save does not undo
// the order.
void frmSaleOrder::cmdEmail_Click() {
    if (!saveOrder()) return;
    const QString no = savedNo_;
    const QString email = savedEmail_.trimmed();
    // A file of this order's own, made fresh and removed once sent.
    const QString file = SaleOrderPdfName(no);
    // The export gets the bare file name while the mail and the removal use this full path, so the
    // two agree only as long as the export writes into gAppFolder.
    const QString path = QDir(gAppFolder).filePath(file);
    try {
        FillSaleOrderReport(no);
        ExportReportToPdf(kSaleOrderTemplate, file);
    } catch (const AppError& e) {
        prompts().tell(kAppTitle,
                       QStringLiteral("Error :") + e.text() + QChar(13) +
                           QStringLiteral("The order was not mailed."),
                       Icon::None);
        return;
    }
    if (email.isEmpty()) {
        QFile::remove(path);
        prompts().tell(kAppTitle,
                       QStringLiteral("No e-mail address on the order: nothing was sent."),
                       Icon::Information);
        return;
    }
    const bool sent = mailSender()(email, BillMailSubject(no), BillMailBody(), path);
    // Removed whether or not the mail went, so a sender must be done with the file when it
    // returns.
    QFile::remove(path);
    if (sent) prompts().tell(kAppTitle, QStringLiteral("Mail process done "), Icon::None);
}

// --- Finder and delete ----------------------------------------------------------------

void frmSaleOrder::cmdEdit_Click() {
    // The object name tells the finder which screen asked; the chosen order comes back through
    // openDocument.
    OpenDocumentFinder(QStringLiteral("SORD"), txtSR->text(), objectName());
    Pt1->setEnabled(true);
    Pt2->setEnabled(true);
    applyAllowModify();
    cmdNew->setText(QStringLiteral("&Save"));
    cmdSavePrint->setEnabled(true);
}

// The lock is checked before the question is put. Answering No still clears the screen, provided
// leaveDraft agrees; if it does not, the order stays as it is.
void frmSaleOrder::cmdDelete_Click() {
    pullHeader();
    if (lockedOrder()) return;
    const QString no = txtBillno->text().trimmed();
    if (prompts().ask(kAppTitle,
                      DeleteEntryQuestion(no),
                      Icon::Critical) == Answer::Yes) {
        SaleOrderSaveContext ctx;
        ctx.mainDb = gMainConn;
        ctx.now = Now();
        ctx.userName = gUserName;
        ctx.allowModify = entry_->settings.allowModify;
        SaleOrderDeleteOutcome d;
        const GuardedSave::Kind ran = runDelete([&](const QString& token) {
            ctx.token = token;
            d = DeleteSaleOrder(*entry_, ctx, entry_->totals.bill.billAmt, txtAcName->text(),
                                txtMobile->text());
        });
        // Any other outcome keeps the order on the screen. After SavedBefore, d may be unfilled,
        // and the two tests below then find nothing to tell.
        if (ran != GuardedSave::Done && ran != GuardedSave::SavedBefore) return;
        if (d.refusal) prompts().tell(d.refusal->title, d.refusal->text, Icon::Critical);
        if (!d.logError.isEmpty())
            prompts().tell(kAppTitle,
                           QStringLiteral("The order is deleted, but the edit log could not be "
                                          "written: ") +
                               d.logError,
                           Icon::Critical);
    } else if (!leaveDraft()) {
        // Not deleted: the screen leaves the order as any leaving does.
        return;
    }
    for (QLineEdit* box : {txtBillno, txtAcName, txtAcNo, txtSAmt, txtBamt, txtTaxAmt, txtDiscAmt,
                           static_cast<QLineEdit*>(txtRecAmt)})
        box->clear();
    readKey_.clear();
    // Case and outer blanks are ignored, so " b " becomes 1, while a counter of 3 is kept.
    if (txtCounter->text().trimmed().compare(QLatin1String("B"), Qt::CaseInsensitive) == 0)
        txtCounter->setText(QStringLiteral("1"));
    refreshScreen();
}
