#include "schema/standard_groups.h"

namespace schema {

const std::vector<StandardGroup>& StandardGroups() {
    static const std::vector<StandardGroup> groups = {
        {"Capital Account", "MAIN", "LIABILITIES", "BL", "CR", 1},
        {"Current Liabilities", "MAIN", "LIABILITIES", "BL", "CR", 2},
        {"Sundry Creditors", "CURRENT LIABILITIES", "LIABILITIES", "BL", "CR", 3},
        {"Duties & Taxes", "CURRENT LIABILITIES", "LIABILITIES", "BL", "DR", 4},
        {"Provisions", "CURRENT LIABILITIES", "LIABILITIES", "BL", "DR", 5},
        {"Loans (Liability)", "MAIN", "LIABILITIES", "BL", "CR", 6},
        {"Bank OD A/c", "Loans (Liability)", "LIABILITIES", "BL", "CR", 7},
        {"Secured Loans", "MAIN", "LIABILITIES", "BL", "CR", 8},
        {"Unsecured Loans", "MAIN", "LIABILITIES", "BL", "DR", 9},
        {"Suspense A/C", "MAIN", "LIABILITIES", "BL", "CR", 10},
        {"Current Assets", "MAIN", "ASSITS", "BL", "DR", 11},
        {"Bank Accounts", "CAPITAL ACCOUNT", "ASSITS", "BL", "DR", 12},
        {"Cash-in-Hand", "CAPITAL ACCOUNT", "ASSITS", "BL", "DR", 13},
        {"Stock-in-Hand", "CAPITAL ACCOUNT", "ASSITS", "BL", "CR", 14},
        {"Sundry Debtors", "CURRENT ASSETS", "ASSETS", "BL", "DR", 15},
        {"Fixed Assets", "MAIN", "ASSITS", "BL", "DR", 16},
        {"Investments", "MAIN", "ASSETS", "BL", "DR", 17},
        {"Deposits (ASSET)", "CAPITAL ACCOUNT", "ASSITS", "BL", "DR", 18},
        {"Branch / Divisions", "MAIN", "ASSITS", "BL", "CR", 19},
        {"Reserves & Surplus", "MAIN", "ASSITS", "BL", "CR", 20},
        {"Loans & Advances (Asset)", "CURRENT ASSETS", "ASSETS", "BL", "DR", 21},
        {"Misc.Expenses (ASSET)", "CURRENT ASSETS", "ASSITS", "BL", "DR", 22},
        {"Sales Accounts", "MAIN", "INCOME", "TR", "CR", 23},
        {"Purchase Accounts", "MAIN", "EXPENSES", "TR", "DR", 24},
        {"Direct Incomes", "MAIN", "INCOME", "TR", "CR", 25},
        {"Direct Expenses", "MAIN", "EXPENSES", "TR", "DR", 26},
        {"Indirect Expenses", "MAIN", "EXPENSES", "PL", "DR", 27},
        {"InDirect Incomes", "MAIN", "INCOME", "PL", "CR", 28},
    };
    return groups;
}

SeedRows StandardGroupSeeds() {
    SeedRows s;
    s.table = QStringLiteral("Grp");
    s.columns =
        QStringList{QStringLiteral("GCode"),     QStringLiteral("GName"),  QStringLiteral("Gtype"),
                    QStringLiteral("MainGroup"), QStringLiteral("AcType"), QStringLiteral("AcSide"),
                    QStringLiteral("IndexId")};
    for (const StandardGroup& g : StandardGroups()) {
        const QString name = QString::fromUtf8(g.name);
        s.rows.push_back({name, name, QString::fromUtf8(g.parent), QString::fromUtf8(g.mainGroup),
                          QString::fromUtf8(g.acType), QString::fromUtf8(g.acSide), g.indexId});
    }
    return s;
}

}  // namespace schema
