#pragma once
// Barcode labels for the lines of the purchase bill on screen (the label
// frame fm5 of frmPurchase): which label routine each label format calls,
// for which lines, keyed by batch or lot number, with how many labels, and
// where the output goes. The label format (BarCodeformat) is compared exactly:
// a format written in another letter case, or one only the batch screen
// prints ("Zebra" ...), does nothing.
//
// The routines and outputs are reached through LabelRoutines, so that the
// choices can be followed without a printer; LabelWriterRoutines are the real
// ones (printing/labels and the DEV.txt delivery of printing/report_stream).
#include <QList>
#include <QString>

// One line of the bill's list, in list order.
struct LabelLine {
    QString icode, bhno, lotNo;
    double qty = 0;  // the line's quantity (free not counted)
    double mrp = 0;
    bool ticked = false;
};

struct LabelPrintRequest {
    QString format;        // BarCodeformat
    QString caption;       // BarLebal
    QString reportFile;    // RPTBARCODE: the label report or the label-designer document
    QString port;          // PrinterPort
    QString purchaseNo;    // the bill's number (txtSRNo)
    bool savedBill = false;  // the screen shows the saved bill, not a new one of its own
    QString supplierCode;  // txtAcNo
    QList<LabelLine> lines;
    int selected = -1;      // the selected line, -1 for none
    bool multiple = false;  // "Print Mulitple"
    double labels = 0;      // N, the number of labels box
    bool screen = false;    // "Screen" rather than "Printer"
};

// The writers of printer commands the formats call.
enum class CommandWriter {
    IntermacMrp,
    IntermacTag,
    Intermac,
    Argox2,
    Argox3,
    Argox4,
    Argox5,
    Argox6,
    Tsc1,
    Tsc2
};
// Its routine's name ("BarcodeTsc2").
QString CommandWriterName(CommandWriter w);

class LabelRoutines {
public:
    virtual ~LabelRoutines() = default;
    // Label rows of the staging file (LOCALSLD).
    virtual void clearLabelRows() = 0;
    virtual void rowsForBatch(const QString& icode, const QString& bhno, double mrp, double labels,
                              const QString& start) = 0;
    virtual void rowsForBill(const QString& billNo, const QString& start, bool savedBill) = 0;
    // The row that heads a label-designer print of several lines: the bill
    // number at position 1.
    virtual void billRow(const QString& billNo) = 0;
    // DEV.txt writers.
    virtual void fromTemplate(const QString& icode, const QString& lotNo, double labels) = 0;
    virtual void commands(CommandWriter writer, const QString& icode, const QString& key,
                          int labels, const QString& caption, const QString& quote,
                          const QString& supplierCode, double mrp) = 0;
    // Outputs.
    virtual void showViewer() = 0;
    virtual void sendToPort(const QString& port) = 0;
    virtual void runPrintCommand() = 0;
    // The label report over the label rows, previewed or printed.
    virtual void printLabelReport(const QString& reportFile, bool preview) = 0;
    // The label-designer command of the print settings ("" when none).
    virtual QString labelDesignerCommand() = 0;
    virtual void openLabelDocument(const QString& program, const QString& document) = 0;
};

// The real routines; the label report needs the renderer of the forms
// library (PurchaseLabelRoutines in purchase_labels_ui.h).
class LabelWriterRoutines : public LabelRoutines {
public:
    void clearLabelRows() override;
    void rowsForBatch(const QString& icode, const QString& bhno, double mrp, double labels,
                      const QString& start) override;
    void rowsForBill(const QString& billNo, const QString& start, bool savedBill) override;
    void billRow(const QString& billNo) override;
    void fromTemplate(const QString& icode, const QString& lotNo, double labels) override;
    void commands(CommandWriter writer, const QString& icode, const QString& key, int labels,
                  const QString& caption, const QString& quote, const QString& supplierCode,
                  double mrp) override;
    void showViewer() override;
    void sendToPort(const QString& port) override;
    void runPrintCommand() override;
    QString labelDesignerCommand() override;
    void openLabelDocument(const QString& program, const QString& document) override;
};

inline const QString kLabelStartQuestion = QStringLiteral("Label Start From :");
inline const QString kLabelReportTitle = QStringLiteral("Bar Code Printing");
inline const QString kLabelReportUndefined =
    QStringLiteral(" Please Define File !! System Parameter\nInvalid File Name!!");
inline const QString kNoLabelDesigner = QStringLiteral(
    "No label-designer program is set up: add a line LABELCOMMAND=program to Printer.txt. "
    "Nothing was printed.");

// The whole part of a number of labels; 0 below 1.
int WholeLabels(double n);

// The label-designer document: the name (RPTBARCODE, DATABASE.BTW when
// blank) looked up in the application folder only, without regard to letter
// case. A name with a folder in it, or one not found, is an AppError.
QString LabelDocumentPath(const QString& name);

// "&Print" of the label frame. The start position of the label report is
// asked before anything is written (Cancel prints nothing); "NEXT" is told
// after each line of a multiple template print. A routine or output that
// fails is told as "Error :" and its reason, and the print stops there.
void PrintPurchaseLabels(const LabelPrintRequest& request, LabelRoutines& routines);
