// The masters' list filters take typed text as text: a "%" or "_" typed into
// a filter box matches that character only, on both engines.
#include <gtest/gtest.h>

#include <functional>

#include "masters/account_heads.h"
#include "masters/customer_lists.h"
#include "masters/customers.h"
#include "masters/item_categories.h"
#include "masters/item_stock_card.h"
#include "masters/units.h"
#include "schema/schema_engine.h"
#include "test_env.h"

namespace {

// The names come in two pairs, one holding the wildcard sign and one that the sign would also
// match. As a LIKE pattern "50%" takes in "50 SOAP" too, and "A_1" takes in "AB1". The
// expectations below pick entries by index, 0 and 2, so the order matters.
const QStringList kNames = {QStringLiteral("50% OFF SOAP"), QStringLiteral("50 SOAP"),
                            QStringLiteral("A_1"), QStringLiteral("AB1")};

// value(i) gives an empty string when a row is too short, so a list that lost a column fails the
// comparison instead of stopping the run.
QStringList column(const QList<QStringList>& rows, int i) {
    QStringList out;
    for (const QStringList& r : rows) out << r.value(i);
    return out;
}

}  // namespace

TEST(TypedFilters, PercentAndUnderscoreAreLetters) {
    TestInstallation inst;
    Db db = OpenScratchStore(inst, QStringLiteral("Filters"), QStringLiteral("filters"), schema::Store::Company);
    const QDate day(2026, 5, 4);
    // Each name goes into the tables behind the lists, with the loop index in the keys: name 2,
    // "A_1", is bill B2, group G2, unit U2, account A2 and batch H2.
    for (int i = 0; i < kNames.size(); ++i) {
        const QString n = kNames[i];
        const QString mobile = QStringLiteral("900000000%1").arg(i);
        CustomerEntry c;
        c.mobile = mobile;
        c.name = n;
        SaveCustomer(db, c, CustomerKind::Customer);
        // The sale row holds the mobile and no name, so the name in the customer sales list has to
        // come from the customer saved just before.
        db.exec(
            QStringLiteral("INSERT INTO Sale (Billno, Mobile, Vdate, Bamt) VALUES (?, ?, ?, 10)"),
            {QStringLiteral("B%1").arg(i), mobile, SqlDateParam(day)});
        db.exec(QStringLiteral("INSERT INTO IGroup (GCode, GName) VALUES (?, ?)"),
                {QStringLiteral("G%1").arg(i), n});
        db.exec(QStringLiteral("INSERT INTO UNIT (UCode, UName) VALUES (?, ?)"),
                {QStringLiteral("U%1").arg(i), n});
        // The account name and the group name are the same text, so one row serves both the filter
        // by name and the filter by group.
        db.exec(QStringLiteral("INSERT INTO Head (Acno, AcName, GName) VALUES (?, ?, ?)"),
                {QStringLiteral("A%1").arg(i), n, n});
        db.exec(QStringLiteral("INSERT INTO Batch (ICode, Bhno, STYLE) VALUES ('I1', ?, ?)"),
                {QStringLiteral("H%1").arg(i), n});
        // This line ties bill and batch together: B0 sells one of batch H0, the batch whose STYLE
        // is the first name.
        db.exec(QStringLiteral("INSERT INTO Sld (Billno, ICode, Bhno, Rec_Type, Qnty) "
                               "VALUES (?, 'I1', ?, 'S', 1)"),
                {QStringLiteral("B%1").arg(i), QStringLiteral("H%1").arg(i)});
    }

    using Lister = std::function<QStringList(const QString&)>;
    // Each entry brings one list down to the names it returned, so the same three checks can run
    // on lists with different row types. The lambdas hold db and day by reference and must not
    // outlive this test.
    const std::pair<const char*, Lister> lists[] = {
        {"customers",
         [&](const QString& f) {
             QStringList out;
             for (const CustomerEntry& e : ListCustomers(db, CustomerKind::Customer, f))
                 out << e.name;
             return out;
         }},
        {"customer sales",
         [&](const QString& f) {
             QStringList out;
             for (const CustomerSalesRow& r : CustomerSales(db, day, day, f).rows) out << r.name;
             return out;
         }},
        {"categories", [&](const QString& f) { return column(CategoryList(db, f), 1); }},
        {"units", [&](const QString& f) { return column(FilterUnits(db, f), 1); }},
        {"account list",
         [&](const QString& f) { return column(AccountList(db, {}, f, {}).rows, 1); }},
        {"head list by name", [&](const QString& f) { return column(HeadList(db, false, f), 1); }},
        {"head list by group", [&](const QString& f) { return column(HeadList(db, true, f), 2); }},
        {"stock card",
         [&](const QString& f) {
             QStringList out;
             for (const StockCardLine& l : LoadItemWiseStock(db, QStringLiteral("I1"), {}, f).lines)
                 out << l.style;
             return out;
         }},
    };
    for (const auto& [what, list] : lists) {
        SCOPED_TRACE(what);
        EXPECT_EQ(list(QStringLiteral("50%")), QStringList{kNames[0]});
        EXPECT_EQ(list(QStringLiteral("A_1")), QStringList{kNames[2]});
        // Plain text still matches part of a name: "50" finds both soaps. Without this check, a
        // filter that compared the whole name could not be told from one that takes the signs as
        // letters.
        EXPECT_EQ(list(QStringLiteral("50")).size(), 2);
    }
}
