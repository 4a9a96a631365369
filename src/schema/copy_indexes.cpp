#include "schema/catalogue.h"

namespace schema {

std::vector<Index> copyIndexes() {
    // The tables copied between databases: a copy finds a row's earlier copy
    // by SYNID, and reads the rows entered in the database itself (SYNID
    // empty) in id order, both from this index.
    static const char* const kCopiedTables[] = {
        "Sale", "Salea", "SalR", "Sld", "SMan", "SORD", "Ord", "Paym", "PayRev", "PerForma", "Pict",
        "PORD", "LBill", "Batch", "PSLIP", "Pur", "Pura", "Purr", "Recv", "ROrder", "RSld", "LedTbl",
        "SSize", "Tax", "UNIT", "Scheme", "VOUCHERS", "Atend", "Bank", "Color", "Company", "Conversion",
        "CUSTOMER", "CustPoint", "Dairy", "DELIVERYSCH", "GND", "Head", "IGroup", "Loyalty", "PRICELOGIC",
        "Product", "PRODUCT_BR", "QPN"};
    std::vector<Index> out;
    for (const char* t : kCopiedTables) {
        const QString table = QString::fromLatin1(t);
        out.push_back(Index{QStringLiteral("IX_%1_SYNID").arg(table), table,
                            {QStringLiteral("SYNID"), QStringLiteral("id")}});
    }
    // SBATCH's rows are keyed by the counted batch's ID (IID is its identity).
    out.push_back(Index{QStringLiteral("IX_SBATCH_SYNID"), QStringLiteral("SBATCH"),
                        {QStringLiteral("SYNID"), QStringLiteral("ID"), QStringLiteral("IID")}});
    return out;
}

}  // namespace schema
