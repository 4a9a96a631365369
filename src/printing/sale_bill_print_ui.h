#pragma once
// The sale-bill print dispatch: a saved bill is staged and printed in the
// installation's SaleBillFormat — "RPTFormat" through its report template,
// the text formats into DEV.txt and on to the text viewer or the raw printer
// of the port "LPT1" (mapped by Printer.txt). The billing screens call
// PrintSaleBill after their save; the multi-bill screen runs the dispatch
// bill by bill with its own table.
#include <QString>
#include <functional>

#include "printing/report_render_ui.h"
#include "printing/sale_bill_print.h"

// The "RPTFormat" step of every document screen: a blank template name shows
// "Invalid File Name!!" / " Please Define File !! System Parameter" and ends
// (false); otherwise stage (when given) and run the template over the staging
// file to the preview or, with the copies, the printer. False too when the
// renderer could not make the report (it has told the user).
bool PrintThroughReportTemplate(const std::function<void()>& stage, const QString& templateName,
                                ReportDestination destination, int copies, const QString& title);

enum class BillDestination { Screen, Printer };

// How one bill is dispatched.
struct SaleBillDispatch {
    BillDestination text = BillDestination::Screen;  // viewer or raw printer
    int textCopies = 1;                              // deliveries to the raw printer
    ReportDestination report = ReportDestination::Preview;
    int reportCopies = 1;
    bool multiBill = false;  // the multi-bill table: "SFormat9" prints nothing
    // The alternate and touch screens' table: "SFormat1" prints as "SFormat5",
    // "SFormat4" to "SFormat8" (not 2, 3 nor 9) their own layout, "Quopn" and
    // "QuopnMRP" on the page printer, "RPTFormat" its template; any other
    // format prints nothing. On the printer a text bill goes to the print
    // command, once.
    bool alternate = false;
    // The save staged the bill already ("STORED" 1): "RPTFormat" prints that
    // staging when it holds the bill, instead of staging it again.
    bool stagedBySave = false;
};

enum class SaleBillPrinted {
    Printed,
    Nothing,   // no Sale row
    NoLayout,  // the format prints nothing here
    Stopped,   // "RPTFormat" without a template, or the renderer failed
};

// Stages the bill (FillSaleBillReport; not when stagedBySave and the save's
// staging holds it) and acts on the format. Writer, staging and printer
// failures are AppErrors for the caller.
SaleBillPrinted DispatchSaleBill(const SaleBillPrintSettings& settings, const QString& series,
                                 const QString& billNo, const SaleBillDispatch& how);

// The billing screens' print after a save: reads the installation's settings,
// prints a bill of the series and number on the screen (viewer, preview) or
// the printer (raw, or NoofCopy copies of the template); a bill without its
// Sale row prints nothing. A format that prints nothing here is told, with
// where the format is chosen. A failure is shown as "Error :" and its
// description.
SaleBillPrinted PrintSaleBill(const QString& series, const QString& billNo,
                              BillDestination destination);
// The same with the alternate and touch screens' table; stagedBySave as in
// SaleBillDispatch.
SaleBillPrinted PrintAlternateSaleBill(const QString& series, const QString& billNo,
                                       BillDestination destination, bool stagedBySave);
