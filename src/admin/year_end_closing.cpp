/*
 * Closes a company's financial year by building next year's company beside it. CloseFinancialYear
 * holds one unit of work on the main database from start to finish; inside it the code is taken,
 * the company's row, folder and database are made, and the parameter and SMS rows are copied.
 * CarryMastersForward then fills the new database from a snapshot of the old one: UpdateAccount
 * and UpdateItem hook closing figures into the copy plans before the tables are copied, and
 * CarryOutstandingBills adds the open bills last. The new database commits before the main one,
 * and any exception, a cancel included, leads to one clean-up block. The remaining functions serve
 * the form: the company list, the name check and the proposed code.
 */
#include "admin/year_end_closing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QUuid>
#include <algorithm>
#include <memory>
#include <optional>

#include "accounts/bill_allocation.h"
#include "accounts/ledger_figures.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/dialect.h"
#include "db/read_transaction.h"
#include "masters/master_code.h"
#include "reports/report_reader.h"
#include "reports/stock_figures.h"
#include "schema/catalogue.h"
#include "shell/company_master.h"

namespace {

// Used both to write dates and to parse them back from CompanyRecord, so a change here must match
// the form those texts are stored in.
const QString kBoxDate = QStringLiteral("dd/MM/yyyy");

QString boxDateOf(const QVariant& v) {
    const QDate d = StoredDate(v);
    return d.isValid() ? d.toString(kBoxDate) : QString();
}

// A connection of the closing's own, closed and forgotten however the
// closing ends (a database is dropped only when no connection is left on it).
struct OwnConnection {
    // Qt keeps its connections in one register by name. The random part keeps two closings running
    // at once from replacing each other's connection.
    QString name;
    Db db;
    OwnConnection(const ServerSettings& s, const QString& database, const QString& role)
        : name(QStringLiteral("closing%1_").arg(role) +
               QUuid::createUuid().toString(QUuid::Id128)) {
        db = OpenDatabase(s, database, name);
    }
    ~OwnConnection() {
        // The order matters: the handle is closed and let go before removeDatabase, because Qt
        // warns of a connection still in use while a copy of it is held.
        if (db.valid()) db.close();
        db = Db();
        QSqlDatabase::removeDatabase(name);
    }
    // A copy would carry the same name, and the first of the two destroyed would remove the
    // connection under the other.
    OwnConnection(const OwnConnection&) = delete;
    OwnConnection& operator=(const OwnConnection&) = delete;
};

// Reads of the old year: the caller's snapshot, stopped at a cancel.
class SnapshotRead : public ReportRead {
public:
    SnapshotRead(const Db& db, std::function<bool()> cancelled)
        : db_(db), cancelled_(std::move(cancelled)) {}
    const Db& db() const override { return db_; }
    // The cancel is asked before the statement starts, so a long query already running finishes
    // first and the next read throws.
    QList<QVariantList> rows(const QString& sql, const QVariantList& params) override {
        if (cancelled()) throw ClosingCancelled();
        return db_.rows(sql, params);
    }
    void writing(int, int) override {
        if (cancelled()) throw ClosingCancelled();
    }
    // Without a callback the answer is false; calling an empty std::function would throw instead.
    bool cancelled() const override { return cancelled_ && cancelled_(); }

private:
    Db db_;
    std::function<bool()> cancelled_;
};

// Leaves by exception, so every open unit of work and connection is unwound on the way to the
// clean-up in CloseFinancialYear.
void checkCancel(const ClosingHooks& hooks) {
    if (hooks.cancelled && hooks.cancelled()) throw ClosingCancelled();
}

void tellProgress(const ClosingHooks& hooks, int value) {
    if (hooks.progress) hooks.progress(value);
}

// Returns the position in the list, or -1 when the name is absent. Letter case is ignored because
// the table lists, the catalogue and the database may spell a name differently.
int columnAt(const QStringList& columns, const QString& name) {
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Every column the catalogue gives a company table except its identity, as
// far as the old database has it (a database the program has not opened
// since a column was added lacks it).
QStringList copiedColumns(const Db& oldDb, const QString& table) {
    // The result keeps the catalogue's order and spelling. The positions that UpdateAccount and
    // UpdateItem look up refer to this list, so it must not be reordered after they have run.
    const schema::Table* t = schema::findTable(schema::Store::Company, table);
    if (!t) throw AppError(QStringLiteral("Unknown table %1").arg(table));
    const QStringList present = oldDb.columns(table);
    QStringList out;
    for (const schema::Column& c : t->columns) {
        if (c.type == schema::ColType::Identity) continue;
        if (columnAt(present, c.name) >= 0) out << c.name;
    }
    return out;
}

// The amount to the paisa, as "#0.00" shows it.
double toPaise(double amount) { return static_cast<double>(Paise(amount)) / 100.0; }

// Takes only the *.rpt files directly in the folder, not those in subfolders. An old company
// without a folder is no error: nothing is copied.
void copyReportFiles(const QString& fromFolder, const QString& toFolder) {
    const QDir from(fromFolder);
    if (!from.exists()) return;
    const QStringList files =
        from.entryList({QStringLiteral("*.rpt")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QString& f : files) {
        const QString target = QDir(toFolder).filePath(f);
        // QFile::copy refuses to overwrite, so a file of the same name, such as one put there when
        // the folder was made, has to be removed first.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw AppError(
                QStringLiteral("Cannot replace %1").arg(QDir::toNativeSeparators(target)));
        if (!QFile::copy(from.filePath(f), target))
            throw AppError(QStringLiteral("Cannot copy %1 to %2")
                               .arg(QDir::toNativeSeparators(from.filePath(f)),
                                    QDir::toNativeSeparators(toFolder)));
    }
}

// One main-database row copied under the new code: the columns named, then
// INSTDIR. A missing old row copies nothing.
void copyMainRow(const Db& main, const QString& table, const QStringList& columns,
                 const QString& oldCode, const QString& newCode) {
    // Table and column names go into the statement as text, so they must come from the fixed lists
    // of this program; only the code is bound as a value.
    const QList<QVariantList> old =
        main.rows(QStringLiteral("SELECT %1 FROM %2 WHERE INSTDIR = ? LIMIT 1")
                      .arg(columns.join(QStringLiteral(", ")), table),
                  {oldCode});
    if (old.isEmpty()) return;
    QVariantList values = old.first();
    // A Null stays Null (an invalid value binds as Null).
    for (QVariant& v : values)
        if (v.isNull()) v = QVariant();
    // The code goes last because INSTDIR is the last column named, which is also why there is one
    // placeholder more than columns: the ten SMS columns give eleven.
    values << newCode;
    main.exec(QStringLiteral("INSERT INTO %1 (%2, INSTDIR) VALUES (%3)")
                  .arg(table, columns.join(QStringLiteral(", ")),
                       QStringList(columns.size() + 1, QStringLiteral("?")).join(QLatin1Char(','))),
              values);
}

}  // namespace

// COMPANYID as second sort key keeps companies of the same name, such as successive years of one
// firm, in a fixed order. Null names, codes and dates come out as empty texts.
QList<ClosingCompanyRow> LoadClosingCompanies(const Db& main) {
    QList<ClosingCompanyRow> out;
    for (const QVariantList& r :
         main.rows(QStringLiteral("SELECT COMPANYID, Company, INSTDIR, FromDate, UptoDate FROM "
                                  "MComp ORDER BY Company, COMPANYID")))
        out << ClosingCompanyRow{r.at(0).toLongLong(), NullText(r.at(1)), NullText(r.at(2)),
                                 boxDateOf(r.at(3)), boxDateOf(r.at(4))};
    return out;
}

bool CompanyNameExists(const Db& main, const QString& name) {
    return main.scalar(QStringLiteral("SELECT COUNT(*) FROM MComp WHERE Company = ?"), {name})
               .toInt() > 0;
}

// The database name is put together exactly as CloseFinancialYear does it, prefix and code. If one
// changes the other must too, or the check would look for a different database from the one made.
bool NewYearCodeOnDisk(const ServerSettings& s, const QString& code) {
    return QFileInfo::exists(QDir(s.appFolder).filePath(code)) ||
           DatabaseExists(s, CompanyDbPrefix() + code);
}

// This is only a proposal. CloseFinancialYear does not receive it but takes its own code under the
// series lock, so the final code can differ if another was taken in between.
QString ProposeNewYearCode(const Db& main, const ServerSettings& s, const QString& companyName,
                           int year) {
    return ProposeMasterCode(main, MasterCode::Installation, companyName.trimmed(), year,
                             [&](const QString& code) { return NewYearCodeOnDisk(s, code); });
}

FinancialYear NextFinancialYear(const QDate& oldFrom, const QDate& oldUpto, const QDate& today) {
    Q_UNUSED(oldFrom);
    // Only the end date decides: a company with a start but no end date also gets today's
    // financial year.
    if (!oldUpto.isValid()) {
        const auto box = [](const QString& t) { return QDate::fromString(t, kBoxDate); };
        return {box(DefaultYearFrom(today)), box(DefaultYearUpto(today))};
    }
    const QDate from = oldUpto.addDays(1);
    // Going a year on from the start and then one day back gets leap years right. An old end of
    // 31/03/2024 gives 01/04/2024 to 31/03/2025; one of 28/02/2023 gives 01/03/2023 to 29/02/2024.
    return {from, from.addYears(1).addDays(-1)};
}

// Every name here is both selected and inserted by copyMainRow, so each must exist in PMeter.
// INSTDIR stays out of the list because copyMainRow adds it with the new code.
const QStringList& CarriedParameterColumns() {
    // The adjoining literals join into one text before the split, so a name may run over two lines
    // (CAP_ and COLOUR). A space after a comma would become part of the name.
    static const QStringList columns =
        QStringLiteral(
            "BarCode,Negative,ChangeSaleRate,ChangePurRate,FocusQty,AllowModify,Roundf,ViewLog,"
            "SaleRate,StockRate,LeftMargin,TopMargin,PrinterPort,SaleBillFormat,PurBillFormat,"
            "SaleReturnFormat,PurReturnFormat,NoofCopy,A0,A1,A2,A3,A4,A5,A6,A7,A8,A9,BillMessage,"
            "BarCodeFormat,BarLebal,SDiscAcNo,SdiscAcName,SOtherAcno,SOtherAcName,SROffACno,"
            "SROffAcName,SRetAcno,SRetAcName,PDiscAcNo,PDiscAcName,POtherAcno,POtherAcName,"
            "PROffACno,"
            "PROffAcName,PRetAcno,PRetAcName,PerForma,Extra,TaxAcNo,TaxAcName,RPTSale,RPTPur,"
            "RPTSalR,"
            "RPTPurR,RPTPerforma,RPTBarCode,BarcodeDigit,CLimit,SRate,AddCharge,CAP_SSIZE,CAP_"
            "COLOUR,"
            "CAP_BATCH,CAP_SMAN,BARC,BARGEN,STORED,API1,API2,API3,API4,SMS,AutoPurchase,"
            "Email_YourName,Email_Id,Email_AccountType,email_incomingServer,email_outgoingserver,"
            "Email_UserId,Email_Password,Email_Pop,Email_smtp,IncomingEmail,SentEmail,AutoBackup,"
            "sPrefix,ICodeLenth,WeightLenth,WS")
            .split(QLatin1Char(','));
    return columns;
}

const QStringList& CarriedSmsColumns() {
    static const QStringList columns =
        QStringLiteral(
            "SMSAPI,SMSID,SMSPASSWORD,DIMID,SMSSALE,SMSBALANCE,SMSRECEIPT,SMSRepair,SMSSALESORD,"
            "SMSSALESORDBRANCH")
            .split(QLatin1Char(','));
    return columns;
}

// Must contain every table of ClosingMasterTables, since the copy appends and rows left there
// would stand beside the carried ones. Scheme, CustPoint, GCategory and Loyalty are emptied but
// not copied, so they start the new year empty.
const QStringList& ClosingEmptiedTables() {
    static const QStringList tables =
        QStringLiteral(
            "PRODUCT,PRODUCT_BR,CUSTOMER,HEAD,BATCH,GRP,IGROUP,COMPANY,COLOR,BANK,TAX,SSIZE,UNIT,"
            "Scheme,CustPoint,GCategory,Loyalty,GND,SMAN")
            .split(QLatin1Char(','));
    return tables;
}

// HEAD, BATCH and PRODUCT must stay spelled this way: CarryMastersForward fetches their plans by
// these exact keys.
const QStringList& ClosingMasterTables() {
    static const QStringList tables =
        QStringLiteral(
            "PRODUCT,PRODUCT_BR,CUSTOMER,HEAD,BATCH,GRP,IGROUP,COMPANY,COLOR,UNIT,BANK,TAX,SSIZE,"
            "GND,SMAN")
            .split(QLatin1Char(','));
    return tables;
}

// Computes all balances first and leaves them in a hook that the copy runs on each Head row, so no
// second pass over the new table is needed. The plan's columns must be filled in before the call.
void UpdateAccount(ReportRead& oldRead, ChunkedCopyPlan& headCopy) {
    // Head.id -> the carried Dr and Cr.
    auto carried = std::make_shared<QHash<qlonglong, QPair<double, double>>>();
    for (const acc::AccountFigure& f : acc::AccountFiguresAsOn(oldRead, QDate())) {
        // Rounded before the side is chosen, so that a remainder below a paisa from adding doubles
        // does not put a settled account on one side.
        const double balance = toPaise(f.balance());
        if (acc::IsNilBalance(balance))
            carried->insert(f.id, {0.0, 0.0});
        else if (balance > 0)
            carried->insert(f.id, {balance, 0.0});
        else
            carried->insert(f.id, {0.0, -balance});
    }
    const int dr = columnAt(headCopy.columns, QStringLiteral("Dr"));
    const int cr = columnAt(headCopy.columns, QStringLiteral("Cr"));
    if (dr < 0 || cr < 0) throw AppError(QStringLiteral("Head has no Dr or Cr column"));
    headCopy.adjustColumns = QStringList{headCopy.columns.at(dr), headCopy.columns.at(cr)};
    // The map is shared with the hook because the plan is copied and used after this function has
    // returned.
    headCopy.adjustRow = [carried, dr, cr](QVariantList& row) {
        // A row holds the id first and the plan's columns after it, hence the 1 added to each
        // position: a column at 4 in the list is cell 5 of the row.
        const auto it = carried->constFind(row.at(0).toLongLong());
        // An account without a figure gets zero on both sides; otherwise the opening amounts of
        // the old year would be copied along unchanged.
        const QPair<double, double> v =
            it == carried->constEnd() ? QPair<double, double>{0, 0} : *it;
        row[1 + dr] = v.first;
        row[1 + cr] = v.second;
    };
}

// One query per batch serves both tables: each quantity is kept under its batch id and added to
// its item's sum, so the stock of an item always equals the total of its batches.
void UpdateItem(ReportRead& oldRead, ChunkedCopyPlan& batchCopy, ChunkedCopyPlan& productCopy) {
    const Engine e = oldRead.db().engine();
    const SqlPart figures = StockFiguresSql(e, StockPer::Batch, QDate(2000, 1, 1));
    auto perBatch = std::make_shared<QHash<qlonglong, double>>();
    auto perItem = std::make_shared<QHash<QString, double>>();
    for (const QVariantList& r :
         oldRead.rows(QStringLiteral("SELECT f.bid, f.ICode, f.closing FROM %1 f").arg(figures.sql),
                      figures.params)) {
        const double qty = NullVal(r.at(2));
        // The item code is lowered here and again in the Product hook, so that codes differing
        // only in letter case meet. Batches of AB1 with 5 and ab1 with 3 give that item 8.
        perBatch->insert(r.at(0).toLongLong(), qty);
        (*perItem)[NullText(r.at(1)).toLower()] += qty;
    }
    const int bOp = columnAt(batchCopy.columns, QStringLiteral("OpQty"));
    const int bCur = columnAt(batchCopy.columns, QStringLiteral("CurQty"));
    const int pOp = columnAt(productCopy.columns, QStringLiteral("OpQty"));
    const int pCur = columnAt(productCopy.columns, QStringLiteral("CurQty"));
    const int pCode = columnAt(productCopy.columns, QStringLiteral("ICode"));
    if (bOp < 0 || bCur < 0 || pOp < 0 || pCur < 0 || pCode < 0)
        throw AppError(QStringLiteral("Batch or Product lacks its stock columns"));
    batchCopy.adjustColumns = QStringList{batchCopy.columns.at(bOp), batchCopy.columns.at(bCur)};
    // ICode is listed with the two stock columns although it is not changed, because the hook
    // needs its value to find the item's sum.
    productCopy.adjustColumns = QStringList{productCopy.columns.at(pOp),
                                            productCopy.columns.at(pCur),
                                            productCopy.columns.at(pCode)};
    batchCopy.adjustRow = [perBatch, bOp, bCur](QVariantList& row) {
        // A batch the stock query does not return opens at 0 instead of keeping last year's
        // quantity.
        const double qty = perBatch->value(row.at(0).toLongLong(), 0.0);
        row[1 + bOp] = qty;
        row[1 + bCur] = qty;
    };
    productCopy.adjustRow = [perItem, pOp, pCur, pCode](QVariantList& row) {
        const double qty = perItem->value(NullText(row.at(1 + pCode)).toLower(), 0.0);
        row[1 + pOp] = qty;
        row[1 + pCur] = qty;
    };
}

namespace {

// One pending bill of the new year, in the union of the four kinds' columns.
struct CarriedBill {
    // Serves only as the first sort key; the number itself is not stored.
    int kind = 0;  // 0 credit sale, 1 older sale side, 2 credit purchase, 3 older purchase side
    // The trimmed number of the old year, kept for sorting. The new number is the first entry of
    // values.
    QString billNo;
    // Matched to kBillColumns by position alone, so both lists of values below must keep its order
    // and its sixteen entries.
    QVariantList values;
};

const QString kBillColumns = QStringLiteral(
    "BILLNO, Vdate, Acno, Acname, Bamt, RecAmt, BalAmt, EntryType, BillAmt, LRecAmt, PONO, SMAN, "
    "PBILLNO, REMARK, DrCr, DPNAME");

// A missing or unreadable date is written as Null.
QVariant dateValue(const QVariant& stored) {
    const QDate d = StoredDate(stored);
    return d.isValid() ? SqlDateParam(d) : QVariant();
}

QVariant textOrNull(const QVariant& v) { return v.isNull() ? QVariant() : QVariant(NullText(v)); }

}  // namespace

// Gathers both sides in memory, sorts them and then writes. The joins on Src fetch further columns
// from the table a bill came from: 2 is Sale or Pur, 1 is LBill. Testing Src in the join keeps an
// equal id in the other table from matching.
int CarryOutstandingBills(ReportRead& oldRead, const Db& newDb) {
    QList<CarriedBill> bills;
    // Sale side: the rule's open bills with the columns each kind carries.
    const QString saleSql = QStringLiteral(
                                "SELECT x.Src, x.Billno, x.Vdate, x.Amt, x.Rec, x.Acno, x.Acname, "
                                "CASE WHEN x.Src = 2 THEN s.BAmt ELSE l.Bamt END, "
                                "CASE WHEN x.Src = 2 THEN s.PONO ELSE l.PONO END, "
                                "CASE WHEN x.Src = 2 THEN s.SMan ELSE l.SMAN END, "
                                "CASE WHEN x.Src = 2 THEN s.DPNAME ELSE l.DPNAME END, "
                                "l.PBILLNO, l.Remark, l.DrCr FROM (%1) x "
                                "LEFT JOIN Sale s ON x.Src = 2 AND s.id = x.Rid "
                                "LEFT JOIN LBill l ON x.Src = 1 AND l.id = x.Rid")
                                .arg(acc::PendingBillsSql(acc::BillSide::Sale, true));
    for (const QVariantList& r : oldRead.rows(saleSql)) {
        const bool older = r.at(0).toInt() == 1;
        const QString billNo = NullText(r.at(1)).trimmed();
        const double due = toPaise(NullVal(r.at(3)) - NullVal(r.at(4)));
        CarriedBill b;
        b.kind = older ? 1 : 0;
        b.billNo = billNo;
        // The first letter marks how far a bill has been carried. A credit sale A0000123 becomes
        // LA000123, keeping its own letter; at the next closing that becomes MA000123, and from
        // then on the number stays the same.
        const QString number = older ? QStringLiteral("M") + billNo.right(7)
                                     : QStringLiteral("L") + billNo.left(1) + billNo.right(6);
        // The new year sees the unpaid rest as a whole bill, with the history beside it. A sale of
        // 1000 with 400 received gets Bamt 600, RecAmt 0 and BalAmt 600, while BillAmt 1000 and
        // LRecAmt 400 record the old figures.
        b.values = {number, dateValue(r.at(2)), textOrNull(r.at(5)), textOrNull(r.at(6)), due, 0.0,
                    due, QStringLiteral("S"), toPaise(NullVal(r.at(7))), toPaise(NullVal(r.at(4))),
                    textOrNull(r.at(8)), textOrNull(r.at(9)),
                    older ? textOrNull(r.at(11)) : QVariant(),
                    older ? textOrNull(r.at(12)) : QVariant(),
                    // A sale bill's side was written as "B" into this number
                    // column; nothing reads it, so a new one is left empty.
                    older ? QVariant(NullVal(r.at(13))) : QVariant(), textOrNull(r.at(10))};
        bills << b;
    }
    const QString purSql =
        QStringLiteral(
            "SELECT x.Src, x.Billno, x.Vdate, x.Amt, x.Rec, x.Acno, x.Acname, x.PBillno, "
            "CASE WHEN x.Src = 2 THEN p.PONO ELSE l.PONO END FROM (%1) x "
            "LEFT JOIN Pur p ON x.Src = 2 AND p.id = x.Rid "
            "LEFT JOIN LBill l ON x.Src = 1 AND l.id = x.Rid")
            .arg(acc::PendingBillsSql(acc::BillSide::Purchase, true));
    for (const QVariantList& r : oldRead.rows(purSql)) {
        const bool older = r.at(0).toInt() == 1;
        const QString billNo = NullText(r.at(1)).trimmed();
        const double due = toPaise(NullVal(r.at(3)) - NullVal(r.at(4)));
        CarriedBill b;
        b.kind = older ? 3 : 2;
        b.billNo = billNo;
        // Unlike a credit sale, a credit purchase loses its first letter: P0000123 becomes
        // L0000123, then M0000123 a year later. BillAmt is the pending rule's own amount here, and
        // SMAN, REMARK, DrCr and DPNAME stay Null.
        b.values = {(older ? QStringLiteral("M") : QStringLiteral("L")) + billNo.right(7),
                    dateValue(r.at(2)),
                    textOrNull(r.at(5)),
                    textOrNull(r.at(6)),
                    due,
                    0.0,
                    due,
                    QStringLiteral("P"),
                    toPaise(NullVal(r.at(3))),
                    toPaise(NullVal(r.at(4))),
                    textOrNull(r.at(8)),
                    QVariant(),
                    textOrNull(r.at(7)),
                    QVariant(),
                    QVariant(),
                    QVariant()};
        bills << b;
    }
    // The four kinds in turn, each by bill number.
    std::stable_sort(bills.begin(), bills.end(), [](const CarriedBill& a, const CarriedBill& b) {
        if (a.kind != b.kind) return a.kind < b.kind;
        return a.billNo.compare(b.billNo, Qt::CaseInsensitive) < 0;
    });
    // Counted from the column text, fifteen commas and one, so the placeholders follow when a
    // column is added there.
    const int perRow = static_cast<int>(kBillColumns.count(QLatin1Char(','))) + 1;
    // Rows of a few hundred values: Qt's SQLite driver looks every value's
    // placeholder up by name at each run, which costs the square of the values.
    const int perInsert = RowsPerInsert(newDb.engine(), perRow, 32);
    const QString one = QLatin1Char('(') +
                        QStringList(perRow, QStringLiteral("?")).join(QLatin1Char(',')) +
                        QLatin1Char(')');
    // With 32 rows to an insert, 70 bills go in as 32, 32 and 6. Without bills the loop does not
    // run and no statement is sent.
    for (int at = 0; at < bills.size(); at += perInsert) {
        const int n = std::min<int>(perInsert, bills.size() - at);
        QVariantList values;
        for (int i = 0; i < n; ++i) values << bills.at(at + i).values;
        newDb.exec(QStringLiteral("INSERT INTO LBill (%1) VALUES %2")
                       .arg(kBillColumns, QStringList(n, one).join(QLatin1Char(','))),
                   values);
    }
    return static_cast<int>(bills.size());
}

// Commits nothing itself: if it throws, the tables are left half filled until the caller's unit of
// work rolls back.
void CarryMastersForward(ReportRead& oldRead, const Db& newDb, const ClosingHooks& hooks,
                         int progressFrom, int progressTo) {
    const Db& oldDb = oldRead.db();
    const QStringList& masters = ClosingMasterTables();
    // Units of the bar: the emptying, each master, the bills.
    const int units = static_cast<int>(masters.size()) + 2;
    int done = 0;
    // Whole-number steps that end exactly on progressTo. From 30 to 50 over 17 units the first
    // gives 31 and the last 50. With the default range of 0 to 0 no progress is told.
    const auto advance = [&] {
        ++done;
        if (progressTo > progressFrom)
            tellProgress(hooks, progressFrom + (progressTo - progressFrom) * done / units);
    };

    checkCancel(hooks);
    // A fresh database holds the catalogue's starting rows in some of these.
    QStringList emptied = ClosingEmptiedTables();
    // LBill is not among the copied masters; it is emptied here and filled only by
    // CarryOutstandingBills.
    emptied << QStringLiteral("LBill");
    for (const QString& t : emptied)
        for (const QString& sql : dialect::emptyTableSql(newDb.engine(), t)) newDb.execPlain(sql);
    advance();

    QHash<QString, ChunkedCopyPlan> plans;
    for (const QString& t : masters) {
        ChunkedCopyPlan p;
        p.table = t;
        p.match = ChunkedCopyPlan::Match::Append;
        // Filled in before the two Update calls below, which look up their columns in it and throw
        // when one is missing.
        p.columns = copiedColumns(oldDb, t);
        p.chunkRows = 2000;
        plans.insert(t, p);
    }
    UpdateAccount(oldRead, plans[QStringLiteral("HEAD")]);
    // Both keys are already in the hash, so neither lookup inserts, which could invalidate the
    // reference the other returned.
    UpdateItem(oldRead, plans[QStringLiteral("BATCH")], plans[QStringLiteral("PRODUCT")]);

    ChunkedCopyHooks copyHooks;
    // Returning false stops the copy between chunks of 2000 rows. CopyChunked then reports
    // stopped, which is turned into the cancel exception below.
    copyHooks.afterChunk = [&](int, int) { return !(hooks.cancelled && hooks.cancelled()); };
    // Follows the master list and not the hash, whose order is arbitrary.
    for (const QString& t : masters) {
        checkCancel(hooks);
        const ChunkedCopyResult r = CopyChunked(oldDb, newDb, plans.value(t), copyHooks);
        if (r.stopped) throw ClosingCancelled();
        advance();
    }
    checkCancel(hooks);
    CarryOutstandingBills(oldRead, newDb);
    advance();
}

ClosingResult CloseFinancialYear(const ServerSettings& s, qint64 companyId, const QDate& today,
                                 const ClosingHooks& hooks) {
    ClosingResult out;
    // Declared outside the try because the clean-up reads from it what has to be undone.
    CompanyWriteResult made;
    try {
        tellProgress(hooks, 0);
        OwnConnection main(s, s.mainDb, QStringLiteral("Main"));
        // Declared after the connection so that it is destroyed first: an uncommitted unit of work
        // must roll back while its connection is still open.
        UnitOfWork mainUow(main.db);
        const std::optional<CompanyRecord> old = ReadCompany(main.db, companyId);
        if (!old) throw AppError(QStringLiteral("The company is no longer in the company list"));
        if (old->dbName.trimmed().isEmpty())
            throw AppError(QStringLiteral("The company %1 has no database").arg(old->company));
        checkCancel(hooks);
        tellProgress(hooks, 10);

        // The company of the new year: its code taken under the series lock,
        // its row, folder and database made in this unit of work.
        const QString code =
            TakeMasterCode(main.db, mainUow, MasterCode::Installation, old->company.trimmed(),
                           today.year(), [&](const QString& c) { return NewYearCodeOnDisk(s, c); });
        const FinancialYear year =
            NextFinancialYear(QDate::fromString(old->fromDate, kBoxDate),
                              QDate::fromString(old->uptoDate, kBoxDate), today);
        // Starts from a full copy so that address, telephones and other details carry over; only
        // the id, code, database name and dates are replaced.
        CompanyRecord r = *old;
        r.companyId = 0;
        r.instDir = code;
        r.dbName = CompanyDbPrefix() + code;
        r.fromDate = year.from.toString(kBoxDate);
        r.uptoDate = year.upto.toString(kBoxDate);
        CompanyWriteOptions o;
        o.createMissingDatabase = true;
        o.startingRows = false;
        made = WriteCompany(main.db, s, r, o);
        // Any other outcome means no new company row was made, and carrying on would write into a
        // company that is not this closing's.
        if (made.outcome != CompanyWrite::Inserted) throw AppError(kInstDirExistsText);
        copyReportFiles(QDir(s.appFolder).filePath(old->instDir.trimmed()),
                        QDir(s.appFolder).filePath(made.instDir));
        checkCancel(hooks);
        tellProgress(hooks, 20);

        copyMainRow(main.db, QStringLiteral("PMeter"), CarriedParameterColumns(),
                    old->instDir.trimmed(), made.instDir);
        copyMainRow(main.db, QStringLiteral("SMS"), CarriedSmsColumns(), old->instDir.trimmed(),
                    made.instDir);
        checkCancel(hooks);
        tellProgress(hooks, 30);

        {
            // This inner block ends both company connections before the main commit. On an
            // exception they are unwound before the catch runs, which the dropping of the new
            // database relies on.
            OwnConnection oldDb(s, old->dbName.trimmed(), QStringLiteral("Old"));
            OwnConnection newDb(s, made.dbName, QStringLiteral("New"));
            ReadTransaction snapshot(oldDb.db);
            SnapshotRead read(oldDb.db, hooks.cancelled);
            UnitOfWork newUow(newDb.db);
            CarryMastersForward(read, newDb.db, hooks, 30, kClosingProgressMax);
            checkCancel(hooks);
            // The new database commits first and the company's row last, so the company list does
            // not show a year whose data is incomplete. If the main commit then fails, the new
            // database is dropped.
            newUow.commit();
        }
        if (hooks.beforeMainCommit) hooks.beforeMainCommit();
        mainUow.commit();
        out.companyId = made.companyId;
        out.company = r.company.trimmed();
        out.instDir = made.instDir;
        out.dbName = made.dbName;
        out.year = year;
        tellProgress(hooks, kClosingProgressMax);
        return out;
    } catch (...) {
        // The main rows rolled back with their unit of work; what the
        // closing made outside it goes too.
        if (made.databaseMade) {
            // A failing drop is swallowed so that the folder is still removed and the caller gets
            // the first error, not this one.
            try {
                DropDatabase(s, made.dbName);
            } catch (...) {
            }
        }
        // Only a folder made by this closing is removed; one that was there before keeps its
        // files.
        if (made.folderMade) QDir(QDir(s.appFolder).filePath(made.instDir)).removeRecursively();
        // Rethrows the same exception, so a caller can still tell ClosingCancelled from other
        // errors.
        throw;
    }
}
