#include "printing/sale_bill_print_ui.h"

#include "common/parameters.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/coupon_bills_ui.h"
#include "printing/report_staging.h"
#include "printing/report_stream.h"
#include "printing/sale_bill_texts.h"

bool PrintThroughReportTemplate(const std::function<void()>& stage, const QString& templateName,
                                ReportDestination destination, int copies, const QString& title) {
    if (templateName.trimmed().isEmpty()) {
        prompts().tell(kAppTitle,
                       QStringLiteral("Invalid File Name!!") + QChar(13) +
                           QStringLiteral(" Please Define File !! System Parameter"),
                       Icon::Critical);
        return false;
    }
    if (stage) stage();
    ReportRunner runner;
    runner.reportFile = templateName.trimmed();
    runner.windowTitle = title;
    runner.destination = destination;
    runner.copies = std::max(1, copies);
    return runner.run();
}

namespace {
// Whether the staging file holds the bill's header row.
bool StagingHolds(const QString& billNo) {
    if (!gTempConn.valid()) return false;
    try {
        return gTempConn
            .scalar(QStringLiteral("SELECT 1 FROM LOCALSALE WHERE Billno = ? LIMIT 1"), {billNo})
            .isValid();
    } catch (const AppError&) {
        return false;
    }
}
}  // namespace

SaleBillPrinted DispatchSaleBill(const SaleBillPrintSettings& settings, const QString& series,
                                 const QString& billNo, const SaleBillDispatch& how) {
    if (!SaleBillExists(gCompanyConn, series, billNo)) return SaleBillPrinted::Nothing;
    const QString& format = settings.format;
    // A staging the save left behind for another bill is never printed.
    if (!(how.stagedBySave && format == QLatin1String("RPTFormat") &&
          StagingHolds(billNo.trimmed())))
        FillSaleBillReport(billNo.trimmed());
    if (format == QLatin1String("RPTFormat"))
        return PrintThroughReportTemplate(nullptr, settings.reportFile, how.report,
                                          how.reportCopies, QStringLiteral("Sale Invoice"))
                   ? SaleBillPrinted::Printed
                   : SaleBillPrinted::Stopped;
    QString textFormat = format;
    if (how.alternate) {
        if (format == QLatin1String("Quopn")) {
            PrintSaleBillQuopn(billNo.trimmed());
            return SaleBillPrinted::Printed;
        }
        if (format == QLatin1String("QuopnMRP")) {
            PrintSaleBillQuopnMrp(billNo.trimmed());
            return SaleBillPrinted::Printed;
        }
        static const QStringList kText{QStringLiteral("SFormat1"), QStringLiteral("SFormat4"),
                                       QStringLiteral("SFormat5"), QStringLiteral("SFormat6"),
                                       QStringLiteral("SFormat7"), QStringLiteral("SFormat8")};
        if (!kText.contains(format)) return SaleBillPrinted::NoLayout;
        if (format == QLatin1String("SFormat1")) textFormat = QStringLiteral("SFormat5");
    } else if (format == QLatin1String("WFormat1") || format == QLatin1String("WFormat2")) {
        // Layouts this program does not have: said, never a failure.
        prompts().tell(
            kAppTitle,
            QStringLiteral("The bill format %1 is not available: nothing is printed.").arg(format),
            Icon::Information);
        return SaleBillPrinted::NoLayout;
    }
    if (!SaleBillWriterFor(textFormat) || (how.multiBill && format == QLatin1String("SFormat9")))
        return SaleBillPrinted::NoLayout;
    PrintSaleBillText(textFormat, billNo.trimmed());
    if (how.text == BillDestination::Screen) {
        ShowReportInViewer();
    } else if (how.alternate) {
        RunPrintCommand();
    } else {
        for (int i = 0; i < std::max(1, how.textCopies); ++i)
            SendReportToPrinter(QStringLiteral("LPT1"));
    }
    return SaleBillPrinted::Printed;
}

namespace {
SaleBillPrinted PrintWith(const QString& series, const QString& billNo,
                          BillDestination destination, SaleBillDispatch how) {
    try {
        const SaleBillPrintSettings settings = LoadSaleBillPrintSettings(gMainConn, gInstDir);
        how.text = destination;
        if (destination == BillDestination::Printer) {
            how.report = ReportDestination::Printer;
            how.reportCopies = settings.copies;
        }
        const SaleBillPrinted printed = DispatchSaleBill(settings, series, billNo, how);
        // The standard table's Windows layouts have said so already.
        const bool told = !how.alternate && (settings.format == QLatin1String("WFormat1") ||
                                             settings.format == QLatin1String("WFormat2"));
        if (printed == SaleBillPrinted::NoLayout && !told)
            prompts().tell(kAppTitle,
                           NoPrintLayoutText(settings.format, QStringLiteral("Sale Bill Format")),
                           Icon::Information);
        return printed;
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error :") + e.text(), Icon::Critical);
        return SaleBillPrinted::Stopped;
    }
}
}  // namespace

SaleBillPrinted PrintSaleBill(const QString& series, const QString& billNo,
                              BillDestination destination) {
    return PrintWith(series, billNo, destination, SaleBillDispatch{});
}

SaleBillPrinted PrintAlternateSaleBill(const QString& series, const QString& billNo,
                                       BillDestination destination, bool stagedBySave) {
    SaleBillDispatch how;
    how.alternate = true;
    how.stagedBySave = stagedBySave;
    return PrintWith(series, billNo, destination, how);
}
