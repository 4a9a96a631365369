#include "posting/document_claims.h"

#include <algorithm>
#include <vector>

#include "db/dialect.h"
#include "posting/ledger_posting.h"

namespace {

// One kind of document a table's rows may belong to: the query (over the
// table named by its rule) that gives its series and number, %1 the caller's
// condition.
struct ClaimOwnerRule {
    GuardedKind (*kind)();
    const char* keysSql;
};

struct ClaimTableRules {
    const char* table;
    std::vector<ClaimOwnerRule> rules;
};

// A purchase return stored without a series is kept under "R".
#define CLAIM_RETURN_SERIES "CASE WHEN TRIM(COALESCE(SR, '')) = '' THEN 'R' ELSE SR END"

// A bill's ledger rows carry its number and Sts, not its series: the headers
// of that number give it.
#define CLAIM_POSTED(header, sts)                      \
    "SELECT SR AS KeySr, Billno AS KeyNo FROM " header \
    " WHERE Billno IN (SELECT Billno "                 \
    "FROM LedTbl WHERE Sts = '" sts "' AND (%1))"

const std::vector<ClaimTableRules>& claimRulesAll() {
    static const std::vector<ClaimTableRules> rules{
        {"RSld",
         {{&guarded::purchaseOrder, "SELECT SR AS KeySr, Billno AS KeyNo FROM RSld WHERE %1"}}},
        {"Sale", {{&guarded::saleBill, "SELECT SR AS KeySr, Billno AS KeyNo FROM Sale WHERE %1"}}},
        {"SalR",
         {{&guarded::saleReturn, "SELECT SR AS KeySr, Billno AS KeyNo FROM SalR WHERE %1"}}},
        {"Pur",
         {{&guarded::purchaseBill, "SELECT SR AS KeySr, Billno AS KeyNo FROM Pur WHERE %1"}}},
        {"Purr",
         {{&guarded::purchaseReturn,
           "SELECT " CLAIM_RETURN_SERIES " AS KeySr, Billno AS KeyNo FROM Purr WHERE %1"}}},
        {"SORD", {{&guarded::saleOrder, "SELECT SR AS KeySr, Billno AS KeyNo FROM SORD WHERE %1"}}},
        {"PerForma",
         {{&guarded::proformaInvoice,
           "SELECT 'S' AS KeySr, Billno AS KeyNo FROM PerForma WHERE %1"},
          {&guarded::proformaPurchase,
           "SELECT 'P' AS KeySr, Billno AS KeyNo FROM PerForma WHERE %1"}}},
        {"PORD",
         {{&guarded::purchaseOrder, "SELECT SR AS KeySr, Billno AS KeyNo FROM PORD WHERE %1"}}},
        {"Ord", {{&guarded::reorderList, "SELECT '' AS KeySr, OrdNo AS KeyNo FROM Ord WHERE %1"}}},
        {"PSLIP",
         {{&guarded::packingSlip, "SELECT '' AS KeySr, SLIPNO AS KeyNo FROM PSLIP WHERE %1"}}},
        {"LedTbl",
         {
             {&guarded::creditNote,
              "SELECT 'C' AS KeySr, Billno AS KeyNo FROM LedTbl WHERE Sts = 'C' AND (%1)"},
             {&guarded::debitNote,
              "SELECT 'D' AS KeySr, Billno AS KeyNo FROM LedTbl WHERE Sts = 'D' AND (%1)"},
             {&guarded::saleBill, CLAIM_POSTED("Sale", "S")},
             {&guarded::saleReturn, CLAIM_POSTED("SalR", "X")},
             {&guarded::purchaseBill, CLAIM_POSTED("Pur", "P")},
             {&guarded::saleOrder, CLAIM_POSTED("SORD", "O")},
             {&guarded::purchaseReturn,
              "SELECT " CLAIM_RETURN_SERIES " AS KeySr, Billno AS KeyNo FROM Purr WHERE Billno IN "
              "(SELECT Billno FROM LedTbl WHERE Sts = 'U' AND (%1))"},
             // Every other row is a voucher's, by its type and number.
             {&guarded::voucher,
              "SELECT Vtype AS KeySr, Billno AS KeyNo FROM LedTbl WHERE COALESCE(Sts, '') NOT IN "
              "('C', 'D', 'S', 'X', 'P', 'U', 'O') AND (%1)"},
         }},
        // A note's open bill.
        {"LBill",
         {{&guarded::creditNote,
           "SELECT 'C' AS KeySr, Billno AS KeyNo FROM LBill WHERE PBILLNO = 'CREDIT NOTE' AND "
           "(%1)"},
          {&guarded::debitNote,
           "SELECT 'D' AS KeySr, Billno AS KeyNo FROM LBill WHERE PBILLNO = 'DEBIT NOTE' AND "
           "(%1)"}}},
        // A batch's opening stock is a document of its own, by item and batch.
        {"Batch",
         {{&guarded::openingStock, "SELECT ICode AS KeySr, Bhno AS KeyNo FROM Batch WHERE %1"}}},
        {"Product", {{&guarded::item, "SELECT '' AS KeySr, ICode AS KeyNo FROM Product WHERE %1"}}},
        {"Head", {{&guarded::account, "SELECT '' AS KeySr, Acno AS KeyNo FROM Head WHERE %1"}}},
    };
    return rules;
}

#undef CLAIM_POSTED
#undef CLAIM_RETURN_SERIES

// A document line's owners by its kind (Rec_Type), all in one statement: a
// writer that touches many lines claims them in one pass over the lines.
// Each row: the line kind, the stamp's kind, the series (none: the line's
// own; "*R": a purchase return's) and the series the line must carry.
struct ClaimLineKind {
    const char* recType;
    GuardedKind (*kind)();
    const char* series;
    const char* onlySeries;
};
const ClaimLineKind kClaimLineKinds[] = {
    {"S", &guarded::saleBill, nullptr, nullptr},
    // A purchase bill keeps the returns it takes back ("R") under its number.
    {"P", &guarded::purchaseBill, nullptr, nullptr},
    {"R", &guarded::purchaseBill, nullptr, nullptr},
    {"R", &guarded::purchaseReturn, "*R", nullptr},
    {"L", &guarded::saleReturn, nullptr, nullptr},
    {"O", &guarded::saleOrder, nullptr, nullptr},
    // "M" and "K" lines are shared by proformas and conversions.
    {"M", &guarded::proformaInvoice, "S", nullptr},
    {"K", &guarded::proformaPurchase, "P", nullptr},
    {"K", &guarded::stockConversion, "K", "K"},
    {"M", &guarded::stockConversion, "K", "K"},
    {"A", &guarded::stockAdjustment, "A", nullptr},
    {"X", &guarded::stockIn, "X", nullptr},
    {"Y", &guarded::stockOut, "Y", nullptr},
};

// The program's own constant (letters, digits, '.', '*') as an SQL literal.
QString claimLiteral(const char* text) {
    return text ? u'\'' + QString::fromLatin1(text) + u'\'' : QStringLiteral("NULL");
}

QString claimLinesSql() {
    static const QString sql = [] {
        QStringList rows;
        for (const ClaimLineKind& k : kClaimLineKinds)
            rows << QStringLiteral("(%1, %2, %3, %4)")
                        .arg(claimLiteral(k.recType),
                             claimLiteral(k.kind().kind.toLatin1().constData()),
                             claimLiteral(k.series), claimLiteral(k.onlySeries));
        return QStringLiteral(
                   "INSERT INTO DOCSTAMP (Kind, SR, DocNo, ChangeNo) SELECT c.Kind, c.SR, "
                   "c.DocNo, 1 FROM (SELECT DISTINCT m.column2 AS Kind, UPPER(TRIM(CASE WHEN "
                   "m.column3 IS NULL THEN COALESCE(Sld.SR, '') WHEN m.column3 = '*R' THEN (CASE "
                   "WHEN TRIM(COALESCE(Sld.SR, '')) = '' THEN 'R' ELSE Sld.SR END) ELSE m.column3 "
                   "END)) AS SR, UPPER(TRIM(Sld.Billno)) AS DocNo FROM Sld JOIN (VALUES %1) AS m "
                   "ON m.column1 = UPPER(TRIM(Sld.Rec_Type)) AND (m.column4 IS NULL OR "
                   "UPPER(TRIM(COALESCE(Sld.SR, ''))) = m.column4) WHERE Sld.Billno IS NOT NULL "
                   "AND (%2)) c WHERE c.DocNo <> '' ORDER BY c.Kind, c.SR, c.DocNo ON CONFLICT "
                   "(Kind, SR, DocNo) DO UPDATE SET ChangeNo = DOCSTAMP.ChangeNo + 1")
            .arg(rows.join(QStringLiteral(", ")));
    }();
    return sql;
}

bool isLines(const QString& table) {
    return table.compare(QLatin1String("Sld"), Qt::CaseInsensitive) == 0;
}

const ClaimTableRules* claimRulesOf(const QString& table) {
    for (const ClaimTableRules& t : claimRulesAll())
        if (table.compare(QLatin1String(t.table), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

}  // namespace

bool HoldsGuardedRows(const QString& table) {
    return isLines(table) || claimRulesOf(table) != nullptr;
}

QString Placeholders(int n) {
    QString out;
    out.reserve(n * 3);
    for (int i = 0; i < n; ++i) out += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return out;
}

void ClaimRowOwners(const Db& db, const QString& table, const QString& where,
                    const QVariantList& params) {
    if (isLines(table)) {
        db.execCount(claimLinesSql().arg(where), params);
        return;
    }
    const ClaimTableRules* t = claimRulesOf(table);
    if (!t) return;
    for (const ClaimOwnerRule& r : t->rules)
        ClaimForWritersOf(db, r.kind(), QString::fromLatin1(r.keysSql).arg(where), params);
}

void ClaimRowOwnersIn(const Db& db, const QString& table, const QString& column,
                      const QVariantList& values, const QString& extra,
                      const QVariantList& extraParams) {
    if (values.isEmpty() || !HoldsGuardedRows(table)) return;
    const qsizetype per =
        std::max<qsizetype>(1, dialect::valuesPerStatement(db.engine()) - extraParams.size());
    for (qsizetype at = 0; at < values.size(); at += per) {
        const QVariantList slice = values.mid(at, per);
        QString where = QStringLiteral("%1 IN (%2)").arg(column, Placeholders(int(slice.size())));
        if (!extra.isEmpty()) where = QStringLiteral("(%1) AND %2").arg(extra, where);
        ClaimRowOwners(db, table, where, extraParams + slice);
    }
}
