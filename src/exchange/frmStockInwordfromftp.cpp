/*
 * Connects to the head office's database, lists the lines of one document number, lets them be
 * checked by scanning barcodes and imports the document into the company database. The calls run
 * in a fixed order: Command1_Click opens ho_, Command2_Click loads the document and fills Lv1 and
 * scan_, and only then may Command3 and Check1 be enabled. Scans go through scan_, whose rows
 * showScan redraws in MSGRID. ho_ is the form's own named Qt connection, and an invalid ho_ means
 * not connected; dropServer releases it before a reconnect and in the destructor.
 */
#include "exchange/frmStockInwordfromftp.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUuid>
#include <QVBoxLayout>

#include "common/nulls.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "exchange/exchange_connections.h"
#include "shell/connection_settings.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/form_style_ui.h"
#include "ui/named_controls_ui.h"

namespace {

// The order must match the list inwardCells returns, cell by cell. Lv1 uses these 19 columns as
// they are; MSGRID puts a blank-headed row number in front, so Qty is column 10 in Lv1 and 11 in
// MSGRID.
const QStringList kInwardHeaders{
    QStringLiteral("LOTNO"), QStringLiteral("CODE"),    QStringLiteral("Name"),
    QStringLiteral("Batch"), QStringLiteral("Style"),   QStringLiteral("Colour"),
    QStringLiteral("Size"),  QStringLiteral("Company"), QStringLiteral("Fit"),
    QStringLiteral("MRP"),   QStringLiteral("Qty"),     QStringLiteral("Rate"),
    QStringLiteral("Total"), QStringLiteral("Unit"),    QStringLiteral("Tax"),
    QStringLiteral("Exp."),  QStringLiteral("Mfg."),    QStringLiteral("Srno"),
    QStringLiteral("ID")};

// Quantity and total come from the caller because the two lists differ there: Lv1 shows what the
// document says, MSGRID what has been scanned. A null rate gives a blank cell, not a zero.
QStringList inwardCells(const HoLine& l, double qty, const QString& total) {
    return {l.lotNo,
            l.icode,
            l.iname,
            l.bhno,
            l.style,
            l.colour,
            l.size,
            l.company,
            l.fit,
            NullText(l.mrp),
            QString::number(qty),
            l.rate.isNull() ? QString() : Money(NullVal(l.rate)),
            total,
            l.unit,
            l.tax,
            l.exp,
            l.mfg,
            NullText(l.srno),
            NullText(l.id)};
}

void showInwardStatus(QLabel* status, bool connected) {
    status->setText(connected ? QStringLiteral("Connected") : QStringLiteral("Disconnected"));
    status->setStyleSheet(connected ? QStringLiteral("font-weight: bold; color: rgb(0, 152, 70);")
                                    : QStringLiteral("font-weight: bold; color: rgb(255, 0, 0);"));
}

void tellInward(const QString& text, Icon icon) { prompts().tell(kAppTitle, text, icon); }

}  // namespace

// The UUID gives each open form its own connection name. Qt keeps connections in a table by name,
// and adding one under a name in use replaces the older one, so two forms with the same name would
// disturb each other.
frmStockInwordfromftp::frmStockInwordfromftp(QWidget* parent)
    : QWidget(parent, Qt::Window),
      connectionName_(QStringLiteral("hoInward_") +
                      QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    setObjectName(QStringLiteral("frmStockInwordfromftp"));
    setWindowTitle(QStringLiteral("Stock Inword from FTP"));
    setAttribute(Qt::WA_DeleteOnClose);
    Command1 = NamedButton(this, QStringLiteral("Connect FTP Server"), "Command1");
    txtStatus = NamedLabel(this, QString(), "txtStatus");
    txtentryno = NamedEdit(this, "txtentryno");
    Command2 = NamedButton(this, QStringLiteral("Get details"), "Command2");
    Check1 = NamedCheck(this, QStringLiteral("Verify before import"), "Check1");
    Lv1 = new QTreeWidget(this);
    Lv1->setObjectName(QStringLiteral("Lv1"));
    Lv1->setRootIsDecorated(false);
    Lv1->setHeaderLabels(kInwardHeaders);
    Label3 = NamedLabel(this, QStringLiteral("Barcode Scan:"), "Label3");
    txtBarcode = NamedEdit(this, "txtBarcode");
    MSGRID = new QTableWidget(0, 20, this);
    MSGRID->setObjectName(QStringLiteral("MSGRID"));
    MSGRID->setHorizontalHeaderLabels(QStringList{QString()} + kInwardHeaders);
    MSGRID->setEditTriggers(QAbstractItemView::NoEditTriggers);
    txtVerfyRecords = NamedLabel(this, QString(), "txtVerfyRecords");
    txtVerifyQty = NamedLabel(this, QString(), "txtVerifyQty");
    cmdSellectAll = NamedButton(this, QStringLiteral("Select &All"), "cmdSellectAll");
    cmdInvertAll = NamedButton(this, QStringLiteral("&Invert All"), "cmdInvertAll");
    Command3 = NamedButton(this, QStringLiteral("Import"), "Command3");
    PB1 = new QProgressBar(this);
    PB1->setObjectName(QStringLiteral("PB1"));
    PB1->setValue(0);

    auto* top = new QHBoxLayout;
    top->addWidget(Command1);
    top->addWidget(txtStatus);
    top->addWidget(new QLabel(QStringLiteral("Document No:"), this));
    top->addWidget(txtentryno);
    top->addWidget(Command2);
    top->addWidget(Check1);
    top->addStretch(1);
    auto* scanRow = new QHBoxLayout;
    scanRow->addWidget(Label3);
    scanRow->addWidget(txtBarcode);
    scanRow->addWidget(txtVerfyRecords);
    scanRow->addWidget(txtVerifyQty);
    scanRow->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdSellectAll);
    buttons->addWidget(cmdInvertAll);
    buttons->addWidget(PB1, 1);
    buttons->addWidget(Command3);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addWidget(Lv1, 2);
    all->addLayout(scanRow);
    all->addWidget(MSGRID, 2);
    all->addLayout(buttons);
    SetFormStyle(this);

    connect(Command1, &QPushButton::clicked, this, &frmStockInwordfromftp::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frmStockInwordfromftp::Command2_Click);
    connect(Check1, &QCheckBox::toggled, this, &frmStockInwordfromftp::Check1_Click);
    // editingFinished comes on Enter as well as on loss of focus, so a scanner that sends Enter
    // after the code triggers the check without the field being left.
    connect(txtBarcode, &QLineEdit::editingFinished, this,
            &frmStockInwordfromftp::txtBarcode_LostFocus);
    connect(Command3, &QPushButton::clicked, this, &frmStockInwordfromftp::Command3_Click);
    auto tickAll = [this](bool on) {
        for (int i = 0; i < Lv1->topLevelItemCount(); ++i)
            Lv1->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    };
    connect(cmdSellectAll, &QPushButton::clicked, this, [tickAll] { tickAll(true); });
    connect(cmdInvertAll, &QPushButton::clicked, this, [tickAll] { tickAll(false); });

    branch_ = HoBranchCode(gMainConn, gCompanyId);
    // A box that starts unticked sends no toggled signal, so the call is made by hand to hide the
    // scanning controls.
    Check1_Click();
    Command3->setEnabled(false);
    Check1->setEnabled(false);
}

frmStockInwordfromftp::~frmStockInwordfromftp() { dropServer(); }

void frmStockInwordfromftp::dropServer() {
    // The order matters: ho_ must let go of its handle before removeDatabase, since Qt warns of a
    // connection still in use and leaves queries on it unusable. With an invalid ho_ the call does
    // nothing, so it can be repeated.
    if (!ho_.valid()) return;
    ho_.close();
    ho_ = Db();
    QSqlDatabase::removeDatabase(connectionName_);
}

void frmStockInwordfromftp::Command1_Click() {
    // The old connection goes first because the new one is opened under the same name.
    dropServer();
    try {
        ReadFtpTxt(gAppFolder + QStringLiteral("/sqlftp.txt"));
        ho_ = OpenExchangeDatabase(gFtpTxt, QStringLiteral("sqlftp.txt"), connectionName_);
        showInwardStatus(txtStatus, true);
    } catch (const std::exception& e) {
        // An invalid ho_ makes Command2_Click and Command3_Click stop before any database work.
        ho_ = Db();
        showInwardStatus(txtStatus, false);
        tellInward(QStringLiteral("Error :") + QString::fromUtf8(e.what()), Icon::Critical);
    }
}

void frmStockInwordfromftp::Command2_Click() {
    Lv1->clear();
    // The former document is cleared before anything can fail, so an error or a missing connection
    // leaves empty lists with import switched off.
    scan_ = HoScanCheck();
    showScan();
    Command3->setEnabled(false);
    Check1->setEnabled(false);
    if (!ho_.valid()) {
        showInwardStatus(txtStatus, false);
        return;
    }
    HoDocument d;
    try {
        d = LoadHoDocument(ho_, gCompanyConn, branch_, txtentryno->text());
    } catch (const std::exception& e) {
        tellInward(QStringLiteral("Error :") + QString::fromUtf8(e.what()), Icon::Critical);
        return;
    }
    for (const HoLine& l : d.lines) {
        auto* item = new QTreeWidgetItem(
            Lv1, inwardCells(l, l.qty, l.total.isNull() ? QString() : Money(NullVal(l.total))));
        // The tick starts as the line's received flag.
        item->setCheckState(0, l.received ? Qt::Checked : Qt::Unchecked);
    }
    scan_ = HoScanCheck(d.lines);
    showScan();
    // A document may be listed and still not be importable; the message is handled apart from that
    // and told whenever the loader gave one.
    Command3->setEnabled(d.canImport);
    Check1->setEnabled(d.canImport);
    if (!d.message.isEmpty()) tellInward(d.message, Icon::Critical);
}

void frmStockInwordfromftp::Check1_Click() {
    const bool on = Check1->isChecked();
    for (QWidget* w :
         std::initializer_list<QWidget*>{Label3, txtBarcode, MSGRID, txtVerfyRecords, txtVerifyQty})
        w->setVisible(on);
}

void frmStockInwordfromftp::txtBarcode_LostFocus() {
    const HoScanCheck::Result r = scan_.scan(txtBarcode->text());
    if (r == HoScanCheck::Result::Empty) return;
    // A refused code stays in the box with the focus on it; an accepted one is cleared for the
    // next scan.
    if (r == HoScanCheck::Result::Refused) {
        tellInward(kHoScanOver, Icon::Critical);
        txtBarcode->setFocus();
        return;
    }
    txtBarcode->clear();
    showScan();
}

void frmStockInwordfromftp::showScan() {
    const QList<HoScanRow>& rows = scan_.rows();
    MSGRID->setRowCount(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const HoScanRow& r = rows[i];
        // The total is the scanned quantity times the rate: 3 scanned at 12.5 give 37.50.
        const QStringList cells =
            QStringList{QString::number(i + 1)} +
            inwardCells(r.line, r.scanned,
                        FormatNumber(r.scanned * NullVal(r.line.rate), QStringLiteral("0.00")));
        for (int c = 0; c < cells.size(); ++c) {
            auto* cell = new QTableWidgetItem(cells[c]);
            // Column 11 is Qty after the shift by the row number. Matched is green, any other mark
            // is orange, and no mark leaves the cell plain.
            if (c == 11 && r.mark != HoScanRow::Mark::None)
                cell->setBackground(r.mark == HoScanRow::Mark::Matched ? QColor(0, 152, 70)
                                                                       : QColor(255, 100, 0));
            MSGRID->setItem(i, c, cell);
        }
    }
    if (!rows.isEmpty()) MSGRID->scrollToItem(MSGRID->item(rows.size() - 1, 0));
    txtVerfyRecords->setText(scan_.recordsLabel());
    // The green needs at least one row, so an empty check does not look complete.
    txtVerfyRecords->setStyleSheet(
        scan_.allScanned() && !rows.isEmpty()
            ? QStringLiteral("font-weight: normal; color: rgb(0, 152, 70);")
            : QString());
    txtVerifyQty->setText(scan_.qtyLabel());
    txtVerifyQty->setStyleSheet(scan_.qtyMatches() && !rows.isEmpty()
                                    ? QStringLiteral("font-weight: bold; color: rgb(0, 152, 70);")
                                    : QString());
}

void frmStockInwordfromftp::Command3_Click() {
    if (!ho_.valid()) return;
    HoImportOutcome r;
    try {
        r = ImportHoDocument(ho_, gCompanyConn, branch_, txtentryno->text(),
                             [this](int done, int total) {
                                 PB1->setMaximum(total);
                                 PB1->setValue(done);
                             });
    } catch (const std::exception& e) {
        tellInward(QStringLiteral("Error :") + QString::fromUtf8(e.what()), Icon::Critical);
        return;
    }
    // A refusal comes back in r with ok false and leaves the buttons as they were, so the import
    // can be tried again; after success they go off until a document is loaded anew.
    tellInward(r.message, r.ok ? Icon::Information : Icon::Critical);
    if (r.ok) {
        Command3->setEnabled(false);
        Check1->setEnabled(false);
        for (int i = 0; i < Lv1->topLevelItemCount(); ++i)
            Lv1->topLevelItem(i)->setCheckState(0, Qt::Checked);
    }
}

void frmStockInwordfromftp::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}
