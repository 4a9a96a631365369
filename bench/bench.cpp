// Timings of the paths a shop feels most, each measured beside the raw
// statements that do the same work on the same data in the same run, so the
// ratio says how far the program is from what the engine itself costs.
//
//   retail_bench --engine sqlite|pg [--scale 0.1] [--repeat 5] [--only
//   save,keystroke,reports,gst,ledger,copy,backup,closing,...]
//                [--pg-host H] [--pg-port P] [--pg-user U] [--pg-password W] [--keep]
//
// (--only profit: the profit reports and the trading account alone; --only
// batchlists: the stock search and the batch lists alone; --only stockreports:
// the stock, item ledger, Re-Update and movement reports alone; --only
// purchaseanalysis: the purchase analyses alone; --only editsoak
// [--soak-seconds 600] [--soak-editing 8] [--soak-new 16]: stored documents
// edited beside new ones by many workstations on PostgreSQL through a server
// restart and a kill -9, every invariant checked at the end, edit_soak.h.)
//
// One fixture serves every benchmark: a company of 100,000 items, 300,000
// batches and 1,000,000 document lines (times --scale), made by set-based
// statements once per run; the report benchmarks add the documents' headers
// over those lines (report_fixture.cpp) and run first, the GST benchmarks
// give the lines their tax figures and the parties their GSTIN and state
// (gst_fixture.cpp), then the ledger benchmarks post those documents and add
// vouchers (ledger_fixture.cpp).
// Each path prints the min and median of its runs and its ratio to the
// reference (median over median); each report also its peak resident memory
// above what the process held before it (bench/peak_memory.h).
// Run it through scripts/bench.sh.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <numeric>
#include <optional>
#include <vector>

#include "backup_bench.h"
#include "billing/sale_bill.h"
#include "closing_bench.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "common/text_format.h"
#include "copy_bench.h"
#include "db/app_context.h"
#include "db/database.h"
#include "edit_soak.h"
#include "gst_bench.h"
#include "gst_fixture.h"
#include "ledger_bench.h"
#include "ledger_fixture.h"
#include "masters/item_list_model.h"
#include "masters/item_stock_card.h"
#include "masters/master_code.h"
#include "masters/product_list.h"
#include "masters/products.h"
#include "posting/stock_recompute.h"
#include "purchase/purchase_bill.h"
#include "purchase_analysis_bench.h"
#include "report_bench.h"
#include "report_fixture.h"
#include "save_tally.h"
#include "save_turns.h"
#include "sales/sale_line_entry.h"
#include "schema/catalogue.h"
#include "schema/schema_engine.h"
#include "schema/staging_file.h"
#include "shell/company_load.h"
#include "shell/connection_settings.h"
#include "shell/startup.h"
#include "tills_bench.h"

namespace {

// One "?" per column of a comma list.
QString marks(const QString& cols) {
    return QStringList(cols.count(QLatin1Char(',')) + 1, QStringLiteral("?")).join(QLatin1Char(','));
}

// --- what the fixture is made of ----------------------------------------------

// Item nouns with their category; the first three letters (all different)
// make the item codes, as the master code rule does.
const char* const kNouns[] = {
    "RICE:GROCERY", "ATTA:GROCERY", "MAIDA:GROCERY", "SUGAR:GROCERY", "SALT:GROCERY",
    "JAGGERY:GROCERY", "TOOR DAL:PULSES", "MOONG DAL:PULSES", "URAD DAL:PULSES", "CHANA DAL:PULSES",
    "MASOOR DAL:PULSES", "RAJMA:PULSES", "KABULI CHANA:PULSES", "POHA:GROCERY", "SOOJI:GROCERY",
    "BESAN:GROCERY", "OATS:GROCERY", "CORNFLAKES:GROCERY", "VERMICELLI:GROCERY", "NOODLES:GROCERY",
    "PASTA:GROCERY", "BISCUIT:SNACKS", "COOKIES:SNACKS", "RUSK:SNACKS", "CHIPS:SNACKS",
    "NAMKEEN:SNACKS", "BHUJIA:SNACKS", "KHAKHRA:SNACKS", "MATHRI:SNACKS", "PAPAD:SNACKS",
    "PICKLE:GROCERY", "KETCHUP:GROCERY", "JAM:GROCERY", "HONEY:GROCERY", "GHEE:DAIRY",
    "BUTTER:DAIRY", "PANEER:DAIRY", "CHEESE:DAIRY", "CURD:DAIRY", "MILK POWDER:DAIRY",
    "LASSI:DAIRY", "CHHACH:DAIRY", "ICE CREAM:DAIRY", "KULFI:DAIRY", "TEA:BEVERAGES",
    "COFFEE:BEVERAGES", "GREEN TEA:BEVERAGES", "SOFT DRINK:BEVERAGES", "JUICE:BEVERAGES",
    "SQUASH:BEVERAGES", "WATER BOTTLE:BEVERAGES", "ENERGY DRINK:BEVERAGES", "HALDI:SPICES",
    "MIRCHI POWDER:SPICES", "DHANIA POWDER:SPICES", "JEERA:SPICES", "GARAM MASALA:SPICES",
    "ELAICHI:SPICES", "LAUNG:SPICES", "DALCHINI:SPICES", "AJWAIN:SPICES", "SAUNF:SPICES",
    "METHI:SPICES", "HING:SPICES", "KASURI METHI:SPICES", "KAJU:DRY FRUITS", "BADAM:DRY FRUITS",
    "KISMIS:DRY FRUITS", "PISTA:DRY FRUITS", "AKHROT:DRY FRUITS", "ANJEER:DRY FRUITS",
    "DATES:DRY FRUITS", "MUSTARD OIL:OILS", "SUNFLOWER OIL:OILS", "GROUNDNUT OIL:OILS",
    "COCONUT OIL:OILS", "OLIVE OIL:OILS", "SOAP:PERSONAL CARE", "SHAMPOO:PERSONAL CARE",
    "CONDITIONER:PERSONAL CARE", "DENTAL CREAM:PERSONAL CARE", "BRUSH:PERSONAL CARE",
    "FACE WASH:PERSONAL CARE", "FAIRNESS CREAM:PERSONAL CARE", "LOTION:PERSONAL CARE",
    "TALC:PERSONAL CARE", "DEODORANT:PERSONAL CARE", "PERFUME:PERSONAL CARE",
    "HAIR OIL:PERSONAL CARE", "KOHL:COSMETICS", "LIPSTICK:COSMETICS", "NAIL POLISH:COSMETICS",
    "BINDI:COSMETICS", "SINDOOR:COSMETICS", "MEHENDI:COSMETICS", "DETERGENT:HOUSEHOLD",
    "DISHWASH:HOUSEHOLD", "PHENYL:HOUSEHOLD", "BROOM:HOUSEHOLD", "MOP:HOUSEHOLD",
    "AGARBATTI:HOUSEHOLD", "CANDLE:HOUSEHOLD", "SAFETY MATCH:HOUSEHOLD", "BATTERY:HOUSEHOLD",
    "BULB:HOUSEHOLD", "TUBELIGHT:HOUSEHOLD", "EXTENSION BOARD:HOUSEHOLD", "BUCKET:HOUSEHOLD",
    "TIFFIN BOX:HOUSEHOLD", "PRESSURE COOKER:KITCHENWARE", "KADAI:KITCHENWARE",
    "TAWA:KITCHENWARE", "NONSTICK PAN:KITCHENWARE", "GLASS SET:KITCHENWARE",
    "DINNER SET:KITCHENWARE", "FLASK:KITCHENWARE", "KNIFE:KITCHENWARE", "KURTA:GARMENTS",
    "SAREE:GARMENTS", "CHURIDAR:GARMENTS", "DUPATTA:GARMENTS", "LEGGINGS:GARMENTS",
    "SHIRT:GARMENTS", "T SHIRT:GARMENTS", "JEANS:GARMENTS", "TROUSER:GARMENTS", "SHORTS:GARMENTS",
    "LUNGI:GARMENTS", "DHOTI:GARMENTS", "PYJAMA:GARMENTS", "NIGHTY:GARMENTS", "FROCK:KIDS WEAR",
    "ROMPER:KIDS WEAR", "BABY SUIT:KIDS WEAR", "SCHOOL UNIFORM:KIDS WEAR", "VEST:INNERWEAR",
    "BRIEF:INNERWEAR", "SOCKS:INNERWEAR", "HANDKERCHIEF:ACCESSORIES", "BELT:ACCESSORIES",
    "WALLET:ACCESSORIES", "CAP:ACCESSORIES", "UMBRELLA:ACCESSORIES", "SLIPPER:FOOTWEAR",
    "SANDAL:FOOTWEAR", "SPORTS SHOE:FOOTWEAR", "FORMAL SHOE:FOOTWEAR", "NOTEBOOK:STATIONERY",
    "PEN:STATIONERY", "COLOUR PENCIL:STATIONERY", "ERASER:STATIONERY", "GEOMETRY BOX:STATIONERY"};

// Manufacturers (Product.Company) and pack sizes, for the rest of the name.
const char* const kBrands[] = {
    "SHREE",  "GANGA",   "ANAND",   "SURYA",   "LAXMI",   "KRISHNA", "BHARAT", "JYOTI",
    "NAVRANG", "SAGAR",  "SHAKTI",  "GOLDEN",  "ROYAL",   "VIJAY",   "PRAGATI", "SARASWATI",
    "DEVI",   "OM SAI",  "NEELAM",  "KAVERI",  "HIMALAYA", "DECCAN", "MALABAR", "KONKAN",
    "RAJHANS", "MAYUR",  "KAMAL",   "TULSI",   "CHANDAN", "SWASTIK", "AMRIT",  "SUNRISE"};
const char* const kSizes[] = {"100G", "200G", "250G", "500G", "1KG",  "5KG",  "100ML",
                              "250ML", "500ML", "1L",  "S",    "M",    "L",    "XL",
                              "XXL",  "28",   "30",   "32",   "FREE SIZE", "PACK OF 3"};
const char* const kTaxes[] = {"S0%", "S5%", "S12%", "S18%", "P0%", "P5%", "P12%", "P18%"};

// Kinds of document line as the program writes them, a hundred lines' worth:
// mostly sales and purchases, then returns, adjustments, orders, proformas,
// transfers and the kinds that move nothing.
const char* const kKindMix =
    "SSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSSS"  // 58 sales
    "PPPPPPPPPPPP"                                                // 12 purchases
    "LLLLRRAAAAOOOOOOMMMKKKXXXYYYCN";                             // the rest

// A list of words as one text of fixed-width fields, so a statement can pick
// word i with substr: the words stay values bound to the statement.
QString fixedWidth(const QStringList& words, int width) {
    QString out;
    for (const QString& w : words) out += w.leftJustified(width, QLatin1Char(' '), true);
    return out;
}

QString field(int width, const QString& index) {
    return QStringLiteral("rtrim(substr(?, (%1) * %2 + 1, %2))").arg(index).arg(width);
}

// --- timing ---------------------------------------------------------------------

struct Stats {
    double min = 0, median = 0;
};

Stats statsOf(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return {v.front(), n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2};
}

double timeMs(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return t.nsecsElapsed() / 1.0e6;
}

QString ms(double v) {
    if (v >= 1000) return QStringLiteral("%1 s").arg(v / 1000, 0, 'f', 2);
    if (v >= 10) return QStringLiteral("%1 ms").arg(v, 0, 'f', 1);
    return QStringLiteral("%1 ms").arg(v, 0, 'f', 3);
}

struct Result {
    QString name;
    Stats program, reference;
    QString referenceWhat;
    double peakMb = -1;  // the report benchmarks' PeakMemory; negative: not measured
    double ratio() const { return reference.median > 0 ? program.median / reference.median : 0; }
};

QString mb(double v) { return v < 0 ? QStringLiteral("-") : QStringLiteral("%1 MB").arg(v, 0, 'f', 1); }

void printLine(const char* text) {
    std::fputs(text, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}
void printLine(const QString& text) { printLine(text.toUtf8().constData()); }

// --- the run --------------------------------------------------------------------

struct Options {
    Engine engine = Engine::SQLite;
    double scale = 1.0;
    int repeat = 5;
    QStringList only;
    QString pgHost = QStringLiteral("127.0.0.1");
    int pgPort = 5432;
    QString pgUser = QStringLiteral("postgres");
    QString pgPassword;
    bool keep = false;
    int tillSeconds = 0;
    int soakSeconds = 600, soakEditing = 8, soakNew = 16;
};

class Bench {
public:
    explicit Bench(Options o) : o_(std::move(o)) {
        items_ = std::max(200, int(std::lround(100000 * o_.scale)));
        lines_ = std::max(1000, int(std::lround(1000000 * o_.scale)));
        saves_ = std::max(50, int(std::lround(1000 * std::min(1.0, o_.scale))));
        prefix_ = QStringLiteral("bench%1")
                      .arg(QRandomGenerator::global()->generate() % 1000000, 6, 10, QLatin1Char('0'));
    }

    bool wants(const char* name) const {
        return o_.only.isEmpty() || o_.only.contains(QLatin1String(name));
    }

    void run() {
        setUpInstallation();
        fill();
        // The documents' headers come before any path saves bills of its own:
        // made later, they would take the numbers those saves took.
        for (const char* reader : {"reports", "profit", "gst", "ledger", "closing", "dumpfast", "stockreports",
                                   "purchaseanalysis"})
            if (wants(reader)) {
                makeReportFixture();
                break;
            }
        // First: the other paths add sale bills of their own.
        if (wants("reports")) benchReports();
        if (!wants("reports") && wants("profit")) benchProfit();
        if (wants("gst")) benchGst();
        if (wants("ledger")) benchLedger();
        // The closing reads the ledger fixture, which starts from an empty
        // ledger: made before the saves below post theirs.
        else if (wants("closing")) benchLedgerFixture();
        if (wants("save")) benchSave();
        if (wants("purchase")) benchPurchase();
        if (wants("billsave")) benchBillSave();
        if (wants("keystroke")) benchKeystroke();
        if (wants("orderline")) benchOrderLine();
        if (wants("export")) benchExport();
        if (wants("recompute")) benchRecompute();
        if (wants("create")) benchCreation();
        if (wants("startup")) benchStartup();
        if (wants("copy")) benchCopy();
        if (wants("backup")) benchBackup();
        // The dump, fast-moving and order-level timings alone ("reports" runs them too).
        if (o_.only.contains(QLatin1String("dumpfast")) && !wants("reports")) benchDumpFast();
        // The stock search and batch lists alone ("reports" runs them too).
        if (o_.only.contains(QLatin1String("batchlists")) && !wants("reports")) benchBatchLists();
        // The stock, ledger and movement reports alone ("reports" runs them too).
        if (o_.only.contains(QLatin1String("stockreports")) && !wants("reports")) benchStockReports();
        // The purchase analyses alone ("reports" runs them too).
        if (o_.only.contains(QLatin1String("purchaseanalysis")) && !wants("reports"))
            benchPurchaseAnalysis();
        if (wants("closing")) benchClosing();
        // Last: it clears the documents and makes its own.
        if (o_.only.contains(QLatin1String("tills"))) benchTills();
        if (o_.only.contains(QLatin1String("editsoak"))) benchEditSoak();
        printTable();
    }

    ~Bench() { cleanUp(); }

    // An invariant the edit soak checks was found broken.
    bool failed() const { return failed_; }

private:
    const char* engineName() const { return pg() ? "PostgreSQL" : "SQLite"; }
    bool pg() const { return o_.engine == Engine::PostgreSQL; }

    ServerSettings settings() const { return SettingsFromLines(folder_, sqlTxt()); }
    QStringList sqlTxt() const {
        if (!pg()) return {QStringLiteral("sqlite"), mainDb()};
        return {o_.pgHost + QLatin1Char(':') + QString::number(o_.pgPort), mainDb(), o_.pgUser,
                o_.pgPassword};
    }
    QString mainDb() const { return prefix_ + QStringLiteral("_main"); }
    QString companyDb() const { return prefix_ + QStringLiteral("_co"); }

    // A raw statement on the bench's own connection, outside the program's layer.
    QSqlQuery raw(const QString& sql, const QVariantList& params = {}) const {
        return RawBenchQuery(co_, sql, params);
    }
    QVariant rawScalar(const QString& sql, const QVariantList& params = {}) const {
        QSqlQuery q = raw(sql, params);
        return q.next() ? q.value(0) : QVariant();
    }

    // The installation the program would have after its first days: the main
    // database, this workstation, and one company whose database the start-up
    // itself made.
    void setUpInstallation() {
        if (!dir_.isValid()) throw AppError(QStringLiteral("no temporary folder"));
        folder_ = dir_.path();
        {
            QFile f(QDir(folder_).filePath(QStringLiteral("Sql.txt")));
            f.open(QIODevice::WriteOnly | QIODevice::Truncate);
            f.write((sqlTxt().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        }
        setPrompts(&prompts_);
        SetMachineNameOverride(QStringLiteral("TILL-1"));
        prompts_.answers = {Answer::Yes};
        if (RunStartup(folder_) != FirstWindow::ComputerForm)
            throw AppError(QStringLiteral("unexpected first start"));
        gMainConn.exec(QStringLiteral("INSERT INTO ComputerSr (ComputerName, Sr) VALUES (?, ?)"),
                       {QStringLiteral("TILL-1"), QStringLiteral("S")});
        gMainConn.exec(QStringLiteral("INSERT INTO MComp (Company, INSTDIR, TBL_STAR, Phone1) "
                                      "VALUES (?, ?, ?, ?)"),
                       {QStringLiteral("Bench Stores"), QStringLiteral("B26001"), companyDb(),
                        QStringLiteral("22")});
        ShutdownConnections();
        prompts_.answers = {Answer::Yes};
        if (RunStartup(folder_) != FirstWindow::MainWindow)
            throw AppError(QStringLiteral("the company did not open"));
        ShutdownConnections();
        co_ = OpenDatabase(settings(), companyDb(), QStringLiteral("bench_company"));
    }

    // The two places where the engines differ for the generator alone: a
    // counted series and a date so many days after a start.
    QString series() const {
        return pg() ? QStringLiteral("WITH s(n) AS (SELECT generate_series(1, CAST(? AS integer))) ")
                    : QStringLiteral("WITH RECURSIVE s(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
                                     "FROM s WHERE n < ?) ");
    }
    QString daysAfter(const QString& days) const {
        return pg() ? QStringLiteral("CAST('2024-04-01' AS date) + (%1)").arg(days)
                    : QStringLiteral("date('2024-04-01', '+' || (%1) || ' days')").arg(days);
    }

    void fill() {
        QStringList nouns, categories;
        for (const char* entry : kNouns) {
            const QStringList p = QString::fromLatin1(entry).split(QLatin1Char(':'));
            nouns << p[0];
            if (!categories.contains(p[1])) categories << p[1];
        }
        QStringList nounCategory;
        for (const char* entry : kNouns) nounCategory << QString::fromLatin1(entry).section(QLatin1Char(':'), 1);
        QStringList brands, sizes;
        for (const char* b : kBrands) brands << QString::fromLatin1(b);
        for (const char* s : kSizes) sizes << QString::fromLatin1(s);
        nouns_ = nouns;
        brands_ = brands;
        const int nNouns = int(nouns.size());

        const double fillMs = timeMs([&] {
            UnitOfWork uow(co_);
            for (const char* t : kTaxes) {
                const QString code = QString::fromLatin1(t);
                // A new company already holds S0% and P0%.
                co_.exec(QStringLiteral("INSERT INTO Tax (TaxCode, taxname, taxtype, taxRate) "
                                        "SELECT ?, ?, ?, ? WHERE NOT EXISTS "
                                        "(SELECT 1 FROM Tax WHERE TaxCode = ?)"),
                         {code, QStringLiteral("GST ") + code.mid(1),
                          code.startsWith(QLatin1Char('S')) ? QStringLiteral("Sale")
                                                            : QStringLiteral("Purchase"),
                          code.mid(1, code.size() - 2).toDouble(), code});
            }
            for (int i = 0; i < categories.size(); ++i)
                co_.exec(QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES (?, ?)"),
                         {categories[i].left(3) + QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                          categories[i]});
            // A new company already holds PCS.
            for (const char* u : {"PCS", "KG", "LTR", "BOX", "PKT"})
                co_.exec(QStringLiteral("INSERT INTO UNIT (UCode, UName) SELECT ?, ? WHERE NOT EXISTS "
                                        "(SELECT 1 FROM UNIT WHERE UCode = ? OR UName = ?)"),
                         {QString::fromLatin1(u) + QStringLiteral("001"), QString::fromLatin1(u),
                          QString::fromLatin1(u) + QStringLiteral("001"), QString::fromLatin1(u)});
            for (int i = 0; i < brands.size(); ++i)
                co_.exec(QStringLiteral("INSERT INTO Company (CompName, CompCode) VALUES (?, ?)"),
                         {brands[i], brands[i].left(3) + QStringLiteral("%1").arg(i + 1, 3, 10, QLatin1Char('0'))});

            // Items: code = the noun's first three letters and a counter, as
            // the master code rule gives; a 13-digit main barcode.
            const QString noun = field(16, QStringLiteral("w"));
            co_.exec(series() + QStringLiteral(
                "INSERT INTO Product (ICode, IName, IGroup, Company, Packing, Stax, PTax, MinQty, "
                "MaxQty, SRate, Prate, BoxSize, Lotno, OpQty, CurQty, IType, Weighingscale, MRP, "
                "HSNCODE) "
                "SELECT substr(%1, 1, 3) || substr(CAST(1000 + c AS TEXT), 2, 3), "
                "%1 || ' ' || %2 || ' ' || %3, %4, %2, 'PCS', "
                "CASE k % 4 WHEN 0 THEN 'S0%' WHEN 1 THEN 'S5%' WHEN 2 THEN 'S12%' ELSE 'S18%' END, "
                "CASE k % 4 WHEN 0 THEN 'P0%' WHEN 1 THEN 'P5%' WHEN 2 THEN 'P12%' ELSE 'P18%' END, "
                "0, 0, (k * 37) % 490 + 10, ((k * 37) % 490 + 10) * 0.8, 1, "
                "'890' || CAST(1000000000 + k AS TEXT), 0, 0, '0', 0, (k * 37) % 490 + 20, "
                "CAST(1000 + k % 9000 AS TEXT) "
                "FROM (SELECT n - 1 AS k, (n - 1) % ? AS w, (n - 1) / ? + 1 AS c FROM s) x")
                         .arg(noun, field(12, QStringLiteral("(k / ?) % ?")),
                              field(12, QStringLiteral("k % ?")), field(16, QStringLiteral("w"))),
                     {items_, fixedWidth(nouns, 16), fixedWidth(nouns, 16), fixedWidth(brands, 12),
                      nNouns, int(brands.size()), fixedWidth(sizes, 12), int(sizes.size()),
                      fixedWidth(nounCategory, 16), fixedWidth(brands, 12), nNouns,
                      int(brands.size()), nNouns, nNouns});
            // Every fifth item has a second barcode of the shop's own.
            co_.exec(QStringLiteral("INSERT INTO PRODUCT_BR (ICODE, LOTNO) "
                                    "SELECT ICode, '2' || CAST(100000000000 + id AS TEXT) FROM Product "
                                    "WHERE id % 5 = 0 ORDER BY id"));
            // Three batches an item, at three MRPs; the batch number is the
            // code and the MRP as the opening batch writes it, the batch
            // barcode "9" and the batch's number in seven digits.
            co_.exec(QStringLiteral(
                "INSERT INTO Batch (SR, Bhno, ICode, IName, STax, Mrp, SRate, PRate, NRate, OpQty, "
                "CurQty, LotNo, PCode, BILLNO, PURDATE, GODOWN, COMPANY, OPRATE) "
                "SELECT 'P', p.ICode || CAST(CAST(p.MRP AS INTEGER) + m.m * 10 AS TEXT) || '.00', "
                "p.ICode, p.IName, p.Stax, p.MRP + m.m * 10, p.SRate + m.m * 10, p.Prate, p.Prate, "
                "(p.id * 3 + m.m) % 25, 0, "
                "'9' || substr(CAST(10000000 + (p.id - 1) * 3 + m.m + 1 AS TEXT), 2, 7), 'P1', 'OPN', "
                "%1, 'MAIN', p.Company, p.Prate "
                "FROM Product p CROSS JOIN (SELECT 0 AS m UNION ALL SELECT 1 UNION ALL SELECT 2) m "
                "ORDER BY p.id, m.m")
                         .arg(daysAfter(QStringLiteral("p.id % 365"))));
            const qint64 firstBatch = co_.scalar(QStringLiteral("SELECT MIN(id) FROM Batch")).toLongLong();
            const int batches = co_.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch")).toInt();
            // Lines spread over two years: half over every batch, half over
            // the tenth that sells most; five lines a bill.
            co_.exec(series() + QStringLiteral(
                "INSERT INTO Sld (SR, Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Qnty, Free, "
                "Rate, Total, Tax, Rec_Type, Srno, COUNTERNO, LotNo, MRP, GODOWN) "
                "SELECT 'S', CAST(x.k / 5 + 1 AS TEXT), %1, 'CASH', 'CASH SALE', b.ICode, b.IName, "
                "b.Bhno, x.k % 5 + 1, CASE WHEN x.k % 7 = 3 THEN NULL WHEN x.k % 20 = 0 THEN 1 ELSE 0 END, "
                "b.SRate, (x.k % 5 + 1) * b.SRate, b.STax, substr(?, x.k % 100 + 1, 1), x.k % 5 + 1, "
                "'1', b.LotNo, b.Mrp, 'MAIN' "
                "FROM (SELECT n - 1 AS k, CASE WHEN n % 2 = 0 THEN (CAST(n / 2 AS BIGINT) * 7919) % ? "
                "ELSE (CAST(n / 2 AS BIGINT) * 7919) % ? END AS j FROM s) x "
                "JOIN Batch b ON b.id = x.j + ?")
                         .arg(daysAfter(QStringLiteral("(x.k * 730) / ?"))),
                     {lines_, lines_, QString::fromLatin1(kKindMix), batches,
                      std::max(1, batches / 10), firstBatch});
            uow.commit();
        });
        // A server's autovacuum would have done this by the time anyone looks;
        // SQLite's pages go back from the write-ahead log into the file.
        RunMaintenance(co_, pg() ? QStringLiteral("VACUUM ANALYZE")
                                  : QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        itemCount_ = co_.scalar(QStringLiteral("SELECT COUNT(*) FROM Product")).toInt();
        batchCount_ = co_.scalar(QStringLiteral("SELECT COUNT(*) FROM Batch")).toInt();
        const int lineCount = co_.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld")).toInt();
        printLine(QStringLiteral("[%1] fixture: %2 items, %3 batches, %4 lines in %5")
                      .arg(QLatin1String(engineName()))
                      .arg(itemCount_)
                      .arg(batchCount_)
                      .arg(lineCount)
                      .arg(ms(fillMs)));
    }

    void report(const Result& r) {
        results_.push_back(r);
        printLine(QStringLiteral("[%1] %2: min %3, median %4 | reference (%5): min %6, median %7 | "
                                 "ratio %8x | peak %9")
                      .arg(QLatin1String(engineName()), r.name, ms(r.program.min),
                           ms(r.program.median), r.referenceWhat, ms(r.reference.min),
                           ms(r.reference.median))
                      .arg(r.ratio(), 0, 'f', 2)
                      .arg(mb(r.peakMb)));
    }

    // A figure of the program's alone, beside a document's (no reference).
    void reportAlone(const QString& name, const std::vector<double>& runs) {
        const Stats st = statsOf(runs);
        results_.push_back({name, st, {}, QStringLiteral("-")});
        printLine(QStringLiteral("[%1] %2: min %3, median %4 over %5")
                      .arg(QLatin1String(engineName()), name, ms(st.min), ms(st.median))
                      .arg(runs.size()));
    }

    // --- the reports -----------------------------------------------------------

    void benchReports() {
        makeReportFixture();
        const auto say = [](const QString& s) { printLine(s); };
        for (const ReportTiming& t : RunReportBenches(co_, o_.repeat, say))
            report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
    }

    void benchDumpFast() {
        makeReportFixture();
        const auto say = [](const QString& s) { printLine(s); };
        for (const ReportTiming& t : RunDumpFastBenches(co_, o_.repeat, say))
            report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
    }

    void benchBatchLists() {
        makeReportFixture();
        const auto say = [](const QString& s) { printLine(s); };
        for (const ReportTiming& t : RunBatchListBenches(co_, o_.repeat, say))
            report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
    }

    void benchStockReports() {
        makeReportFixture();
        const auto say = [](const QString& s) { printLine(s); };
        for (const ReportTiming& t : RunStockReportBenches(co_, o_.repeat, say))
            report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
    }

    void benchPurchaseAnalysis() {
        makeReportFixture();
        const auto say = [](const QString& s) { printLine(s); };
        for (const ReportTiming& t : RunPurchaseAnalysisBenches(co_, o_.repeat, say))
            report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
    }

    void benchProfit() {
        makeReportFixture();
        const auto say = [](const QString& s) { printLine(s); };
        for (const ReportTiming& t : RunProfitBenches(co_, o_.repeat, say))
            report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
    }

    // --- GST ---------------------------------------------------------------------

    // The report fixture with its GST step, then the GST benchmarks (gst_bench.cpp).
    void benchGst() {
        makeReportFixture();
        const auto say = [](const QString& s) { printLine(s); };
        GstFixtureCounts c;
        const double makeMs = timeMs([&] { c = MakeGstFixture(co_, say); });
        const double settleMs = timeMs([&] {
            RunMaintenance(co_, pg() ? QStringLiteral("VACUUM ANALYZE")
                                  : QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        });
        printLine(QStringLiteral("[%1] gst fixture: %2 registered and %3 inter-state parties, %4 lines "
                                 "(%5 zero-rated) in %6 (+ %7 %8)")
                      .arg(QLatin1String(engineName()))
                      .arg(c.registered)
                      .arg(c.interState)
                      .arg(c.lines)
                      .arg(c.zeroRated)
                      .arg(ms(makeMs))
                      .arg(pg() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("checkpoint"), ms(settleMs)));
        for (const ReportTiming& t : RunGstBenches(co_, o_.repeat, say))
            report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
    }

    // The report fixture, made once a run for the benchmarks that read it.
    void makeReportFixture() {
        if (reportFixture_) return;
        reportFixture_ = true;
        ReportFixtureCounts c;
        const auto say = [](const QString& s) { printLine(s); };
        const double makeMs = timeMs([&] { c = MakeReportFixture(co_, series(), say); });
        const double settleMs = timeMs([&] {
            RunMaintenance(co_, pg() ? QStringLiteral("VACUUM ANALYZE")
                                  : QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        });
        printLine(QStringLiteral("[%1] report fixture: %2 sales, %3 purchases, %4 sale returns, %5 purchase "
                                 "returns, %6 proformas (%7 to %8), %9 customers, %10 heads, %11 working "
                                 "lines in %12 (+ %13 %14)")
                      .arg(QLatin1String(engineName()))
                      .arg(c.sales)
                      .arg(c.purchases)
                      .arg(c.saleReturns)
                      .arg(c.purchaseReturns)
                      .arg(c.proformas)
                      .arg(c.firstDate, c.lastDate)
                      .arg(c.customers)
                      .arg(c.heads)
                      .arg(c.workingLines)
                      .arg(ms(makeMs))
                      .arg(pg() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("checkpoint"), ms(settleMs)));
    }

    // --- the ledger ------------------------------------------------------------

    // The ledger fixture on top of the report fixture, then the ledger
    // benchmarks (ledger_bench.cpp).
    void benchLedger() {
        const LedgerFixtureCounts c = benchLedgerFixture();
        const auto say = [](const QString& s) { printLine(s); };
        for (const ReportTiming& t : RunLedgerBenches(co_, o_.repeat, c, say))
            report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
    }

    // The ledger fixture, made once per run (the closing reads it too).
    LedgerFixtureCounts benchLedgerFixture() {
        if (ledgerFixture_) return ledgerCounts_;
        ledgerFixture_ = true;
        makeReportFixture();
        LedgerFixtureCounts& c = ledgerCounts_;
        const auto say = [](const QString& s) { printLine(s); };
        const double makeMs = timeMs([&] { c = MakeLedgerFixture(co_, series(), o_.scale, say); });
        const double settleMs = timeMs([&] {
            RunMaintenance(co_, pg() ? QStringLiteral("VACUUM ANALYZE")
                                  : QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        });
        printLine(QStringLiteral("[%1] ledger fixture: %2 ledger rows (%3 posted from %4 documents, %5 of "
                                 "%6 voucher lines), %7 accounts (%8 with rows), %9 Paym and %10 Recv "
                                 "allocations, bank %11 %12 rows, supplier %13 %14 credit bills in %15 "
                                 "(+ %16 %17)")
                      .arg(QLatin1String(engineName()))
                      .arg(c.ledgerRows)
                      .arg(c.postedRows)
                      .arg(c.postedDocuments)
                      .arg(c.voucherRows)
                      .arg(c.voucherLines)
                      .arg(c.accounts)
                      .arg(c.accountsWithRows)
                      .arg(c.allocationsPaid)
                      .arg(c.allocationsReceived)
                      .arg(c.bank)
                      .arg(c.bankRows)
                      .arg(c.supplier)
                      .arg(c.supplierCreditBills)
                      .arg(ms(makeMs))
                      .arg(pg() ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("checkpoint"), ms(settleMs)));
        return c;
    }

    // --- the item save --------------------------------------------------------

    void benchSave() {
        const QDate today(2026, 4, 1);
        // The same three rows (item, its barcode, its opening batch) by
        // prepared INSERTs, one transaction a save: the rows a save wrote are
        // read back, removed, and written again in the same order, so both
        // land on the same index pages.
        const QString itemCols = QStringLiteral(
            "ICode, IName, IGroup, Packing, Stax, Ptax, MinQty, MaxQty, SRate, PRate, BoxSize, LotNo, "
            "Company, MRP, OpQty, CurQty, IType");
        const QString barcodeCols = QStringLiteral("ICODE, LOTNO");
        const QString batchCols = QStringLiteral(
            "BHNO, ICODE, INAME, MRP, SRATE, NRATE, PRATE, STAX, SR, PURDATE, BILLNO, PCODE, MFG, "
            "GODOWN, EXP, COMPANY, OPQTY, OPRATE, CURQTY, LOTNO");
        QSqlDatabase h = co_.handle();
        QSqlQuery item(h), barcode(h), batch(h);
        item.prepare(QStringLiteral("INSERT INTO Product (%1) VALUES (%2)").arg(itemCols, marks(itemCols)));
        barcode.prepare(
            QStringLiteral("INSERT INTO PRODUCT_BR (%1) VALUES (%2)").arg(barcodeCols, marks(barcodeCols)));
        batch.prepare(QStringLiteral("INSERT INTO Batch (%1) VALUES (%2)").arg(batchCols, marks(batchCols)));

        ProductEntry e;
        ProductSaveOptions opt;
        opt.newMode = true;
        opt.codeProposed = true;
        opt.today = today;
        std::optional<Refusal> refusal;
        // The last save's statements counted (the count costs no round trip).
        std::optional<SaveTally> tally;
        struct Saved {
            QVariantList item, barcode, batch;
        } saved;
        SaveTurnSteps steps;
        steps.documents = saves_;
        steps.prepare = [&](const SaveTurn& turn) {
            const int i = turn.document;
            e = ProductEntry{};
            e.name = QStringLiteral("%1 %2 NEW %3")
                         .arg(nouns_[i % nouns_.size()], brands_[i % brands_.size()])
                         .arg(i + 1);
            // Proposed as the form does when the name box is left.
            e.code = ProposeMasterCode(co_, MasterCode::Product, e.name);
            e.category = QStringLiteral("GROCERY");
            e.packing = QStringLiteral("PCS");
            e.company = brands_[i % brands_.size()];
            e.stax = QStringLiteral("S5%");
            e.ptax = QStringLiteral("P5%");
            e.saleRate = 110;
            e.mrp = 120;
            e.purRate = 90;
            e.caseSize = 1;
            e.barcode = QStringLiteral("7%1").arg(100000000000LL + i);
            e.addStock = true;
            e.opQty = 10;
        };
        steps.save = [&](const SaveTurn& turn) {
            if (turn.last) tally.emplace();
            refusal = SaveProduct(co_, e, opt);
            if (tally) tally->stop();
        };
        // Read and removed by the item's code (PRODUCT_BR has no index by
        // item: a scan, but untimed).
        QString roomCode;
        steps.takeBack = [&](const SaveTurn& turn) {
            if (tally) {
                tally->print(QStringLiteral("item save"));
                tally.reset();
            }
            if (refusal) throw AppError(QStringLiteral("save refused: ") + refusal->message);
            MatchRoomTurn(turn, e.code, roomCode);
            const auto readBack = [&](const QString& cols, const QString& table) {
                QSqlQuery q = raw(QStringLiteral("SELECT %1 FROM %2 WHERE ICode = ?").arg(cols, table), {e.code});
                QVariantList r;
                if (!q.next()) throw AppError(QStringLiteral("saved item %1 not found in %2").arg(e.code, table));
                for (int c = 0; c < q.record().count(); ++c) r << q.value(c);
                if (q.next()) throw AppError(QStringLiteral("saved item %1 twice in %2").arg(e.code, table));
                return r;
            };
            saved = {readBack(itemCols, QStringLiteral("Product")), readBack(barcodeCols, QStringLiteral("PRODUCT_BR")),
                     readBack(batchCols, QStringLiteral("Batch"))};
            UnitOfWork uow(co_);
            for (const char* table : {"Batch", "PRODUCT_BR", "Product"})
                raw(QStringLiteral("DELETE FROM %1 WHERE ICode = ?").arg(QLatin1String(table)), {e.code});
            uow.commit();
        };
        steps.writeAgain = [&](const SaveTurn&) {
            const Saved& r = saved;
            bool ok = h.transaction();
            for (int k = 0; k < r.item.size(); ++k) item.bindValue(k, r.item[k]);
            ok = ok && item.exec();
            for (int k = 0; k < r.barcode.size(); ++k) barcode.bindValue(k, r.barcode[k]);
            ok = ok && barcode.exec();
            for (int k = 0; k < r.batch.size(); ++k) batch.bindValue(k, r.batch[k]);
            ok = ok && batch.exec();
            ok = ok && h.commit();
            if (!ok) throw DbError(QStringLiteral("raw insert failed"));
        };
        steps.forget = steps.takeBack;
        const SaveTurnTimes times = TimeSavesInTurns(co_, steps);
        report({QStringLiteral("item save (SaveProduct, opening batch)"), statsOf(times.program),
                statsOf(times.reference), QStringLiteral("the same rows by 3 prepared INSERTs, 1 transaction")});
    }
    // --- the purchase bill ---------------------------------------------------------

    // A 20-line bill as the operator makes it: each line's Add (the line, its
    // batch, the stock of both, the batch journal, the bill's line taxes: one
    // committed transaction an Add, so that a line added outlives a crash),
    // then the save (totals, the recompute of its 20 batches and items, Pur,
    // the lines made stored, the ledger, the stamp, the log). The reference
    // commits as often: each Add's line (a working line), batch, item stock
    // and journal row by prepared statements, one transaction a line; then
    // the save's stamp, the lines made stored by one statement, Pur, the
    // ledger rows and the journal dropped, one transaction, and the edit-log
    // row in the main database. The Add (the wait after a line's Enter) and
    // the save are printed apart, each against its own statements, and the
    // whole document beside them.
    void benchPurchase() {
        const Db logDb = OpenDatabase(settings(), mainDb(), QStringLiteral("bench_main"));
        co_.exec(QStringLiteral("INSERT INTO Head (AcNo, ACName, ACType, CType) VALUES "
                                "('BSUP1', 'BENCH SUPPLIER', 'S', 'Local')"));
        Parameters p;
        p.rowFound = true;
        p.BARGEN = QStringLiteral("ICODE+MRP");
        for (QString* f : {&p.PDiscAcNo, &p.PROffAcNo, &p.POtherAcNo, &p.TaxAcNo}) *f = QStringLiteral("BSUP1");
        const int bills = std::max(3, o_.repeat);
        const int linesPerBill = 20;
        std::vector<double> adds, saves, refAdds, refSaves;

        // Each bill's rows read back, removed, and written again by prepared
        // INSERTs, one transaction a bill.
        const auto readRows = [&](const Db& db, const QString& sql, const QVariantList& params) {
            std::vector<QVariantList> out;
            QSqlQuery q = RawBenchQuery(db, sql, params);
            while (q.next()) {
                QVariantList r;
                for (int c = 0; c < q.record().count(); ++c) r << q.value(c);
                out.push_back(r);
            }
            return out;
        };
        const QString purCols = QStringLiteral(
            "SR, Billno, Vdate, Acno, Acname, Samt, DiscRate, DiscAmt, TaxAmt, Other, Bamt, RecAmt, BalAmt, "
            "Pamt_Type, InvUser, InvTime, PBillno, PDate, IDISCAMT, DRCRNO, DRCR, Fright, Packingcharge, "
            "IGSTAMT, SGSTAMT, CGSTAMT, CUSTTYPE, CESSAMT");
        const QString sldCols = QStringLiteral(
            "SR, Billno, Vdate, Acno, Acname, ICode, Iname, Bhno, Colour, SSize, Qnty, Free, Rate, Total, Disc, "
            "LotDisc, Tax, Rec_Type, Srno, STKIN, STKOUT, NetSRate, NetSAmt, NetPRate, NetPAmt, TaxValue, "
            "LotNo, ACTYPE, MRP, IDISC, EXP, MFG, STYLE, COMPANY, FIT, IGSTRATE, IGSTAMT, SGSTRATE, SGSTAMT, "
            "CGSTRATE, CGSTAMT");
        const QString batchCols = QStringLiteral(
            "SR, Bhno, ICode, IName, STax, Mrp, SRate, PRate, NRate, OpQty, CurQty, LotNo, Colour, SSize, "
            "PCode, OPRATE, BILLNO, EXP, MFG, STYLE, COMPANY, FIT, PURDATE, REMARK, GODOWN");
        const QString ledCols = QStringLiteral(
            "VNO, Vdate, Acno, Name, Vmode, BCode, Sts, CrAmt, DrAmt, Narr1, Vtype, SAcName, Sacno, Srno, "
            "Billno, SYN");
        const QString logCols = QStringLiteral(
            "LOGKEY, Billno, Billdate, Timex, BillAmt, Disc, Type, EditDate, EditTime, UserName, ACNAME, REMARK");
        QSqlDatabase hd = co_.handle();
        QSqlQuery pur(hd), sld(hd), batch(hd), led(hd), item(hd), journal(hd), stamp(hd), stored(hd), dropJournal(hd),
            draftHead(hd), dropDraftHead(hd), outbox(hd), outboxDone(hd), log(logDb.handle());
        // The draft's header, kept with its first line and dropped by the save.
        draftHead.prepare(QStringLiteral("INSERT INTO DRAFTHEAD (WComputer, WKind, WSR, AcNo, AcName, RefNo, RefDate) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        dropDraftHead.prepare(QStringLiteral("DELETE FROM DRAFTHEAD WHERE WComputer = ? AND WKind = ? AND WSR = ?"));
        // The edit log goes with the document, in its transaction, and is
        // forwarded to the main database after the commit.
        outbox.prepare(QStringLiteral("INSERT INTO VIEWLOGOUT (%1) VALUES (%2)").arg(logCols, marks(logCols)));
        outboxDone.prepare(QStringLiteral("DELETE FROM VIEWLOGOUT WHERE LOGKEY = ?"));
        item.prepare(QStringLiteral("UPDATE Product SET CurQty = ? WHERE ICode = ?"));
        pur.prepare(QStringLiteral("INSERT INTO Pur (%1) VALUES (%2)").arg(purCols, marks(purCols)));
        // A line as its Add leaves it: a working line of this workstation.
        sld.prepare(QStringLiteral("INSERT INTO Sld (%1, ComputerName) VALUES (%2, ?)").arg(sldCols, marks(sldCols)));
        // The journal's note of a batch the line made, so that dropping the
        // working lines drops the batch.
        journal.prepare(QStringLiteral("INSERT INTO DRAFTBATCH (WComputer, WKind, WSR, WDocNo, WImage, WExisted, "
                                       "ICode, Bhno) VALUES (?, ?, ?, ?, 'B', 0, ?, ?)"));
        stamp.prepare(QStringLiteral("INSERT INTO DOCSTAMP (Kind, SR, DocNo, ChangeNo, SaveToken) VALUES (?, ?, ?, "
                                     "1, ?) ON CONFLICT (Kind, SR, DocNo) DO UPDATE SET ChangeNo = "
                                     "DOCSTAMP.ChangeNo + 1, SaveToken = excluded.SaveToken"));
        stored.prepare(QStringLiteral("UPDATE Sld SET ComputerName = NULL, Vdate = ?, AcNo = ?, AcName = ? WHERE "
                                      "Billno = ? AND SR = ? AND Rec_Type = 'P' AND ComputerName = ?"));
        dropJournal.prepare(QStringLiteral(
            "DELETE FROM DRAFTBATCH WHERE WComputer = ? AND WKind = ? AND WSR = ? AND WDocNo = ?"));
        batch.prepare(QStringLiteral("INSERT INTO Batch (%1) VALUES (%2)").arg(batchCols, marks(batchCols)));
        led.prepare(QStringLiteral("INSERT INTO LedTbl (%1) VALUES (%2)").arg(ledCols, marks(ledCols)));
        log.prepare(QStringLiteral("INSERT INTO ViewLog (%1) VALUES (%2)").arg(logCols, marks(logCols)));
        const auto put = [](QSqlQuery& q, const std::vector<QVariantList>& list) {
            bool ok = true;
            for (const QVariantList& r : list) {
                for (int k = 0; k < r.size(); ++k) q.bindValue(k, r[k]);
                ok = ok && q.exec();
            }
            return ok;
        };
        struct Bill {
            std::vector<QVariantList> pur, sld, batch, led, log;
            std::vector<QVariantList> items;  // the items' stock as the save left it: CurQty, ICode
            QString stampKind;                // the bill's DOCSTAMP key
        } rows;
        QString journalKind;  // the purchase lines' key in the batch journal, as the Adds wrote it

        PurchaseHeader h;
        std::vector<PurchaseLineEntry> entries;  // the bill's lines, as typed
        std::vector<QVariantList> stockBefore;   // a warm-up's items: CurQty, ICode
        std::optional<SaveTally> addTally, saveTally;
        SaveTurnSteps steps;
        steps.documents = bills;
        steps.prepare = [&](const SaveTurn& turn) {
            const int b = turn.document;
            h = PurchaseHeader{};
            h.sr = QStringLiteral("P");
            h.billNo = NextPurchaseBillNo(co_, h.sr);
            h.vdate = QDate(2026, 4, 1);
            h.vdateText = QStringLiteral("01/04/2026");
            h.pdate = h.vdate;
            h.acno = QStringLiteral("BSUP1");
            h.acname = QStringLiteral("BENCH SUPPLIER");
            h.custType = QStringLiteral("Local");
            h.pbillNo = QStringLiteral("BINV-%1").arg(b);
            h.cash = false;
            const auto items = co_.rows(
                QStringLiteral("SELECT ICode, IName, MRP, Prate, PTax FROM Product ORDER BY id LIMIT ? OFFSET ?"),
                {linesPerBill, (b * 7919) % std::max(1, itemCount_ - linesPerBill)});
            stockBefore.clear();
            entries.clear();
            for (const QVariantList& it : items) {
                if (turn.warmUp || turn.room)
                    stockBefore.push_back(
                        {rawScalar(QStringLiteral("SELECT CurQty FROM Product WHERE ICode = ?"), {it.at(0)}),
                         it.at(0)});
                PurchaseLineEntry e;
                e.icode = it.at(0).toString();
                e.iname = it.at(1).toString();
                e.qty = 5;
                e.rate = it.at(3).toDouble();
                e.mrp = it.at(2).toDouble() + 5;  // a new batch of each item
                e.srate = e.mrp;
                e.tax = it.at(4).toString();
                entries.push_back(e);
            }
        };
        // Timed: every Add, then the save. The last document's last Add and
        // its save have their statements counted.
        steps.save = [&](const SaveTurn& turn) {
            const bool kept = !turn.warmUp && !turn.room;
            QElapsedTimer t;
            for (size_t i = 0; i < entries.size(); ++i) {
                if (turn.last && i + 1 == entries.size()) addTally.emplace();
                t.start();
                auto r = AddPurchaseLine(co_, h, p, QStringLiteral("TILL-1"), entries[i], {});
                const double ms = double(t.nsecsElapsed()) / 1.0e6;
                if (addTally) addTally->stop();
                if (std::holds_alternative<PurchaseRefusal>(r))
                    throw AppError(std::get<PurchaseRefusal>(r).text);
                if (kept) adds.push_back(ms);
            }
            if (turn.room && journalKind.isEmpty())
                journalKind = rawScalar(QStringLiteral("SELECT WKind FROM DRAFTBATCH WHERE WComputer = ? AND "
                                                       "WDocNo = ?"),
                                        {QStringLiteral("TILL-1"), h.billNo})
                                  .toString();
            if (turn.last) saveTally.emplace();
            t.start();
            auto r = SavePurchase(co_, logDb, h, p, QStringLiteral("TILL-1"), QStringLiteral("BENCH"), false);
            const double ms = double(t.nsecsElapsed()) / 1.0e6;
            if (saveTally) saveTally->stop();
            if (std::holds_alternative<PurchaseRefusal>(r))
                throw AppError(std::get<PurchaseRefusal>(r).text);
            if (kept) saves.push_back(ms);
        };
        QString roomBill;
        steps.takeBack = [&](const SaveTurn& turn) {
            if (addTally) {
                addTally->print(QStringLiteral("purchase line Add (the 20th)"), "an Add");
                addTally.reset();
            }
            if (saveTally) {
                saveTally->print(QStringLiteral("purchase save"));
                saveTally.reset();
            }
            const QString& bill = h.billNo;
            MatchRoomTurn(turn, bill, roomBill);
            Bill& r = rows;
            r.pur = readRows(co_, QStringLiteral("SELECT %1 FROM Pur WHERE Billno = ?").arg(purCols), {bill});
            r.sld = readRows(
                co_, QStringLiteral("SELECT %1 FROM Sld WHERE Billno = ? AND Rec_Type = 'P' ORDER BY id").arg(sldCols),
                {bill});
            // The bill's batches and items from its lines through the indexes,
            // not a search of every batch.
            const QString lineItems =
                QStringLiteral("SELECT ICode FROM Sld WHERE Billno = ? AND Rec_Type = 'P'");
            r.batch = readRows(co_,
                               QStringLiteral("SELECT %1 FROM Batch WHERE ICode IN (%2) AND BILLNO = ? ORDER BY id")
                                   .arg(batchCols, lineItems),
                               {bill, bill});
            r.led = readRows(co_,
                             QStringLiteral("SELECT %1 FROM LedTbl WHERE Billno = ? AND Sts = 'P'").arg(ledCols),
                             {bill});
            r.items = readRows(co_,
                               QStringLiteral("SELECT CurQty, ICode FROM Product WHERE ICode IN (SELECT "
                                              "ICode FROM Batch WHERE ICode IN (%1) AND BILLNO = ?) ORDER BY id")
                                   .arg(lineItems),
                               {bill, bill});
            // The edit log's row (the supplier bill numbers are each document's own).
            const QString logWhere = QStringLiteral("WHERE Billno = ? AND Type = 'Purchase' AND REMARK = ?");
            r.log = readRows(logDb, QStringLiteral("SELECT %1 FROM ViewLog ").arg(logCols) + logWhere,
                             {bill, h.pbillNo});
            if (r.pur.size() != 1 || r.sld.size() != size_t(linesPerBill) ||
                r.batch.size() != size_t(linesPerBill) || r.items.size() != size_t(linesPerBill) ||
                r.log.size() != 1 || r.led.empty())
                throw AppError(QStringLiteral("purchase %1 not saved whole: %2 Pur, %3 Sld, %4 Batch, %5 items, "
                                              "%6 LedTbl, %7 ViewLog rows")
                                   .arg(bill)
                                   .arg(r.pur.size())
                                   .arg(r.sld.size())
                                   .arg(r.batch.size())
                                   .arg(r.items.size())
                                   .arg(r.led.size())
                                   .arg(r.log.size()));
            if (rawScalar(QStringLiteral("SELECT COUNT(*) FROM VIEWLOGOUT")).toInt() != 0)
                throw AppError(QStringLiteral("purchase %1 left its log row in the outbox").arg(bill));
            if (rawScalar(QStringLiteral("SELECT COUNT(*) FROM DRAFTBATCH WHERE WDocNo = ?"), {bill}).toInt() != 0)
                throw AppError(QStringLiteral("purchase %1 left its batch journal").arg(bill));
            r.stampKind = rawScalar(QStringLiteral("SELECT Kind FROM DOCSTAMP WHERE DocNo = ? AND SR = ?"),
                                    {bill, h.sr})
                              .toString();
            if (r.stampKind.isEmpty() || journalKind.isEmpty())
                throw AppError(QStringLiteral("purchase %1 left no stamp or journal key").arg(bill));
            UnitOfWork uow(co_);
            raw(QStringLiteral("DELETE FROM Pur WHERE Billno = ?"), {bill});
            raw(QStringLiteral("DELETE FROM Batch WHERE ICode IN (%1) AND BILLNO = ?").arg(lineItems),
                {bill, bill});
            raw(QStringLiteral("DELETE FROM Sld WHERE Billno = ? AND Rec_Type = 'P'"), {bill});
            raw(QStringLiteral("DELETE FROM LedTbl WHERE Billno = ? AND Sts = 'P'"), {bill});
            uow.commit();
            RawBenchQuery(logDb, QStringLiteral("DELETE FROM ViewLog ") + logWhere, {bill, h.pbillNo});
        };
        steps.writeAgain = [&](const SaveTurn& turn) {
            const bool kept = !turn.warmUp;
            const Bill& r = rows;
            const QString computer = QStringLiteral("TILL-1");
            const int bhnoAt = 1, icodeAt = 2;  // in batchCols
            bool ok = true;
            QElapsedTimer t;
            // Each Add: its line, its batch, its item's stock, its journal row.
            for (size_t i = 0; i < r.sld.size() && ok; ++i) {
                t.start();
                ok = hd.transaction();
                QVariantList line = r.sld[i];
                line << computer;
                ok = ok && put(sld, {line}) && put(batch, {r.batch[i]}) && put(item, {r.items[i]});
                ok = ok && put(journal, {{computer, journalKind, h.sr, h.billNo, r.batch[i].at(icodeAt),
                                          r.batch[i].at(bhnoAt)}});
                if (i == 0)
                    ok = ok && put(draftHead, {{computer, journalKind, h.sr, h.acno, h.acname, h.pbillNo,
                                                SqlDateParam(h.pdate)}});
                ok = ok && hd.commit();
                if (kept) refAdds.push_back(double(t.nsecsElapsed()) / 1.0e6);
            }
            // The save.
            t.start();
            ok = ok && hd.transaction();
            ok = ok && put(stamp, {{r.stampKind, h.sr, h.billNo, QStringLiteral("BENCH-TOKEN")}});
            ok = ok && put(stored, {{r.pur.front().at(2), h.acno, h.acname, h.billNo, h.sr, computer}}) &&
                 put(pur, r.pur) && put(led, r.led);
            ok = ok && put(dropJournal, {{computer, journalKind, h.sr, h.billNo}}) &&
                 put(dropDraftHead, {{computer, journalKind, h.sr}}) && put(outbox, r.log);
            ok = ok && hd.commit();
            // After the commit, in the main database, as the program's log follows its save.
            ok = ok && put(log, r.log) && put(outboxDone, {{r.log.front().at(0)}});
            if (kept) refSaves.push_back(double(t.nsecsElapsed()) / 1.0e6);
            if (!ok) throw DbError(QStringLiteral("raw purchase insert failed"));
        };
        steps.forget = [&](const SaveTurn& turn) {
            steps.takeBack(turn);
            for (const QVariantList& r : stockBefore)
                raw(QStringLiteral("UPDATE Product SET CurQty = ? WHERE ICode = ?"), r);
        };
        const SaveTurnTimes times = TimeSavesInTurns(co_, steps);
        report({QStringLiteral("purchase line Add (a keystroke)"), statsOf(adds), statsOf(refAdds),
                QStringLiteral("the line (working), its batch, its item's stock and its journal row (the "
                               "first also the draft header), 1 transaction")});
        report({QStringLiteral("purchase save (after its 20 Adds)"), statsOf(saves), statsOf(refSaves),
                QStringLiteral("the stamp, the 20 lines made stored by 1 UPDATE, Pur and LedTbl rows, the "
                               "journal and draft header dropped, the log's outbox row, 1 transaction; the "
                               "ViewLog row, the outbox row dropped")});
        report({QStringLiteral("purchase, 20 lines: every Add and the save"), statsOf(times.program),
                statsOf(times.reference),
                QStringLiteral("the 20 Adds' and the save's statements above, 21 transactions")});
    }

    // --- the bill save ----------------------------------------------------------

    // A 5-line and a 50-line bill of the standard billing screen as the
    // cashier makes it: each line's Add (its working line in tempSld with its
    // copy in Sld, the stock of its batch and item: one committed transaction
    // an Add, so that a line added outlives a crash), the bill's totals, then
    // the save to its commit (recompute of the totals, number, stamp, lines,
    // header, customer and points, posting, stock of every batch and item,
    // parked counters). The reference commits as often: each Add's tempSld
    // row, Sld copy and the stock of its batch and item by prepared
    // statements, one transaction a line (the rows as the program's Adds left
    // them); then the stamp, the working copies replaced by the stored lines,
    // the working lines dropped, the Sale row, the LedTbl rows and a new
    // customer's row, one transaction. The Add and the save are printed
    // apart, each against its own statements, and the whole document beside
    // them.
    void benchBillSave() {
        // The bills the fixture's lines stand for: one header (series "B") and
        // three ledger rows each, so the number, voucher and serial look-ups
        // search a ledger of a real size.
        const int bills = std::max(200, lines_ / 5);
        {
            UnitOfWork uow(co_);
            co_.exec(series() + QStringLiteral(
                "INSERT INTO Sale (SR, Billno, Vdate, Acno, Acname, Samt, Bamt, CASHAMT, CounterNo, "
                "Mobile, POINTCR, POINTDR) SELECT 'B', 'B' || substr(CAST(1000000000 + n AS TEXT), "
                "2, 9), %1, 'CASH', 'CASH SALE', 100, 100, 100, 'B', "
                "'9' || substr(CAST(1000000000 + n % 50000 AS TEXT), 2, 9), 1, 0 FROM s")
                                    .arg(daysAfter(QStringLiteral("(n * 730) / ?"))),
                     {bills, bills});
            co_.exec(series() + QStringLiteral(
                "INSERT INTO LedTbl (VNO, Vdate, Acno, Vmode, BCode, Sts, CrAmt, DrAmt, Vtype, "
                "Srno, Billno, SYN, FREZ) SELECT 'V' || substr(CAST(10000000 + (n + 2) / 3 AS TEXT), "
                "2, 7), %1, CASE n % 3 WHEN 1 THEN 'CASH' ELSE 'SALE' END, CASE n % 3 WHEN 1 THEN "
                "'D' ELSE 'C' END, 'SALE', 'S', CASE n % 3 WHEN 1 THEN 0 ELSE 50 END, CASE n % 3 "
                "WHEN 1 THEN 100 ELSE 0 END, 'Sale', (n + 2) / 3, 'B' || substr(CAST(1000000000 + "
                "(n + 2) / 3 AS TEXT), 2, 9), 0, 0 FROM s")
                                    .arg(daysAfter(QStringLiteral("(n * 243) / ?"))),
                     {bills * 3, bills});
            co_.exec(QStringLiteral("INSERT INTO Loyalty (LOYALTYNAME, LOYALTYONSALE, EARNPOINT, "
                                    "ISDEFAULT, ISACTIVE) VALUES ('DEFAULT', 100, 1, 1, 1)"));
            uow.commit();
        }
        EnsureCounterSaleAccount(co_);
        RunMaintenance(co_, pg() ? QStringLiteral("VACUUM ANALYZE")
                                  : QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        const qint64 firstBatch = rawScalar(QStringLiteral("SELECT MIN(id) FROM Batch")).toLongLong();
        Parameters params;
        params.rowFound = true;
        SaveContext ctx;  // no main database: the log comes after the commit
        ctx.params = &params;
        ctx.userName = QStringLiteral("BENCH");
        ctx.now = QDateTime(QDate(2026, 4, 1), QTime(10, 0));
        QRandomGenerator rng(25), warmUpRng(26), pickAtRoom;
        const int runs = std::max(10, o_.repeat * 4);
        // Each bill's rows, read back, removed and inserted again by prepared
        // statements, one transaction a bill; the stock of the bill's batches
        // and items and its customer's row written as the save writes them.
        const auto columnsOf = [&](const char* table) {
            QStringList cols = co_.columns(QLatin1String(table));
            cols.removeIf([](const QString& c) { return c.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0; });
            return cols;
        };
        const QStringList saleCols = columnsOf("Sale"), sldCols = columnsOf("Sld"), ledCols = columnsOf("LedTbl"),
                          customerCols = columnsOf("CUSTOMER"), tempCols = columnsOf("tempSld");
        const auto columnAt = [](const QStringList& cols, const char* name) {
            for (int i = 0; i < cols.size(); ++i)
                if (cols.at(i).compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return i;
            return -1;
        };
        const int computerAt = columnAt(sldCols, "ComputerName"), tempComputerAt = columnAt(tempCols, "ComputerName");
        if (computerAt < 0 || tempComputerAt < 0) throw AppError(QStringLiteral("no ComputerName in Sld or tempSld"));
        const auto read = [&](const QStringList& cols, const QString& table, const QString& where,
                              const QString& bill) {
            QList<QVariantList> out;
            QSqlQuery q = raw(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY id")
                                  .arg(cols.join(QLatin1Char(',')), table, where),
                              {bill});
            while (q.next()) {
                QVariantList r;
                for (int c = 0; c < cols.size(); ++c) r << q.value(c);
                out << r;
            }
            return out;
        };
        const auto all = [&](const QString& sql, const QVariantList& params) {
            QList<QVariantList> out;
            QSqlQuery q = raw(sql, params);
            while (q.next()) {
                QVariantList r;
                for (int c = 0; c < q.record().count(); ++c) r << q.value(c);
                out << r;
            }
            return out;
        };
        const auto insertSql = [](const QString& table, const QStringList& cols) {
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, cols.join(QLatin1Char(',')),
                     QStringList(cols.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        };
        QSqlDatabase h = co_.handle();
        QSqlQuery sale(h), line(h), ledger(h), batch(h), item(h), customer(h), workingLine(h), stamp(h), dropCopies(h),
            dropWorking(h);
        sale.prepare(insertSql(QStringLiteral("Sale"), saleCols));
        workingLine.prepare(insertSql(QStringLiteral("tempSld"), tempCols));
        stamp.prepare(QStringLiteral("INSERT INTO DOCSTAMP (Kind, SR, DocNo, ChangeNo, SaveToken) VALUES (?, ?, ?, "
                                     "1, ?) ON CONFLICT (Kind, SR, DocNo) DO UPDATE SET ChangeNo = "
                                     "DOCSTAMP.ChangeNo + 1, SaveToken = excluded.SaveToken"));
        dropCopies.prepare(QStringLiteral("DELETE FROM Sld WHERE Billno = ? AND ComputerName = ?"));
        dropWorking.prepare(QStringLiteral("DELETE FROM tempSld WHERE BillNo = ? AND ComputerName = ?"));
        line.prepare(insertSql(QStringLiteral("Sld"), sldCols));
        ledger.prepare(insertSql(QStringLiteral("LedTbl"), ledCols));
        batch.prepare(QStringLiteral("UPDATE Batch SET CurQty = ? WHERE ICode = ? AND Bhno = ?"));
        item.prepare(QStringLiteral("UPDATE Product SET CurQty = ? WHERE ICode = ?"));
        customer.prepare(insertSql(QStringLiteral("CUSTOMER"), customerCols));
        const auto put = [](QSqlQuery& q, const QVariantList& r) {
            for (int k = 0; k < r.size(); ++k) q.bindValue(k, r[k]);
            return q.exec();
        };
        struct Rows {
            QList<QVariantList> sale, lines, ledger;
            QList<QVariantList> batches, items;  // CurQty, then the key
            QVariantList customer;               // empty: the customer was there before
            QVariantList stamp;                  // the bill's DOCSTAMP key: Kind, SR, DocNo
        };
        // A room turn's bill as its Adds left it, before the save: the
        // working lines and their copies in Sld.
        struct Working {
            QString bill;
            QList<QVariantList> temp, copies;
        };
        for (const int size : {5, 50}) {
            std::optional<SaleBillModel> m;
            bool newCustomer = false;  // whether the save made its customer's row
            SaveOutcome out;
            std::optional<SaveTally> addTally, tally;
            struct Picked {
                QString icode, bhno;
                double rate = 0;
            };
            std::vector<Picked> picked;  // the bill's lines, as keyed
            QString mobile;
            std::vector<double> adds, saves, refAdds, refSaves;
            Rows rows;
            Working working;
            QHash<qint64, QVariant> batchBefore;  // a warm-up's stock: CurQty by batch id, by item
            QHash<QString, QVariant> itemBefore;
            SaveTurnSteps steps;
            steps.documents = runs;
            steps.prepare = [&](const SaveTurn& turn) {
                QRandomGenerator& pick = turn.warmUp ? warmUpRng : rng;
                // The timed save picks the batches its room turn picked.
                if (turn.room)
                    pickAtRoom = pick;
                else
                    pick = pickAtRoom;
                m.emplace(co_, QStringLiteral("BENCH"));
                m->header.series = QStringLiteral("S");
                m->header.counter = QStringLiteral("1");
                m->header.dateText = QStringLiteral("01/04/2026");
                m->header.acName = QStringLiteral("COUNTER SALE");
                m->billingRate = 1;
                m->nextBillNo();
                batchBefore.clear();
                itemBefore.clear();
                picked.clear();
                // Each line its own batch: a batch keyed twice adds to its
                // first line, an Add of other work.
                QSet<QString> keyed;
                while (int(picked.size()) < size) {
                    const qint64 id = firstBatch + pick.bounded(batchCount_);
                    QSqlQuery b = raw(QStringLiteral("SELECT ICode, Bhno, SRate FROM Batch WHERE id = ?"), {id});
                    if (!b.next()) throw AppError(QStringLiteral("no batch"));
                    const QString key = b.value(0).toString() + QChar(1) + b.value(1).toString();
                    if (keyed.contains(key)) continue;
                    keyed.insert(key);
                    if ((turn.warmUp || turn.room) && !batchBefore.contains(id)) {
                        batchBefore.insert(
                            id, rawScalar(QStringLiteral("SELECT CurQty FROM Batch WHERE id = ?"), {id}));
                        if (!itemBefore.contains(b.value(0).toString()))
                            itemBefore.insert(b.value(0).toString(),
                                              rawScalar(QStringLiteral("SELECT CurQty FROM Product WHERE ICode = ?"),
                                                        {b.value(0)}));
                    }
                    picked.push_back({b.value(0).toString(), b.value(1).toString(),
                                      std::max(1.0, b.value(2).toDouble())});
                }
                mobile = QStringLiteral("98%1").arg(10000000 + pick.bounded(50000));
                newCustomer = !rawScalar(QStringLiteral("SELECT 1 FROM CUSTOMER WHERE MOBILE = ?"), {mobile})
                                   .isValid();
            };
            // Timed: every Add, the totals, then the save. The last document's
            // last Add and its save have their statements counted.
            steps.save = [&](const SaveTurn& turn) {
                const bool kept = !turn.warmUp && !turn.room;
                QElapsedTimer t;
                for (size_t l = 0; l < picked.size(); ++l) {
                    m->line = BillEntryLine{};
                    m->line.icode = picked[l].icode;
                    m->line.bhno = picked[l].bhno;
                    m->line.qty = 1;
                    m->line.rate = picked[l].rate;
                    if (turn.last && l + 1 == picked.size()) addTally.emplace();
                    t.start();
                    const bool written = m->add().written;
                    const double ms = double(t.nsecsElapsed()) / 1.0e6;
                    if (addTally) addTally->stop();
                    if (!written) throw AppError(QStringLiteral("line refused"));
                    if (kept) adds.push_back(ms);
                }
                const BillTotals totals = m->calcBillTaxes();
                m->header.billAmt = FormatNumber(totals.billAmt, QStringLiteral("#0.00"));
                m->header.cash = totals.due;
                m->header.mobile = mobile;
                m->header.custName = QStringLiteral("BENCH CUSTOMER");
                if (turn.room) {
                    const QString bill = m->header.billNo;
                    working = Working{bill, read(tempCols, QStringLiteral("tempSld"), QStringLiteral("BillNo = ?"), bill),
                                      read(sldCols, QStringLiteral("Sld"), QStringLiteral("Billno = ?"), bill)};
                    if (working.temp.size() != int(picked.size()) || working.copies.size() != int(picked.size()))
                        throw AppError(QStringLiteral("bill %1: %2 working lines, %3 copies after %4 Adds")
                                           .arg(bill)
                                           .arg(working.temp.size())
                                           .arg(working.copies.size())
                                           .arg(picked.size()));
                }
                if (turn.last) tally.emplace();
                t.start();
                out = m->save(ctx);
                const double ms = double(t.nsecsElapsed()) / 1.0e6;
                if (tally) tally->stop();
                if (kept) saves.push_back(ms);
            };
            QString roomBill;
            steps.takeBack = [&](const SaveTurn& turn) {
                if (addTally) {
                    addTally->print(QStringLiteral("bill line Add (the %1th)").arg(size), "an Add");
                    addTally.reset();
                }
                if (tally) {
                    tally->print(QStringLiteral("bill save, %1 lines").arg(size));
                    tally.reset();
                }
                m.reset();
                if (!out.saved)
                    throw AppError(QStringLiteral("bill refused: ") + (out.refusal ? out.refusal->text : QString()));
                const QString bill = out.savedNo;
                MatchRoomTurn(turn, bill, roomBill);
                // The working lines went with the save: the reference has none to write.
                if (rawScalar(QStringLiteral("SELECT COUNT(*) FROM tempSld WHERE Billno = ?"), {bill}).toInt() != 0)
                    throw AppError(QStringLiteral("bill %1 left working lines").arg(bill));
                rows = Rows{read(saleCols, QStringLiteral("Sale"), QStringLiteral("Billno = ?"), bill),
                            read(sldCols, QStringLiteral("Sld"), QStringLiteral("Billno = ?"), bill),
                            read(ledCols, QStringLiteral("LedTbl"), QStringLiteral("Billno = ? AND Sts = 'S'"), bill),
                            // From the bill's lines through the indexes, not a
                            // search of every batch and item.
                            all(QStringLiteral("SELECT CurQty, ICode, Bhno FROM Batch WHERE id IN (SELECT "
                                               "b.id FROM Sld s JOIN Batch b ON b.ICode = s.ICode AND b.Bhno "
                                               "= s.Bhno WHERE s.Billno = ?) ORDER BY id"),
                                {bill}),
                            all(QStringLiteral("SELECT CurQty, ICode FROM Product WHERE ICode IN (SELECT "
                                               "ICode FROM Sld WHERE Billno = ?) ORDER BY id"),
                                {bill}),
                            {},
                            {}};
                {
                    const auto s = all(QStringLiteral("SELECT Kind, SR, DocNo FROM DOCSTAMP WHERE DocNo = ?"), {bill});
                    if (s.size() != 1) throw AppError(QStringLiteral("bill %1: %2 stamps").arg(bill).arg(s.size()));
                    rows.stamp = s.first();
                }
                if (working.bill != bill)
                    throw AppError(QStringLiteral("bill %1 saved, its working lines kept from %2").arg(bill, working.bill));
                const QString mobile =
                    rawScalar(QStringLiteral("SELECT Mobile FROM Sale WHERE Billno = ?"), {bill}).toString();
                if (newCustomer) {
                    const auto c = all(QStringLiteral("SELECT %1 FROM CUSTOMER WHERE MOBILE = ?")
                                           .arg(customerCols.join(QLatin1Char(','))),
                                       {mobile});
                    if (c.size() == 1) rows.customer = c.first();
                }
                UnitOfWork uow(co_);
                raw(QStringLiteral("DELETE FROM Sale WHERE Billno = ?"), {bill});
                raw(QStringLiteral("DELETE FROM Sld WHERE Billno = ?"), {bill});
                raw(QStringLiteral("DELETE FROM LedTbl WHERE Billno = ? AND Sts = 'S'"), {bill});
                if (newCustomer) raw(QStringLiteral("DELETE FROM CUSTOMER WHERE MOBILE = ?"), {mobile});
                uow.commit();
            };
            steps.writeAgain = [&](const SaveTurn& turn) {
                const bool kept = !turn.warmUp;
                const Rows& r = rows;
                if (r.batches.isEmpty() || r.items.isEmpty()) throw AppError(QStringLiteral("no stock read back"));
                bool ok = true;
                QElapsedTimer t;
                // Each Add: its working line, its copy, the stock of its batch
                // and item (a batch or item two lines share, written by both).
                for (int l = 0; l < working.temp.size() && ok; ++l) {
                    t.start();
                    ok = h.transaction();
                    ok = ok && put(workingLine, working.temp[l]) && put(line, working.copies[l]);
                    ok = ok && put(batch, r.batches[l % r.batches.size()]) && put(item, r.items[l % r.items.size()]);
                    ok = ok && h.commit();
                    if (kept) refAdds.push_back(double(t.nsecsElapsed()) / 1.0e6);
                }
                // The save.
                t.start();
                ok = ok && h.transaction();
                ok = ok && put(stamp, r.stamp + QVariantList{QStringLiteral("BENCH-TOKEN")});
                ok = ok && put(dropCopies, {working.bill, working.copies.first().at(computerAt)});
                for (const QVariantList& x : r.lines) ok = ok && put(line, x);
                ok = ok && put(dropWorking, {working.bill, working.temp.first().at(tempComputerAt)});
                for (const QVariantList& x : r.sale) ok = ok && put(sale, x);
                for (const QVariantList& x : r.ledger) ok = ok && put(ledger, x);
                if (!r.customer.isEmpty()) ok = ok && put(customer, r.customer);
                ok = ok && h.commit();
                if (kept) refSaves.push_back(double(t.nsecsElapsed()) / 1.0e6);
                if (!ok) throw DbError(QStringLiteral("raw insert failed: ") + h.lastError().text());
            };
            steps.forget = [&](const SaveTurn& turn) {
                steps.takeBack(turn);
                for (auto it = batchBefore.cbegin(); it != batchBefore.cend(); ++it)
                    raw(QStringLiteral("UPDATE Batch SET CurQty = ? WHERE id = ?"), {it.value(), it.key()});
                for (auto it = itemBefore.cbegin(); it != itemBefore.cend(); ++it)
                    raw(QStringLiteral("UPDATE Product SET CurQty = ? WHERE ICode = ?"), {it.value(), it.key()});
            };
            const SaveTurnTimes times = TimeSavesInTurns(co_, steps);
            report({QStringLiteral("bill line Add, %1-line bill (a keystroke)").arg(size), statsOf(adds),
                    statsOf(refAdds),
                    QStringLiteral("the tempSld line, its Sld copy, the stock of its batch and item, 1 transaction")});
            report({QStringLiteral("bill save, %1 lines (save call to commit)").arg(size), statsOf(saves),
                    statsOf(refSaves),
                    QStringLiteral("the stamp, the copies replaced by the stored Sld lines, the working lines "
                                   "dropped, the Sale, LedTbl and new CUSTOMER rows, 1 transaction")});
            report({QStringLiteral("bill, %1 lines: every Add and the save").arg(size), statsOf(times.program),
                    statsOf(times.reference),
                    QStringLiteral("the %1 Adds' and the save's statements above, %2 transactions")
                        .arg(size)
                        .arg(size + 1)});
        }
    }

    // --- the item list keystroke ---------------------------------------------

    void benchKeystroke() {
        const int mid = itemCount_ / 2;
        const QString code = rawScalar(QStringLiteral("SELECT ICode FROM Product ORDER BY id LIMIT 1 OFFSET ?"),
                                       {mid}).toString();
        const QString barcode = rawScalar(QStringLiteral("SELECT Lotno FROM Product ORDER BY id LIMIT 1 OFFSET ?"),
                                          {itemCount_ / 3}).toString();
        ItemListModel model(co_, ItemPickListSpec());
        for (const QString& typed : {QStringLiteral("K"), QStringLiteral("KQ"), code, barcode}) {
            std::vector<double> program, reference;
            // Warmed as the hand-written page is below (six runs with the plans'
            // one): PostgreSQL plans a prepared statement afresh for its first
            // five runs, and the list's statement is first run here.
            for (int i = 0; i < 5; ++i) model.setFilter(typed);
            rbPrintRunPlans(co_, QStringLiteral("keystroke \"%1\"").arg(typed),
                            [&] { model.setFilter(typed); }, [](const QString& s) { printLine(s); });
            // The same page by hand: the same filter, order, columns and page.
            QStringList codes;
            for (int r = 0; r < model.rowCount(); ++r) codes << model.codeAt(r);
            std::function<void()> page;
            if (ItemPickPageReference(co_, typed, model.pageSize(), &page) != codes)
                throw AppError(QStringLiteral("keystroke \"%1\": the reference's page differs").arg(typed));
            // Warmed as often as the program's statement was: PostgreSQL plans
            // a prepared statement afresh for its first five runs.
            for (int i = 0; i < 6; ++i) page();
            // In turns, so that a burst of load on the shared machine falls on both.
            for (int i = 0; i < o_.repeat; ++i) {
                program.push_back(timeMs([&] { model.setFilter(typed); }));
                reference.push_back(timeMs(page));
            }
            report({QStringLiteral("keystroke \"%1\" + first page (%2 rows)").arg(typed).arg(codes.size()),
                    statsOf(program), statsOf(reference),
                    QStringLiteral("same page by hand, each column's range by its index")});
        }
        // The many-row keystroke against one hand-written search for its page,
        // after the others: its sort of every match must not warm or cool them.
        const ReportTiming t = RunItemPickSearchBench(co_, QStringLiteral("K"), o_.repeat);
        report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
    }

    // --- a sale order's line ------------------------------------------------------

    // The Add of the 50th working line of a sale order (the line, then every
    // line's taxes rewritten, one transaction), beside one INSERT and 50
    // UPDATEs by prepared statements in one transaction.
    void benchOrderLine() {
        const qint64 firstBatch = rawScalar(QStringLiteral("SELECT MIN(id) FROM Batch")).toLongLong();
        QRandomGenerator rng(39);
        std::vector<double> program, reference;
        for (int run = 0; run < o_.repeat; ++run) {
            SaleLineEntry e(co_, QStringLiteral("BENCH-O"), SaleOrderKind());
            e.header.billNo = QStringLiteral("SO%1").arg(run + 1, 8, 10, QLatin1Char('0'));
            e.header.series = QStringLiteral("SO");
            e.header.dateText = QStringLiteral("01/04/2026");
            e.billingRate = QStringLiteral("SRate");
            e.settings.roundf = 1;
            for (int l = 0; l < 50; ++l) {
                QSqlQuery b = raw(QStringLiteral("SELECT ICode, Bhno, SRate FROM Batch WHERE id = ?"),
                                  {firstBatch + rng.bounded(batchCount_)});
                if (!b.next()) throw AppError(QStringLiteral("no batch"));
                e.line = SaleEntryLine{};
                e.line.icode = b.value(0).toString();
                e.leaveCode();
                e.line.bhno = b.value(1).toString();
                e.line.qty = 1;
                e.line.rate = std::max(1.0, b.value(2).toDouble()) + l;
                bool written = false;
                const double ms = timeMs([&] { written = e.add().written; });
                if (!written) throw AppError(QStringLiteral("order line refused"));
                if (l == 49) program.push_back(ms);
            }
            QSqlDatabase h = co_.handle();
            QSqlQuery ins(h), upd(h);
            ins.prepare(QStringLiteral("INSERT INTO Sld (Billno, SR, COUNTERNO, Rec_Type, Srno, ICode, "
                                       "Qnty, Rate, Total, ComputerName) VALUES (?, 'SO', '1', 'O', "
                                       "51, 'X', 1, 1, 1, 'BENCH-R')"));
            upd.prepare(QStringLiteral("UPDATE Sld SET NetSRate = ?, NetSAmt = ?, TaxValue = ?, "
                                       "TaxAmt = ? WHERE id = ?"));
            QList<qint64> ids;
            QSqlQuery q = raw(QStringLiteral("SELECT id FROM Sld WHERE Billno = ? AND ComputerName = "
                                             "'BENCH-O'"),
                              {e.header.billNo});
            while (q.next()) ids << q.value(0).toLongLong();
            reference.push_back(timeMs([&] {
                bool ok = h.transaction();
                ins.bindValue(0, e.header.billNo);
                ok = ok && ins.exec();
                for (qint64 id : ids) {
                    upd.bindValue(0, 1.0);
                    upd.bindValue(1, 1.0);
                    upd.bindValue(2, 1.0);
                    upd.bindValue(3, 1.0);
                    upd.bindValue(4, id);
                    ok = ok && upd.exec();
                }
                ok = ok && h.commit();
                if (!ok) throw DbError(QStringLiteral("raw order line failed: ") + h.lastError().text());
            }));
        }
        report({QStringLiteral("sale order: Add of the 50th line"), statsOf(program), statsOf(reference),
                QStringLiteral("1 INSERT + 50 UPDATEs, prepared, 1 transaction")});
    }

    // --- the list exports --------------------------------------------------------

    // A list's Export: every row of the blank filter read into the list, beside
    // one statement reading the same columns in the same order.
    void benchExport() {
        struct List {
            const char* name;
            ItemListSpec spec;
            QString columns, order;
        };
        const QString sums = QStringLiteral(
            "COALESCE((SELECT SUM(Batch.OpQty) FROM Batch WHERE Batch.ICode = Product.ICode), 0), "
            "COALESCE((SELECT SUM(Batch.CurQty) FROM Batch WHERE Batch.ICode = Product.ICode), 0)");
        const List lists[] = {
            {"item master's Export", ItemMasterListSpec(false),
             QStringLiteral("ICode, ICode, IName, Packing, IGroup, Stax, PTax, MinQty, MaxQty, MRP, "
                            "SRate, Prate, HSNCODE, Lotno, ") +
                 sums +
                 QStringLiteral(", IType, Company, ITEMDISC, Weighingscale, Productfor, AgeCategory"),
             QStringLiteral("IName")},
            {"product list's Export", ProductListSpec(),
             QStringLiteral("ICode, ICode, IName, IGroup, Company, STax, PTax, Packing, SRate, PRate, Lotno"),
             QStringLiteral("ICode")}};
        const int runs = std::max(3, o_.repeat / 2 + 1);
        for (const List& l : lists) {
            std::vector<double> program, reference;
            int rows = 0;
            for (int i = 0; i < runs; ++i) {
                ItemListModel model(co_, l.spec);
                program.push_back(timeMs([&] {
                    model.refresh();
                    model.fetchAll();
                }));
                rows = model.rowCount();
                reference.push_back(timeMs([&] {
                    QSqlQuery q = raw(QStringLiteral("SELECT %1 FROM Product ORDER BY %2 NULLS FIRST, id")
                                          .arg(l.columns, l.order));
                    const int width = q.record().count();
                    while (q.next())
                        for (int c = 0; c < width; ++c) sink_ += q.value(c).isValid();
                }));
            }
            report({QStringLiteral("%1 (%2 rows)").arg(QLatin1String(l.name)).arg(rows), statsOf(program),
                    statsOf(reference), QStringLiteral("one statement")});
        }
    }

    // --- the full stock recompute -----------------------------------------------

    // The stock rule written plainly, as the columns compare.
    static QString ruleSum() {
        return QStringLiteral(
            "SUM(CASE WHEN Rec_Type IN ('P','A','L','K','X') THEN COALESCE(Qnty, 0) + COALESCE(Free, 0) "
            "WHEN Rec_Type IN ('M','R','S','Y') THEN -(COALESCE(Qnty, 0) + COALESCE(Free, 0)) ELSE 0 END)");
    }
    // The same sum with each engine's cheapest kind test: SQLite compares
    // without case cheaply; PostgreSQL lower-cases citext, so there the kinds
    // are plain text in both letter cases (one character: the same matches).
    QString fastRuleSum() const {
        if (!pg()) return ruleSum();
        return QStringLiteral(
            "SUM(CASE WHEN CAST(Rec_Type AS TEXT) IN ('P','A','L','K','X','p','a','l','k','x') "
            "THEN COALESCE(Qnty, 0) + COALESCE(Free, 0) "
            "WHEN CAST(Rec_Type AS TEXT) IN ('M','R','S','Y','m','r','s','y') "
            "THEN -(COALESCE(Qnty, 0) + COALESCE(Free, 0)) ELSE 0 END)");
    }

    void restoreBatches(const QString& from) {
        if (pg()) {
            // Waits out autovacuum as the program's own maintenance does.
            RunMaintenance(co_, QStringLiteral("TRUNCATE Batch"));
            raw(QStringLiteral("INSERT INTO Batch SELECT * FROM %1 ORDER BY id").arg(from));
            RunMaintenance(co_, QStringLiteral("VACUUM ANALYZE Batch"));
        } else {
            UnitOfWork uow(co_);
            raw(QStringLiteral("DELETE FROM Batch"));
            raw(QStringLiteral("INSERT INTO Batch SELECT * FROM %1 ORDER BY id").arg(from));
            uow.commit();
            // The pages back in the database file, as at rest.
            raw(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
    }

    int wrongBatches() {
        return rawScalar(QStringLiteral("SELECT COUNT(*) FROM Batch b LEFT JOIN bench_truth t ON t.id = b.id "
                                        "WHERE t.id IS NULL OR b.CurQty IS NULL OR b.CurQty <> t.q"))
            .toInt();
    }

    void benchRecompute() {
        // What every batch should hold, by the plain statement; two copies of
        // Batch to start each run from: all right, all wrong.
        raw(QStringLiteral("CREATE TABLE bench_truth AS SELECT b.id AS id, COALESCE(b.OpQty, 0) + "
                           "COALESCE(g.q, 0) AS q FROM Batch b LEFT JOIN (SELECT ICode, Bhno, %1 AS q "
                           "FROM Sld GROUP BY ICode, Bhno) g ON g.ICode = b.ICode AND g.Bhno = b.Bhno")
                .arg(ruleSum()));
        raw(QStringLiteral("CREATE UNIQUE INDEX bench_truth_id ON bench_truth (id)"));
        raw(QStringLiteral("CREATE TABLE bench_none AS SELECT id, q FROM bench_truth WHERE 1 = 0"));
        raw(QStringLiteral("CREATE TABLE bench_batch_right AS SELECT * FROM Batch"));
        raw(QStringLiteral("UPDATE bench_batch_right SET CurQty = (SELECT q FROM bench_truth t "
                           "WHERE t.id = bench_batch_right.id)"));
        raw(QStringLiteral("CREATE TABLE bench_batch_wrong AS SELECT * FROM bench_batch_right"));
        raw(QStringLiteral("UPDATE bench_batch_wrong SET CurQty = CurQty + 1"));
        if (pg()) RunMaintenance(co_, QStringLiteral("VACUUM ANALYZE"));
        const int runs = std::max(3, o_.repeat / 2 + 1);

        // Reference: the lines summed by batch in one grouped scan, then the
        // batches that need it written from a table computed beforehand.
        auto reference = [&](const QString& precomputed) {
            return timeMs([&] {
                rawScalar(QStringLiteral("SELECT COUNT(*), SUM(q) FROM (SELECT ICode, Bhno, %1 AS q "
                                         "FROM Sld GROUP BY ICode, Bhno) g")
                              .arg(fastRuleSum()));
                raw(QStringLiteral("UPDATE Batch SET CurQty = p.q FROM %1 p WHERE Batch.id = p.id")
                        .arg(precomputed));
            });
        };

        for (const bool changed : {false, true}) {
            std::vector<double> program, ref;
            if (!changed) restoreBatches(QStringLiteral("bench_batch_right"));
            for (int i = 0; i < runs; ++i) {
                if (changed) restoreBatches(QStringLiteral("bench_batch_wrong"));
                program.push_back(timeMs([&] { UpdateAllBatchStock(co_); }));
                if (const int wrong = wrongBatches())
                    throw AppError(QStringLiteral("the recompute left %1 batches wrong").arg(wrong));
                if (changed) restoreBatches(QStringLiteral("bench_batch_wrong"));
                ref.push_back(reference(changed ? QStringLiteral("bench_truth") : QStringLiteral("bench_none")));
            }
            report({changed ? QStringLiteral("UpdateAllBatchStock, every batch changed")
                            : QStringLiteral("UpdateAllBatchStock, nothing changed"),
                    statsOf(program), statsOf(ref),
                    changed ? QStringLiteral("grouped scan + UPDATE from precomputed")
                            : QStringLiteral("grouped scan")});
        }
        restoreBatches(QStringLiteral("bench_batch_right"));
    }

    // --- company database creation -----------------------------------------------

    // The statements a new company database gets, as one script.
    QStringList creationScript() const {
        const Engine e = o_.engine;
        QStringList out;
        for (const schema::Table& t : schema::tablesOf(schema::Store::Company))
            out << schema::createTableDdl(t, e);
        for (const schema::Index& ix : schema::indexesOf(schema::Store::Company))
            for (const dialect::IndexStatement& part : schema::indexStatements(ix, e)) out << part.sql;
        for (const schema::View& v : schema::viewsOf(schema::Store::Company))
            out << QStringLiteral("CREATE VIEW %1 AS %2").arg(v.name, v.select);
        // The starting rows are the program's own constants.
        auto literal = [](const QVariant& v) {
            if (v.typeId() == QMetaType::QString)
                return QLatin1Char('\'') + v.toString().replace(QLatin1Char('\''), QStringLiteral("''")) +
                       QLatin1Char('\'');
            return v.isNull() ? QStringLiteral("NULL") : v.toString();
        };
        for (const schema::SeedRows& s : schema::seedsOf(schema::Store::Company))
            for (const QVariantList& row : s.rows) {
                QStringList values;
                for (const QVariant& v : row) values << literal(v);
                out << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                           .arg(s.table, s.columns.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
            }
        out << QStringLiteral("INSERT INTO SCHEMAINFO (ITEM, VERSION) VALUES ('LAYOUT', %1)")
                   .arg(schema::kLayoutVersion);
        return out;
    }

    static int tableCount(const ServerSettings& s, const QString& name) {
        Db db = OpenDatabase(s, name, QStringLiteral("bench_create"));
        const int n = int(db.tables().size());
        db.close();
        return n;
    }

    void benchCreation() {
        const ServerSettings s = settings();
        const QStringList script = creationScript();
        // As the company save does it. On PostgreSQL the new database is a
        // copy of the installation's template, which the start-up made with
        // the company; "first" times the creation that has to make it.
        auto createAsProgram = [&](const QString& name) {
            schema::CreateCompanyDatabase(s, name);
            Db db = OpenDatabase(s, name, QStringLiteral("bench_create"));
            schema::CreateCompanyTables(db);
            db.close();
        };
        std::vector<double> program, first, reference;
        int madeTables = 0;
        for (int i = 0; i < o_.repeat; ++i) {
            const QString name = prefix_ + QStringLiteral("_new%1").arg(i);
            program.push_back(timeMs([&] { createAsProgram(name); }));
            if (i == 0) madeTables = tableCount(s, name);
            QSqlDatabase::removeDatabase(QStringLiteral("bench_create"));
            DropDatabase(s, name);

            if (pg()) {
                DropDatabase(s, schema::CompanyTemplateName(s));
                const QString firstName = prefix_ + QStringLiteral("_first%1").arg(i);
                first.push_back(timeMs([&] { createAsProgram(firstName); }));
                if (i == 0 && tableCount(s, firstName) != madeTables)
                    throw AppError(QStringLiteral("the template made another set of tables"));
                QSqlDatabase::removeDatabase(QStringLiteral("bench_create"));
                DropDatabase(s, firstName);
            }

            const QString other = prefix_ + QStringLiteral("_raw%1").arg(i);
            reference.push_back(timeMs([&] {
                CreateDatabase(s, other);
                Db db = OpenDatabase(s, other, QStringLiteral("bench_create"));
                QSqlDatabase h = db.handle();
                QSqlQuery q(h);
                if (pg()) {
                    // One round trip: the server runs the script as one transaction.
                    if (!q.exec(script.join(QStringLiteral(";\n"))))
                        throw DbError(q.lastError().text());
                } else {
                    h.transaction();
                    for (const QString& sql : script)
                        if (!q.exec(sql)) throw DbError(q.lastError().text() + QStringLiteral(" [") + sql + QLatin1Char(']'));
                    h.commit();
                }
                q = QSqlQuery();
                db.close();
            }));
            // The script made the same database.
            if (i == 0 && tableCount(s, other) != madeTables)
                throw AppError(QStringLiteral("the creation script made another set of tables"));
            QSqlDatabase::removeDatabase(QStringLiteral("bench_create"));
            DropDatabase(s, other);
        }
        report({QStringLiteral("company database creation"), statsOf(program), statsOf(reference),
                QStringLiteral("same DDL as one script")});
        if (pg())
            report({QStringLiteral("company database creation, first of the installation"),
                    statsOf(first), statsOf(reference), QStringLiteral("same DDL as one script")});
    }

    // --- start-up -------------------------------------------------------------------

    void benchStartup() {
        const ServerSettings s = settings();
        std::vector<double> program, reference;
        for (int i = 0; i < o_.repeat + 1; ++i) {
            ShutdownConnections();
            prompts_.answers.clear();
            FirstWindow w{};
            const double t = timeMs([&] { w = RunStartup(folder_); });
            if (w != FirstWindow::MainWindow) throw AppError(QStringLiteral("start-up did not reach the main window"));
            if (i > 0) program.push_back(t);  // the first one warms
        }
        ShutdownConnections();
        // Opening the three connections alone.
        const QString staging = QDir(folder_).filePath(QFileInfo(StagingFilePath()).fileName());
        for (int i = 0; i < o_.repeat + 1; ++i) {
            const double t = timeMs([&] {
                Db m = OpenDatabase(s, mainDb(), QStringLiteral("bench_m"));
                Db c = OpenDatabase(s, companyDb(), QStringLiteral("bench_c"));
                Db st = OpenSqliteFile(staging, QStringLiteral("bench_t"), false);
                m.close();
                c.close();
                st.close();
            });
            for (const char* n : {"bench_m", "bench_c", "bench_t"}) QSqlDatabase::removeDatabase(QLatin1String(n));
            if (i > 0) reference.push_back(t);
        }
        report({QStringLiteral("start-up to the first window (RunStartup)"), statsOf(program),
                statsOf(reference), QStringLiteral("opening the connections")});
    }

    // --- the copy between databases ------------------------------------------------

    // The fixture company copied into an empty local database (copy_bench.cpp).
    void benchCopy() {
        const auto say = [](const QString& s) { printLine(s); };
        for (const ReportTiming& t :
             RunCopyBenches(co_, settings(), prefix_ + QStringLiteral("_local"), std::min(o_.repeat, 3), say))
            report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
    }

    // --- backup and compaction --------------------------------------------------------

    // The main and the company database backed up, checked (backup_bench.cpp).
    void benchBackup() {
        const auto say = [](const QString& s) { printLine(s); };
        const QString folder = QDir(folder_).filePath(QStringLiteral("bench_backup"));
        QDir().mkpath(folder);
        for (const ReportTiming& t : RunBackupBenches(settings(), sqlTxt(), companyDb(), folder,
                                                      std::min(o_.repeat, 3), say))
            report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
        QDir(folder).removeRecursively();
    }

    // --- the year-end closing ----------------------------------------------------------

    // The bench company's year closed with the ledger fixture in place (closing_bench.cpp).
    void benchClosing() {
        if (!ledgerFixture_) benchLedgerFixture();
        const auto say = [](const QString& s) { printLine(s); };
        for (const ReportTiming& t :
             RunClosingBenches(co_, settings(), prefix_, std::min(o_.repeat, 3), say))
            report({t.name, statsOf(t.program), statsOf(t.reference), t.referenceWhat, t.peakMb});
    }

    void benchTills() {
        TillsBenchSetup s;
        s.folder = folder_;
        s.mainDb = mainDb();
        s.companyDb = companyDb();
        s.series = series();
        s.program = QCoreApplication::applicationFilePath();
        s.scale = o_.scale;
        s.seconds = o_.tillSeconds;
        RunTillsBench(co_, s, [](const QString& t) { printLine(t); });
    }

    void benchEditSoak() {
        EditSoakSetup s;
        s.folder = folder_;
        s.mainDb = mainDb();
        s.companyDb = companyDb();
        s.program = QCoreApplication::applicationFilePath();
        s.seconds = o_.soakSeconds;
        s.editing = o_.soakEditing;
        s.making = o_.soakNew;
        if (!RunEditSoak(co_, s, [](const QString& t) { printLine(t); })) failed_ = true;
    }

    // --- the table ---------------------------------------------------------------------

    void printTable() {
        printLine(QStringLiteral("\n%1, %2 items, %3 batches, %4 lines (scale %5)")
                      .arg(QLatin1String(engineName()))
                      .arg(itemCount_)
                      .arg(batchCount_)
                      .arg(lines_)
                      .arg(o_.scale));
        printLine("| Path | min | median | peak | reference | ref. min | ref. median | ratio |");
        printLine("|---|---|---|---|---|---|---|---|");
        const QString none = QStringLiteral("-");
        for (const Result& r : results_) {
            const bool ref = r.reference.median > 0;
            printLine(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 | %7 | %8 |")
                          .arg(r.name, ms(r.program.min), ms(r.program.median), mb(r.peakMb),
                               r.referenceWhat, ref ? ms(r.reference.min) : none,
                               ref ? ms(r.reference.median) : none,
                               ref ? QStringLiteral("%1x").arg(r.ratio(), 0, 'f', 2) : none));
        }
        // A whole run ends with where the program is furthest from the engine.
        if (o_.only.isEmpty()) printTenWorst();
    }

    // The paths with the highest ratios of program to reference (median over median).
    void printTenWorst() {
        constexpr size_t kCount = 10;
        std::vector<const Result*> rated;
        for (const Result& r : results_)
            if (r.reference.median > 0) rated.push_back(&r);
        std::stable_sort(rated.begin(), rated.end(),
                         [](const Result* a, const Result* b) { return a->ratio() > b->ratio(); });
        if (rated.size() > kCount) rated.resize(kCount);
        printLine(QStringLiteral("\n%1: the ten worst ratios").arg(QLatin1String(engineName())));
        printLine("| # | Path | median | ref. median | ratio |");
        printLine("|---|---|---|---|---|");
        for (size_t i = 0; i < rated.size(); ++i)
            printLine(QStringLiteral("| %1 | %2 | %3 | %4 | %5x |")
                          .arg(i + 1)
                          .arg(rated[i]->name, ms(rated[i]->program.median),
                               ms(rated[i]->reference.median))
                          .arg(rated[i]->ratio(), 0, 'f', 2));
    }

    void cleanUp() {
        const QString cn = co_.connectionName();
        co_.close();
        co_ = Db();
        if (!cn.isEmpty()) QSqlDatabase::removeDatabase(cn);
        ShutdownConnections();
        setPrompts(nullptr);
        if (o_.keep) {
            dir_.setAutoRemove(false);
            printLine(QStringLiteral("kept: %1 (databases %2, %3)").arg(folder_, mainDb(), companyDb()));
            return;
        }
        if (!pg() || folder_.isEmpty()) return;
        for (const QString& db : {companyDb(), schema::CompanyTemplateName(settings()), mainDb()}) {
            try {
                DropDatabase(settings(), db);
            } catch (const std::exception&) {
            }
        }
    }

    Options o_;
    QTemporaryDir dir_;
    QString folder_;
    QString prefix_;
    ScriptedPrompts prompts_;
    bool ledgerFixture_ = false;
    LedgerFixtureCounts ledgerCounts_;
    Db co_;
    int items_ = 0, lines_ = 0, saves_ = 0;
    int itemCount_ = 0, batchCount_ = 0;
    QStringList nouns_, brands_;
    std::vector<Result> results_;
    bool reportFixture_ = false;
    bool failed_ = false;
    qint64 sink_ = 0;  // values read, so no read is skipped
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A till of the many-workstation benchmark, started by the benchmark itself.
    if (const QStringList a = app.arguments(); a.size() > 1 && a[1] == QLatin1String("--till-worker"))
        return RunTillWorker(a.mid(2));
    // A workstation of the edit soak, likewise.
    if (const QStringList a = app.arguments();
        a.size() > 1 && a[1] == QLatin1String("--edit-soak-worker"))
        return RunEditSoakWorker(a.mid(2));
    // Whatever a run writes without a folder goes here, not into the tree.
    QTemporaryDir scratch;
    if (!scratch.isValid() || !QDir::setCurrent(scratch.path())) return 2;
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Timings of the item save, the item list keystroke, "
                                               "the stock recompute, company creation and start-up"));
    p.addHelpOption();
    const QCommandLineOption engine(QStringLiteral("engine"), QStringLiteral("sqlite or pg"),
                                    QStringLiteral("engine"), QStringLiteral("sqlite"));
    const QCommandLineOption scale(QStringLiteral("scale"), QStringLiteral("fixture size (1 = 100,000 items)"),
                                   QStringLiteral("factor"), QStringLiteral("1"));
    const QCommandLineOption repeat(QStringLiteral("repeat"), QStringLiteral("runs of each timing"),
                                    QStringLiteral("n"), QStringLiteral("5"));
    const QCommandLineOption only(
        QStringLiteral("only"),
        QStringLiteral(
            "comma list of reports, gst, ledger, save, purchase, billsave, keystroke, "
            "orderline, export, recompute, create, startup, copy, backup, closing, "
            "dumpfast, profit, stockreports, purchaseanalysis, tills (many workstations; only "
            "when named), editsoak (stored documents edited and new ones made by many "
            "workstations through a server restart and a kill -9, then every invariant "
            "checked; "
            "PostgreSQL, only when named)"),
        QStringLiteral("names"));
    const QCommandLineOption host(QStringLiteral("pg-host"), QStringLiteral("PostgreSQL host"),
                                  QStringLiteral("host"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption port(QStringLiteral("pg-port"), QStringLiteral("PostgreSQL port"),
                                  QStringLiteral("port"), QStringLiteral("5432"));
    const QCommandLineOption user(QStringLiteral("pg-user"), QStringLiteral("PostgreSQL user"),
                                  QStringLiteral("user"), QStringLiteral("postgres"));
    const QCommandLineOption password(QStringLiteral("pg-password"), QStringLiteral("PostgreSQL password"),
                                      QStringLiteral("password"));
    const QCommandLineOption keep(QStringLiteral("keep"), QStringLiteral("leave the installation and its databases"));
    const QCommandLineOption tillSeconds(QStringLiteral("till-seconds"),
                                         QStringLiteral("seconds of each tills run (15, 40 at scale 1)"),
                                         QStringLiteral("s"), QStringLiteral("0"));
    const QCommandLineOption soakSeconds(QStringLiteral("soak-seconds"),
                                         QStringLiteral("length of the edit soak (600)"),
                                         QStringLiteral("s"), QStringLiteral("600"));
    const QCommandLineOption soakEditing(QStringLiteral("soak-editing"),
                                         QStringLiteral("edit soak: workstations editing stored "
                                                        "documents (8)"),
                                         QStringLiteral("n"), QStringLiteral("8"));
    const QCommandLineOption soakNew(
        QStringLiteral("soak-new"),
        QStringLiteral("edit soak: workstations making new documents (16)"), QStringLiteral("n"),
        QStringLiteral("16"));
    p.addOptions({engine, scale, repeat, only, host, port, user, password, keep, tillSeconds,
                  soakSeconds, soakEditing, soakNew});
    p.process(app);

    Options o;
    o.engine = p.value(engine) == QLatin1String("pg") ? Engine::PostgreSQL : Engine::SQLite;
    o.scale = std::max(0.001, p.value(scale).toDouble());
    o.repeat = std::max(1, p.value(repeat).toInt());
    if (p.isSet(only)) o.only = p.value(only).split(QLatin1Char(','), Qt::SkipEmptyParts);
    o.pgHost = p.value(host);
    o.pgPort = p.value(port).toInt();
    o.pgUser = p.value(user);
    o.pgPassword = p.value(password);
    o.keep = p.isSet(keep);
    o.tillSeconds = p.value(tillSeconds).toInt();
    o.soakSeconds = std::max(10, p.value(soakSeconds).toInt());
    o.soakEditing = std::max(1, p.value(soakEditing).toInt());
    o.soakNew = std::max(0, p.value(soakNew).toInt());
    try {
        Bench b(o);
        b.run();
        if (b.failed()) return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
