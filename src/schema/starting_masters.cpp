#include "schema/starting_masters.h"

namespace schema {

namespace {
SeedRows taxTypeSeedList() {
    SeedRows s;
    s.table = QStringLiteral("Tax");
    s.columns = QStringList{
        QStringLiteral("TaxCode"), QStringLiteral("taxname"),    QStringLiteral("taxtype"),
        QStringLiteral("taxRate"), QStringLiteral("Stax"),       QStringLiteral("Cst"),
        QStringLiteral("OnMRP"),   QStringLiteral("OnDiscount"), QStringLiteral("OnInclusive")};
    return s;
}
}  // namespace

SeedRows StartingTaxTypeSeeds() {
    SeedRows s = taxTypeSeedList();
    const QString no = QStringLiteral("0");
    s.rows = {{QString::fromLatin1(kStartingSaleTax), QStringLiteral("GST 0% Sale"),
               QStringLiteral("Sale"), 0.0, 0.0, 0.0, no, no, no},
              {QString::fromLatin1(kStartingPurchaseTax), QStringLiteral("GST 0% Purchase"),
               QStringLiteral("Purchase"), 0.0, 0.0, 0.0, no, no, no}};
    return s;
}

SeedRows StandardGstTaxTypeSeeds() {
    SeedRows s = taxTypeSeedList();
    const QString no = QStringLiteral("0");
    for (const char* kind : {"Sale", "Purchase"}) {
        for (const int rate : {5, 12, 18, 28}) {
            const QString half = QString::number(rate / 2.0);
            const QString whole = QString::number(rate);
            s.rows.push_back({QString::fromLatin1(kind).left(1) + whole + QLatin1Char('%'),
                              QStringLiteral("GST %1% %2, CGST %3% + SGST %3% / IGST %1%")
                                  .arg(whole, QString::fromLatin1(kind), half),
                              QString::fromLatin1(kind), double(rate), 0.0, 0.0, no, no, no});
        }
    }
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
