/*
 * Prints or mails one saved sale return. Both routes first refuse a number without a saved return,
 * then fill the report data and pass it to a layout: the template named by rptSalR, or the
 * built-in note when printing SRFormat1. An AppError from filling or output ends as a message, so
 * the caller sees only the bool.
 */
#include "sales/sale_return_print_ui.h"

#include <QDir>
#include <QFile>

#include "common/email.h"
#include "common/parameters.h"
#include "printing/pdf_export_ui.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "printing/report_staging.h"
#include "printing/report_stream.h"
#include "printing/sale_bill_print_ui.h"
#include "printing/text_documents.h"
#include "sales/sale_return.h"

namespace {

// Empty until SetReturnMailSender fills it; while empty, MailSaleReturn uses SendEmail. Passing an
// empty sender restores that.
ReturnMailSender& sender() {
    static ReturnMailSender f;
    return f;
}

// True means refused and already told, so callers just return false.
bool refuseMissing(const QString& returnNo) {
    if (SaleReturnExists(gCompanyConn, returnNo)) return false;
    prompts().tell(kAppTitle, QStringLiteral("Invalid Bill No !!"), Icon::Critical);
    return true;
}

void tellFileName() {
    prompts().tell(kAppTitle,
                   QStringLiteral("Invalid File Name!!") + QChar(13) +
                       QStringLiteral(" Please Define File !! System Parameter"),
                   Icon::Critical);
}

}  // namespace

void SetReturnMailSender(ReturnMailSender s) { sender() = std::move(s); }

// False only when the return or the template name is missing. An unavailable format or an AppError
// is told here and still gives true.
bool PrintSaleReturn(const QString& format, const QString& rptSalR, const QString& returnNo) {
    if (refuseMissing(returnNo)) return false;
    try {
        if (format == QLatin1String("RPTFormat")) {
            if (rptSalR.trimmed().isEmpty()) {
                tellFileName();
                return false;
            }
            // The fill goes in as a callback, so this branch does not fill the report itself
            // beforehand.
            PrintThroughReportTemplate([&] { FillSaleReturnReport(returnNo.trimmed()); }, rptSalR,
                                       ReportDestination::Preview, 1,
                                       QStringLiteral("Sale Invoice"));
            return true;
        }
        FillSaleReturnReport(returnNo.trimmed());
        if (format == QLatin1String("SRFormat1")) {
            PrintSaleReturnNote(returnNo.trimmed());
            ShowReportInViewer();
        } else if (format == QLatin1String("WFormat1") || format == QLatin1String("WFormat2")) {
            // Layouts this program does not have: said, as for sale bills.
            prompts().tell(kAppTitle,
                           QStringLiteral("The bill format %1 is not available: nothing is "
                                          "printed.")
                               .arg(format),
                           Icon::Information);
        } else {
            prompts().tell(kAppTitle, NoPrintLayoutText(format, QStringLiteral("Sale Return")),
                           Icon::Information);
        }
    } catch (const AppError& e) {
        TellError(e.text());
    }
    return true;
}

// True only when the sender reports success. A blank address still gets the PDF made and removed,
// but sends nothing and gives false.
bool MailSaleReturn(const QString& rptSalR, const QString& returnNo, const QString& email) {
    if (refuseMissing(returnNo)) return false;
    if (rptSalR.trimmed().isEmpty()) {
        tellFileName();
        return false;
    }
    // One PDF per return, made fresh and removed once sent.
    QString safe = returnNo.trimmed();
    // Keeps only ASCII letters and digits, so a number cannot add a folder or a reserved character
    // to the path: "A/12" gives SaleReturn_A_12.pdf.
    for (QChar& c : safe)
        if (!c.isLetterOrNumber() || c.unicode() > 127) c = QLatin1Char('_');
    const QString file = QStringLiteral("SaleReturn_%1.pdf").arg(safe);
    const QString path = QDir(gAppFolder).filePath(file);
    try {
        FillSaleReturnReport(returnNo.trimmed());
        // The export gets the bare name while mailing and removal use path, so both must lead to
        // the same file in gAppFolder.
        ExportReportToPdf(rptSalR.trimmed(), file);
    } catch (const AppError& e) {
        prompts().tell(kAppTitle,
                       QStringLiteral("Error :") + e.text() + QChar(13) +
                           QStringLiteral("The credit note was not mailed."),
                       Icon::None);
        return false;
    }
    bool sent = false;
    if (!email.trimmed().isEmpty()) {
        const QString subject = SaleReturnMailSubject(returnNo.trimmed());
        const QString body = SaleReturnMailBody();
        sent = sender() ? sender()(email.trimmed(), subject, body, path)
                        : SendEmail(email.trimmed(), subject, body, path).ok;
        if (sent) prompts().tell(QString(), QStringLiteral("Mail process done "), Icon::None);
    }
    // Runs after a failed send too, so a sender must be done with the file when it returns.
    QFile::remove(path);
    return sent;
}
