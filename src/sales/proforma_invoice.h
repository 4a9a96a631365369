#pragma once
// The proforma invoice (a quotation that looks like a bill and posts
// nothing): a PerForma header of SR "S" numbered "M" and five digits, and its
// Sld lines of kind "M", written as they are entered. "M" takes stock out, so
// every line change recomputes the batches and items it touched in the same
// transaction. The entry row is SaleLineEntry's (ProformaInvoiceKind); the
// screen frmPerformaInv copies its boxes into this object, calls one method
// per key or click and shows what comes back.
//
// Unsaved lines belong to their workstation (Sld.ComputerName); the save
// takes the number under the series lock and the lines then belong to the
// document. A stored proforma read is changed through this workstation's
// working copy of its lines, which its save puts in their place.
#include <QList>
#include <QString>
#include <QStringList>
#include <variant>

#include "billing/bill_taxes.h"
#include "common/document_number.h"
#include "common/grid_export.h"
#include "common/parameters.h"
#include "db/database.h"
#include "purchase/proforma_purchase.h"
#include "sales/sale_line_entry.h"

inline const QString kProformaInvoiceSr = QStringLiteral("S");
// The template shipped for the "RPTFormat" print (RPTPerforma names it).
inline const QString kProformaInvoiceTemplate = QStringLiteral("Performa.rpt");

// PerForma rows of SR "S", numbers "M" + 5 digits, lines in Sld.
DocumentNumbering ProformaInvoiceNumbering();
// "M00001" with no saved proforma, else one past the largest; an AppError
// ("... number series is full") past "M99999".
QString NextProformaInvoiceNo(const Db& db);

// The screen's settings (PMeter of the installation; defaults without a row).
struct ProformaSettings {
    QString perForma;     // print form: "RPTFormat", "PerForma1" or "PerForma2"
    QString saleRate;     // which batch rate a line takes
    QString rptPerforma;  // report template of "RPTFormat"
    int changeSaleRate = 0, focusQty = 0, allowModify = 0, negative = 0;
};
ProformaSettings ProformaSettingsFrom(const Parameters& p);

// One listed line: the Sld row with its batch's MRP (mrp), SRate and NRate.
struct ProformaInvoiceLine : ProformaListLine {
    double batchSRate = 0, batchNRate = 0;
};
// The 19 headings of the line list and one line's texts under them.
QStringList ProformaLineHeadings();
QStringList ProformaLineCells(const ProformaInvoiceLine& l);
// The amounts of the listed lines: the proforma purchase's computation
// (tax on the line totals as shown, before discounts; no rounding).
BillTotals ProformaInvoiceTotals(const Db& db, const QList<ProformaInvoiceLine>& lines,
                                 double discRate);
// The export sheet: headings, an empty row, then a row per line with "NOS".
SheetRows ProformaExportSheet(const QString& billNo, const QList<ProformaInvoiceLine>& lines);

// Where the cursor goes after a step of the entry.
enum class ProformaBox {
    None,
    Date,
    AcName,
    ICode,
    IName,
    Qty,
    Free,
    Rate,
    Disc,
    Batch,
    BatchList,
    DiscRate
};

struct ProformaStep {
    bool written = false;        // a line was written
    bool showBatchList = false;  // the batch list is shown (batchList holds it)
    ProformaBox focus = ProformaBox::None;
};

// The customer pick list: names of the Head rows of AcType "C", by name.
QStringList ProformaCustomerNames(const Db& db);

// A stored proforma header as the screen shows it.
struct StoredProforma {
    QString billNo, vdateText, acNo, acName, address, salesman, remark;
    double samt = 0, taxAmt = 0, discRate = 0, discount = 0, bamt = 0, recAmt = 0;
};
std::optional<StoredProforma> ReadStoredProforma(const Db& db, const QString& billNo);

class ProformaInvoice {
public:
    ProformaInvoice(const Db& company, const Db& mainDb, const QString& computer,
                    const QString& user);

    SaleLineEntry entry;  // the header boxes and the entry row
    ProformaSettings settings;
    QString address, remark;  // header boxes the line entry does not hold
    double recAmt = 0;
    bool documentRead = false;         // the number shown is a stored proforma that was read
    QString savedBillNo;               // the proforma the last save wrote (printed)
    QList<ProformaInvoiceLine> lines;  // as listed
    BillTotals totals;
    QString schemeText;  // of the item last found with a running scheme

    void applySettings(const ProformaSettings& s);
    // AllowModify 1 and a stored proforma on the screen: no save, line
    // change or delete.
    bool locked() const;

    // --- Document ---
    // The number proposed for a new proforma (taken for good by the save).
    QString proposeNumber() const;
    // New: the proposed number, read (this workstation's unsaved lines under
    // it are listed); a number saved meanwhile by another is passed over.
    QString startNew();
    // The condition on Sld of the lines this screen sees under its number:
    // this workstation's unsaved lines (of a stored proforma read, its working
    // copy). Its values are appended to params.
    QString lineKey(QVariantList& params) const;
    // The serial of the next line.
    int nextLineSrno() const;
    // The number box changed: reads the stamp, then the stored header when
    // there is one (true; its lines copied as this workstation's working
    // copy), then lists the lines. Database errors reach the caller.
    bool read(const QString& billNo);
    // Lists the lines of the number and recomputes the totals.
    void showLines();
    void calcTotals();
    // The discount and received amount boxes and the totals shown: a figure
    // no shop means, naming its box.
    std::optional<ProformaRefusal> documentFigureRefusal() const;
    // Save: refusals come back before anything is written; the number is
    // taken, the stamp claimed (token kept with it), the lines' batches
    // recomputed and the header written in one transaction with its log row
    // (forwarded after it). The screen is then reset as after a save. A
    // proforma read that was changed or deleted elsewhere since throws
    // DocumentChangedElsewhere with nothing written.
    std::variant<SavedProforma, ProformaRefusal> save(const QString& token = QString());
    // The object as after the save of that number (also when a save whose
    // reply was lost is found saved).
    void afterSaved(const QString& billNo);
    // After a refusal, "keep as new": the lines shown become this
    // workstation's proforma of a number no proforma had before, read.
    // Gives the number.
    QString keepAsNew();
    // Asks, then removes the lines and the header and recomputes their
    // batches in one transaction with its log row (token kept with it).
    // False on No. A stored proforma changed or deleted elsewhere since it
    // was read throws DocumentChangedElsewhere with nothing written.
    std::variant<bool, ProformaRefusal> deleteDocument(Warnings& warnings,
                                                       const QString& token = QString());
    // The close guard: this workstation's unsaved lines under the number (of
    // a stored proforma read, its working copy).
    bool closeRefused() const;
    // Refresh: everything emptied but the date, salesman and received amount.
    void refresh();

    // --- Entry row ---
    ProformaStep leaveCode();
    ProformaStep findBatchByLotNo();
    void leaveName();
    void fillBatchList();
    ProformaStep chooseBatch(int row);
    void enterQty();
    void leaveQty();
    ProformaStep add();
    // Takes a listed line (by its ID) for change; false when it is not listed.
    bool modify(qint64 id);
    // Asks, then deletes the line by its ID and recomputes its batch and
    // item in one transaction, then lists the lines again. False on No or
    // when nothing was removed.
    std::variant<bool, ProformaRefusal> remove(qint64 id);
    // Empties the boxes and the held batch details and tax code.
    void clearLineEntry();
    // Esc in the entry row: the boxes are emptied and an edit ends.
    void cancelLine();

private:
    ProformaStep addLine();
    QList<ProformaInvoiceLine> listLines() const;

    Db db_, main_;
    QString computer_, user_;
    double heldQty_ = 0, heldFree_ = 0;  // the listed quantities of the line being changed
    QString heldICode_, heldBhno_;
};
