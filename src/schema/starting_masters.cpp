#include "schema/starting_masters.h"

namespace schema {

SeedRows StartingTaxTypeSeeds() {
    SeedRows s;
    s.table = QStringLiteral("Tax");
    s.columns = QStringList{
        QStringLiteral("TaxCode"), QStringLiteral("taxname"),    QStringLiteral("taxtype"),
        QStringLiteral("taxRate"), QStringLiteral("Stax"),       QStringLiteral("Cst"),
        QStringLiteral("OnMRP"),   QStringLiteral("OnDiscount"), QStringLiteral("OnInclusive")};
    const QString no = QStringLiteral("0");
    s.rows = {{QString::fromLatin1(kStartingSaleTax), QStringLiteral("GST 0% Sale"),
               QStringLiteral("Sale"), 0.0, 0.0, 0.0, no, no, no},
              {QString::fromLatin1(kStartingPurchaseTax), QStringLiteral("GST 0% Purchase"),
               QStringLiteral("Purchase"), 0.0, 0.0, 0.0, no, no, no}};
    return s;
}

SeedRows StartingUnitSeeds() {
    SeedRows s;
    s.table = QStringLiteral("UNIT");
    s.columns = QStringList{QStringLiteral("UName"), QStringLiteral("UCode")};
    // The code the unit master would give it: its first three letters and 001.
    s.rows = {{QString::fromLatin1(kStartingUnit), QStringLiteral("PCS001")}};
    s.uniqueColumns = {QStringLiteral("UCode")};
    return s;
}

}  // namespace schema
