/*
 * Builds the import screen and runs its two routes. On the spreadsheet route, Command4_Click reads
 * the sheet into listing_, showListing mirrors it row for row in Lv1, and cmdImport_Click pairs
 * the ticks with listing_ by position and hands both to ImportSheet. On the database route,
 * cmdShow_Click lists rows of a source database in frmImportDataList and leaves that screen a
 * function that imports them. While ImportSheet runs, importing_ and cancelAsked_ carry a cancel
 * or close request from the event handlers to its progress callback.
 */
#include "exchange/frmImportData.h"

#include <QCheckBox>
#include <algorithm>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "common/clock.h"
#include "common/prompts.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "exchange/frmImportDataList.h"
#include "exchange/sheet_import.h"
#include "exchange/source_import.h"
#include "exchange/source_lists.h"
#include "ui/enter_as_tab_ui.h"
#include "ui/entry_boxes_ui.h"
#include "ui/file_dialogs_ui.h"
#include "ui/form_manager_ui.h"
#include "ui/form_style_ui.h"
#include "ui/grid_export_ui.h"
#include "ui/main_window_ui.h"
#include "ui/named_controls_ui.h"

namespace {

// Lv1 is built once with this many columns, whatever the sheet kind; showListing then titles only
// the first ones, as many as the layout has.
constexpr int kImportListColumns = 23;

QRadioButton* importOption(QWidget* parent, const QString& caption, const char* name) {
    auto* o = new QRadioButton(caption, parent);
    o->setObjectName(QLatin1String(name));
    return o;
}

// The parent frame does more than hold the options: Qt makes radio buttons with the same parent
// exclusive, so Frame5, F2 and Frame2 each keep a choice of their own.
QGroupBox* importFrame(QWidget* parent, const QString& caption, const char* name) {
    auto* g = new QGroupBox(caption, parent);
    g->setObjectName(QLatin1String(name));
    return g;
}

}  // namespace

// The controls must exist before layoutControls places them. The button menu is switched off here
// and on again in closeEvent, so a path that closes the screen has to pass through there.
frmImportData::frmImportData(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("frmImportData"));
    setWindowTitle(QStringLiteral("Import Data "));
    buildControls();
    layoutControls();
    SetFormStyle(this);
    SetButtonMenuEnabled(false);
    txtFrom->setDate(Today());
    txtUpto->setDate(Today());
}

void frmImportData::buildControls() {
    Frame5 = importFrame(this, QStringLiteral("Import format"), "Frame5");
    OpSql = importOption(Frame5, QStringLiteral("Sql Server Database"), "OpSql");
    OpExcel = importOption(Frame5, QStringLiteral("Excel File"), "OpExcel");
    opdatabase = importOption(Frame5, QStringLiteral("Access Database"), "opdatabase");
    // Ticked before the toggled signals are connected further down, so importFormat_Click does not
    // run for it; the matching start state, F1 hidden, is set by layoutControls.
    OpExcel->setChecked(true);
    // A database on the server only where the installation runs on one.
    OpSql->setEnabled(gCompanyConn.valid() && gCompanyConn.isPg());
    Label5 = NamedLabel(
        Frame5,
        QStringLiteral("Note : File format,  Excel 97-2003 Workbook,Work Sheet Name : 'Sheet1' "),
        "Label5");
    Command6 = NamedButton(this, QStringLiteral("&Cancel"), "Command6");

    F2 = importFrame(this, QString(), "F2");
    OpCM = importOption(F2, QStringLiteral("Import Customer/Suppliers Master"), "OpCM");
    OpPM = importOption(F2, QStringLiteral("Import Product Master"), "OpPM");
    OpBarcodeStock =
        importOption(F2, QStringLiteral("Import Stock with barcode"), "OpBarcodeStock");
    OpOpeningStock =
        importOption(F2, QStringLiteral("Import Stock without barcode"), "OpOpeningStock");
    OpPM->setChecked(true);
    // Only the purchase screen ticks it.
    chkPurchase = NamedCheck(F2, QStringLiteral("Import stock as purchase"), "chkPurchase");
    // Disabled for the operator but still read by cmdImport_Click, where its tick decides between
    // a plain import and lines for a bill. takePurchase sets it from code, which works on a
    // disabled box.
    chkPurchase->setEnabled(false);
    Label4 = NamedLabel(F2, QStringLiteral("File Location"), "Label4");
    txtExcelFile = NamedEdit(F2, "txtExcelFile");
    Label4->setBuddy(txtExcelFile);
    Command2 = NamedButton(F2, QStringLiteral("Select  File"), "Command2");
    Command4 = NamedButton(F2, QStringLiteral("&View"), "Command4");
    Lv1 = new QTreeWidget(F2);
    Lv1->setObjectName(QStringLiteral("Lv1"));
    Lv1->setColumnCount(kImportListColumns);
    Lv1->setHeaderLabels(QStringList(kImportListColumns, QString()));
    Lv1->setRootIsDecorated(false);
    Lv1->setUniformRowHeights(true);
    // Fixed stops the operator from dragging the columns; showListing can still set their widths
    // from code.
    Lv1->header()->setSectionResizeMode(QHeaderView::Fixed);
    Lv1->header()->setDefaultSectionSize(110);
    Label6 = NamedLabel(F2, QStringLiteral("Records:"), "Label6");
    txtRecords = NamedLabel(F2, QString(), "txtRecords");
    cmdSelectAll = NamedButton(F2, QStringLiteral("Select &All"), "cmdSelectAll");
    cmdInvertAll = NamedButton(F2, QStringLiteral("&Invert All"), "cmdInvertAll");
    cmdImport = NamedButton(F2, QStringLiteral("Import"), "cmdImport");
    Command5 = NamedButton(F2, QStringLiteral("&Create Sample File"), "Command5");
    Command3 = NamedButton(F2, QStringLiteral("&Cancel"), "Command3");
    PB1 = new QProgressBar(F2);
    PB1->setObjectName(QStringLiteral("PB1"));
    // A range of 0 to 0 would make Qt draw a moving busy bar, so the idle bar gets a maximum of 1.
    PB1->setRange(0, 1);
    PB1->setValue(0);

    F1 = importFrame(this, QString(), "F1");
    Frame2 = importFrame(F1, QString(), "Frame2");
    OpSaleInvoice = importOption(Frame2, QStringLiteral("Import Sale Invoices"), "OpSaleInvoice");
    OpChallan = importOption(Frame2, QStringLiteral("Import Challans"), "OpChallan");
    OpPurchase = importOption(Frame2, QStringLiteral("Import Purchase Invoices"), "OpPurchase");
    OpPurchallan = importOption(Frame2, QStringLiteral("Import Purchase Challan"), "OpPurchallan");
    OpCustomer = importOption(Frame2, QStringLiteral("Import Customer Master"), "OpCustomer");
    OpProduct = importOption(Frame2, QStringLiteral("Import Product Master"), "OpProduct");
    OpSaleInvoice->setChecked(true);
    Label2 = NamedLabel(F1, QStringLiteral("From"), "Label2");
    txtFrom = new DateBox(F1, "txtFrom", QStringLiteral("From"));
    Label3 = NamedLabel(F1, QStringLiteral("UpTo"), "Label3");
    txtUpto = new DateBox(F1, "txtUpto", QStringLiteral("UpTo"));
    Label1 = NamedLabel(F1, QStringLiteral("File Location"), "Label1");
    txtLocation = NamedEdit(F1, "txtLocation");
    Command1 = NamedButton(F1, QStringLiteral("Browse"), "Command1");
    cmdShow = NamedButton(F1, QStringLiteral("&Show"), "cmdShow");
    cmdCancel = NamedButton(F1, QStringLiteral("&Cancel"), "cmdCancel");

    // These labels start with placeholder texts and stay hidden. takePurchase fills them, but the
    // import itself takes the bill from bill_.header and not from them.
    txtSR = NamedLabel(this, QStringLiteral("Sr"), "txtSR");
    txtVdate = NamedLabel(this, QStringLiteral("vdate"), "txtVdate");
    txtAcNo = NamedLabel(this, QStringLiteral("ACNo"), "txtAcNo");
    txtACName = NamedLabel(this, QStringLiteral("ACName"), "txtACName");
    txtSRNo = NamedLabel(this, QStringLiteral("billno"), "txtSRNo");
    for (QLabel* l : {txtSR, txtVdate, txtAcNo, txtACName, txtSRNo}) l->hide();

    connect(Command2, &QPushButton::clicked, this, &frmImportData::Command2_Click);
    connect(Command4, &QPushButton::clicked, this, &frmImportData::Command4_Click);
    connect(cmdSelectAll, &QPushButton::clicked, this, &frmImportData::cmdSelectAll_Click);
    connect(cmdInvertAll, &QPushButton::clicked, this, &frmImportData::cmdInvertAll_Click);
    connect(Command5, &QPushButton::clicked, this, &frmImportData::Command5_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmImportData::cmdImport_Click);
    connect(Command3, &QPushButton::clicked, this, &frmImportData::Command3_Click);
    // A change of format fires toggled twice, for the button going off and for the one coming on.
    // importFormat_Click works the state out afresh from OpExcel, so the second run changes
    // nothing.
    for (QRadioButton* o : {OpSql, OpExcel, opdatabase})
        connect(o, &QRadioButton::toggled, this, &frmImportData::importFormat_Click);
    connect(Command1, &QPushButton::clicked, this, &frmImportData::Command1_Click);
    connect(cmdShow, &QPushButton::clicked, this, &frmImportData::cmdShow_Click);
    // These two close directly, while Command3 has a slot of its own; either way closeEvent has
    // the last word and refuses during an import.
    for (QPushButton* b : {Command6, cmdCancel})
        connect(b, &QPushButton::clicked, this, &QWidget::close);
}

// Builds each frame's layout first and then stacks the frames. Lv1 and F2 carry the stretch, so
// extra height goes to the sheet list.
void frmImportData::layoutControls() {
    auto* format = new QHBoxLayout(Frame5);
    format->addWidget(OpSql);
    format->addWidget(OpExcel);
    format->addWidget(opdatabase);
    format->addWidget(Label5, 1);

    auto* kinds = new QGridLayout;
    kinds->addWidget(OpCM, 0, 0);
    kinds->addWidget(OpPM, 0, 1);
    kinds->addWidget(OpBarcodeStock, 1, 0);
    kinds->addWidget(OpOpeningStock, 1, 1);
    kinds->addWidget(chkPurchase, 0, 2);
    auto* file = new QHBoxLayout;
    file->addWidget(Label4);
    file->addWidget(txtExcelFile, 1);
    file->addWidget(Command2);
    file->addWidget(Command4);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label6);
    buttons->addWidget(txtRecords);
    buttons->addStretch(1);
    for (QPushButton* b : {cmdSelectAll, cmdInvertAll, cmdImport, Command5, Command3})
        buttons->addWidget(b);
    auto* sheet = new QVBoxLayout(F2);
    sheet->addLayout(kinds);
    sheet->addLayout(file);
    sheet->addWidget(Lv1, 1);
    sheet->addLayout(buttons);
    sheet->addWidget(PB1);

    auto* options = new QGridLayout(Frame2);
    const QList<QRadioButton*> opts{OpSaleInvoice, OpChallan,  OpPurchase,
                                    OpPurchallan,  OpCustomer, OpProduct};
    // Fills two columns row by row: index 3, OpPurchallan, lands in row 1, column 1, and index 4,
    // OpCustomer, starts row 2.
    for (int i = 0; i < opts.size(); ++i) options->addWidget(opts[i], i / 2, i % 2);
    auto* db = new QGridLayout(F1);
    db->addWidget(Frame2, 0, 0, 1, 4);
    db->addWidget(Label2, 1, 0);
    db->addWidget(txtFrom, 1, 1);
    db->addWidget(Label3, 1, 2);
    db->addWidget(txtUpto, 1, 3);
    db->addWidget(Label1, 2, 0);
    db->addWidget(txtLocation, 2, 1, 1, 2);
    db->addWidget(Command1, 2, 3);
    db->addWidget(cmdShow, 3, 2);
    db->addWidget(cmdCancel, 3, 3);
    F1->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(Frame5, 1);
    top->addWidget(Command6);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(F2, 1);
    v->addWidget(F1);
    resize(1100, 620);
}

// Products is the fallback, so it also answers for OpPM, which is ticked at the start. The view,
// the sample file and the import each ask again at their own click.
SheetKind frmImportData::chosenKind() const {
    if (OpCM->isChecked()) return SheetKind::Parties;
    if (OpBarcodeStock->isChecked()) return SheetKind::BarcodeStock;
    if (OpOpeningStock->isChecked()) return SheetKind::OpeningStock;
    return SheetKind::Products;
}

// Keeps the whole request in bill_ for cmdImport_Click and narrows the choice to the two stock
// kinds. Ticking OpBarcodeStock also clears OpPM, as both sit in F2.
void frmImportData::takePurchase(const PurchaseImportRequest& r) {
    bill_ = r;
    OpCM->setEnabled(false);
    OpPM->setEnabled(false);
    OpBarcodeStock->setChecked(true);
    chkPurchase->setChecked(true);
    txtSR->setText(r.sr);
    txtVdate->setText(r.vdateText);
    txtAcNo->setText(r.acno);
    txtACName->setText(r.acname);
    txtSRNo->setText(r.srNo);
}

void frmImportData::Command2_Click() {
    try {
        const QString path = fileDialogs().openFile(this, QStringLiteral("Select  File"), QString(),
                                                    QStringLiteral("Spreadsheets (*.xls *.xlsx)"));
        // An empty path means no file was picked, and the location already entered is kept.
        if (!path.isEmpty()) txtExcelFile->setText(path);
    } catch (const std::exception& e) {
        prompts().tell(kAppTitle, QStringLiteral("Error ") + QString::fromUtf8(e.what()),
                       Icon::Critical);
    }
}

void frmImportData::Command4_Click() {
    // The sheet is read into a local first: if ViewImportSheet throws, listing_ and the rows on
    // screen stay as they were and still match each other.
    SheetListing read;
    try {
        read = ViewImportSheet(chosenKind(), txtExcelFile->text());
    } catch (const AppError& e) {
        prompts().tell(kAppTitle, e.text(), Icon::Critical);
        return;
    }
    listing_ = read;
    showListing();
}

// Rebuilds Lv1 from listing_, one item per row in the same order, all unticked. Nothing may sort
// or remove items afterwards, because cmdImport_Click finds the tick of a row by its index.
void frmImportData::showListing() {
    const SheetLayout& layout = LayoutOf(listing_.kind);
    // Columns past this layout keep the titles an earlier view gave them.
    for (int c = 0; c < layout.columns.size(); ++c)
        Lv1->headerItem()->setText(c, layout.columns[c].listTitle);
    // clear() drops the rows but keeps the header item, so the titles set just above survive.
    Lv1->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(listing_.rows.size());
    for (const SheetRow& r : listing_.rows) {
        auto* it = new QTreeWidgetItem(r.cells);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(0, Qt::Unchecked);
        items << it;
    }
    // The items are added in one call, which spares the view an update per row on a long sheet.
    Lv1->addTopLevelItems(items);
    // Wide enough for the titles staff match their sheet against.
    for (int c = 0; c < layout.columns.size(); ++c)
        Lv1->setColumnWidth(
            c, std::max(Lv1->header()->defaultSectionSize(), Lv1->header()->sectionSizeHint(c)));
    // Counts the rows listed, not the rows ticked.
    txtRecords->setText(QString::number(Lv1->topLevelItemCount()));
}

void frmImportData::cmdSelectAll_Click() {
    for (int i = 0; i < Lv1->topLevelItemCount(); ++i)
        Lv1->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

void frmImportData::cmdInvertAll_Click() {
    for (int i = 0; i < Lv1->topLevelItemCount(); ++i)
        Lv1->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
}

// The sample follows the kind chosen at this moment, which need not be the kind of the sheet now
// listed.
void frmImportData::Command5_Click() {
    try {
        SheetToExcel(this, QStringLiteral("ImportSample"), {SampleSheetTitles(chosenKind())});
    } catch (const AppError& e) {
        TellError(e.text());
    }
}

// During an import this only raises a flag. The click gets through because the progress callback
// processes events, and the callback passes the flag on through its return value.
void frmImportData::Command3_Click() {
    if (importing_) {
        cancelAsked_ = true;
        return;
    }
    close();
}

// Collects the ticks, runs ImportSheet with a progress callback, then reports. An AppError or a
// list of refusals ends with a message and leaves the screen and its list in place; success as a
// purchase refreshes the bill and closes the screen.
void frmImportData::cmdImport_Click() {
    // The callback below processes events, so a second click on the button can arrive while the
    // first import is still running; it is dropped here.
    if (importing_) return;
    // One entry per row, ticked or not, so that ticked[i] belongs to listing_.rows[i].
    QList<bool> ticked;
    for (int i = 0; i < Lv1->topLevelItemCount(); ++i)
        ticked << (Lv1->topLevelItem(i)->checkState(0) == Qt::Checked);
    SheetImportContext context;
    context.asPurchase = chkPurchase->isChecked();
    context.bill = bill_.header;
    context.computer = gComputerName;
    context.today = Today();
    // Two steps more than there are rows: 600 rows give a maximum of 602.
    PB1->setRange(0, static_cast<int>(listing_.rows.size()) + 2);
    PB1->setValue(0);
    QStringList refusals;
    importing_ = true;
    // Cleared at each start, otherwise a cancel from an earlier run would stop this one at its
    // first callback.
    cancelAsked_ = false;
    try {
        refusals =
            ImportSheet(gCompanyConn, chosenKind(), listing_, ticked, context, [this](int done) {
                // With 600 rows, events are processed when done is 0, 256 or 512, if it takes
                // those values. Doing so on each call would slow the import, while never doing so
                // would leave Cancel unheard.
                PB1->setValue(done);
                // Cancel is heard while the rows are checked, before the write.
                if (done % 256 == 0) QCoreApplication::processEvents();
                return !cancelAsked_;
            });
    } catch (const AppError& e) {
        // Must be reset on this way out too, since closeEvent refuses to close as long as it is
        // set.
        importing_ = false;
        TellError(e.text());
        return;
    }
    importing_ = false;
    if (!refusals.isEmpty()) {
        prompts().tell(kAppTitle, refusals.join(QLatin1Char('\n')), Icon::Critical);
        return;
    }
    if (!context.asPurchase) {
        prompts().tell(kAppTitle, kSheetImported);
        return;
    }
    // Both find and qobject_cast can yield null, for instance when the purchase screen is no
    // longer open; the message and the close below still happen then.
    auto* purchase =
        qobject_cast<frmPurchase*>(FormManager::instance().find(QStringLiteral("frmPurchase")));
    // The bill reads its lines again before the message appears, so the operator already sees them
    // behind it.
    if (purchase) purchase->ReadPurchase();
    prompts().tell(kAppTitle, kSheetImported);
    // Goes through only because importing_ was reset above. After this call the function works
    // with the local pointer alone and no longer with this screen's members.
    close();
    if (purchase) {
        // Back to the bill, its date first, as after a line typed there.
        purchase->window()->activateWindow();
        purchase->aVdate->setFocus();
    }
}

void frmImportData::keyPressEvent(QKeyEvent* event) {
    if (HandleEnterAsTab(this, event)) return;
    QWidget::keyPressEvent(event);
}

// A close during an import is turned into a cancel request and then dropped, not postponed: the
// operator has to close again once the import has stopped. ImportSheet is still on the call stack
// at that point and uses this object through its callback.
void frmImportData::closeEvent(QCloseEvent* event) {
    if (importing_) {
        cancelAsked_ = true;
        event->ignore();
        return;
    }
    SetButtonMenuEnabled(true);
    QWidget::closeEvent(event);
}

// Either database format shows F1 and disables F2, which stays visible; going back to Excel
// reverses both.
void frmImportData::importFormat_Click() {
    const bool database = !OpExcel->isChecked();
    F1->setVisible(database);
    F1->setEnabled(database);
    F2->setEnabled(!database);
}

void frmImportData::Command1_Click() {
    const QString path = fileDialogs().openFile(this, QStringLiteral("Select  File"), QString(),
                                                QStringLiteral("Databases (*.sqlite)"));
    if (!path.isEmpty()) txtLocation->setText(path);
}

// Opens the source, fetches the chosen list and prepares the matching import in run, which is not
// called here but by the Import button of frmImportDataList.
void frmImportData::cmdShow_Click() {
    try {
        const std::optional<QDate> from = txtFrom->date(), upto = txtUpto->date();
        // The branches for these three kinds dereference both dates, so an empty one has to be
        // stopped here. Customers and products are listed without dates.
        if ((OpSaleInvoice->isChecked() || OpChallan->isChecked() || OpPurchase->isChecked()) &&
            (!from || !upto)) {
            prompts().tell(kAppTitle, QStringLiteral("Enter a valid date."), Icon::Critical);
            return;
        }
        const Db source = OpenImportSource(opdatabase->isChecked(), txtLocation->text(), gSqlTxt);
        SourceList list;
        std::function<void(frmImportDataList&)> run;
        // The bar steps once per row, never past its maximum.
        auto stepper = [](frmImportDataList& f, int extra) {
            f.PB1->setMaximum(f.Lv1->topLevelItemCount() + extra);
            QProgressBar* bar = f.PB1;
            return [bar] { bar->setValue(std::min(bar->value() + 1, bar->maximum())); };
        };
        // Takes the first cell as the code of a row. Unticked rows are passed as well, with their
        // flag, in the order shown at the time of the import.
        auto codes = [](const frmImportDataList& f) {
            QList<SourceListRow> out;
            for (const ImportListRow& r : f.listRows()) out << SourceListRow{r.cells.value(0), r.ticked};
            return out;
        };
        if (OpSaleInvoice->isChecked()) {
            list = ListSourceSales(source, *from, *upto);
            // Captures by value because run outlives this function; references to source or the
            // helpers would dangle. The parameters are loaded when the import runs, not when the
            // list is shown.
            run = [=](frmImportDataList& f) {
                ImportSourceSales(source, gCompanyConn, LoadParameters(gMainConn, gInstDir),
                                  codes(f), prompts(), stepper(f, 1));
            };
        } else if (OpChallan->isChecked()) {
            list = ListSourceChallans(source, *from, *upto);
        } else if (OpPurchase->isChecked()) {
            list = ListSourcePurchases(source, *from, *upto);
            run = [=](frmImportDataList& f) {
                ImportSourcePurchases(source, gCompanyConn, LoadParameters(gMainConn, gInstDir),
                                      codes(f), prompts());
            };
        } else if (OpCustomer->isChecked()) {
            list = ListSourceCustomers(source);
            run = [=](frmImportDataList& f) {
                ImportSourceAccounts(source, gCompanyConn, codes(f), stepper(f, 2));
            };
        } else if (OpProduct->isChecked()) {
            list = ListSourceItems(source);
            run = [=](frmImportDataList& f) {
                const SourceImportReport r =
                    ImportSourceItems(source, gCompanyConn, codes(f), stepper(f, 0));
                // Codes that were not written are reported as information and not thrown, so the
                // list screen goes on to its own closing message.
                if (!r.notWritten.isEmpty())
                    prompts().tell(kAppTitle,
                                   QStringLiteral("Not written, the code is held under another "
                                                  "name:\n") + r.notWritten.join(QLatin1Char('\n')),
                                   Icon::Information);
            };
        }
        // A refusal ends here, before the list screen is opened.
        if (!list.refusal.isEmpty()) {
            prompts().tell(kAppTitle, list.refusal, Icon::Critical);
            return;
        }
        auto* f = qobject_cast<frmImportDataList*>(
            FormManager::instance().open(QStringLiteral("frmImportDataList")));
        if (!f) return;
        f->showList(list);
        // Set anew at each Show, together with the rows, so that the Import button there works on
        // the kind of list on view.
        f->importer = run;
    } catch (const AppError& e) {
        TellError(e.text());
    }
}
