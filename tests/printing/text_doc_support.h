/*
 * Compares text documents byte for byte with golden files and supplies the documents that fill
 * them. A test builds a fixture, lets a writer render it and hands the bytes to ExpectGolden,
 * which reports the first differing line. The fixtures are plain values without a database, and
 * their amounts are chosen to add up, so a change to a line must be carried into the totals and
 * the golden files.
 */
#pragma once
// Golden files of the text documents and the fixture documents they show.
// RETAIL_UPDATE_GOLDEN=1 rewrites a golden file from what the writer gives
// (to be read through by eye before it is committed).
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include "test_env.h"
#include "printing/text_documents.h"

// Points into the source tree and not the build folder, so a rewritten golden file lands where it
// is kept.
inline QString GoldenPath(const QString& name) {
    return TestSourcePath(QStringLiteral("printing/golden/") + name);
}

// A missing file gives empty bytes rather than an error; ExpectGolden treats empty as missing.
inline QByteArray ReadGolden(const QString& name) {
    QFile f(GoldenPath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The document's lines without their CR LF ends (a last line without its end
// stays as it is).
inline QList<QByteArray> DocLines(const QByteArray& doc) {
    // Splitting "a", CR LF, "b", CR LF at LF gives "a" CR, "b" CR and an empty piece. The empty
    // piece only marks the final line end and is dropped, then each CR is cut. Without the final
    // line end, "b" is itself the last piece and is kept.
    QList<QByteArray> out = doc.split('\n');
    if (!out.isEmpty() && out.back().isEmpty()) out.removeLast();
    for (QByteArray& l : out)
        if (l.endsWith('\r')) l.chop(1);
    return out;
}

// Fails the running test by itself, but its ASSERTs return only from this helper and the caller
// goes on.
inline void ExpectGolden(const QByteArray& doc, const QString& name) {
    // Only the presence of the variable counts, so even a value of 0 rewrites the file.
    if (qEnvironmentVariableIsSet("RETAIL_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(GoldenPath(name)).absolutePath());
        // The file is closed at the end of this block, which puts the bytes on disk before they
        // are read again below.
        QFile f(GoldenPath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(doc);
    }
    const QByteArray golden = ReadGolden(name);
    // An empty golden file fails here too, so an empty document can never pass as a match.
    ASSERT_FALSE(golden.isEmpty()) << "no golden file " << GoldenPath(name).toStdString();
    if (doc == golden) return;
    const QList<QByteArray> a = DocLines(doc), b = DocLines(golden);
    // Runs to the longer of the two; value() gives an empty line past the end, so a surplus line
    // is shown against "[]".
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i)
        if (a.value(i) != b.value(i)) {
            ADD_FAILURE() << name.toStdString() << ": line " << i + 1 << " is\n["
                          << a.value(i).toStdString() << "]\nnot\n[" << b.value(i).toStdString()
                          << "]";
            // Stops at the first difference, since one line too many would make the lines after it
            // differ as well.
            return;
        }
    // Reached when the lines agree but the bytes do not: a missing CR, a missing final line end or
    // surplus blank lines at the end.
    ADD_FAILURE() << name.toStdString() << ": the line ends differ";
}

// --- Fixture documents -----------------------------------------------------
// The same documents are stored by the database tests, whose print routines
// must give the same golden bytes on both engines.

inline CompanyLines FixtureCompany() {
    CompanyLines c;
    c.name = QStringLiteral("SHREE GANESH TRADERS");
    // At 42 characters this is longer than the centred heading prints, so that heading shows it
    // cut while the register heading shows it whole.
    c.add1 = QStringLiteral("12 M.G. ROAD, NEAR CENTRAL BUS STAND, CAMP");
    c.add2 = QStringLiteral("PUNE 411001");
    c.vatNo = QStringLiteral("27AAACS1234F1Z5");
    c.cstNo = QString();  // Null in the company row
    c.phone1 = QStringLiteral("020-2555111");
    c.phone2 = QStringLiteral("9822012345");
    c.mobile = QStringLiteral("9890011223");
    return c;
}

// The dash is U+2013, which is outside Latin-1, so a document that prints this message also fixes
// how the dash is written.
inline QString FixtureBillMessage() { return QString::fromUtf8("Thank you \u2013 visit again"); }
inline QString FixtureHeading() { return QStringLiteral("|| Shree Ganeshay Namah ||"); }

inline TextDocLine DocLine(const QString& iname, double qnty, double rate, double total,
                           const QString& bhno = QString()) {
    // Fields not set here keep their defaults; OrderLine fills in more of them.
    TextDocLine l;
    l.iname = iname;
    l.qnty = qnty;
    l.rate = rate;
    l.total = total;
    l.bhno = bhno;
    return l;
}

// Return R0000012 of 05/12/2026: three lines (one batch unknown), a
// discount, savings against MRP and a paid amount.
inline SaleReturnNote FixtureReturnNote() {
    SaleReturnNote d;
    d.company = FixtureCompany();
    d.billMessage = FixtureBillMessage();
    d.heading = FixtureHeading();
    d.billno = QStringLiteral("R0000012");
    d.vdate = QStringLiteral("05/12/2026");
    d.sman = QStringLiteral("RAMESH");
    d.invUser = QStringLiteral("ADMIN");
    d.invTime = QStringLiteral("14:35:10");
    // The lines make 250 + 100 + 100 = 450, less the discount of 20 gives 430. The 500 paid leaves
    // 70 over.
    d.samt = 450;
    d.discount = 20;
    d.bamt = 430;
    d.totalRec = QStringLiteral("500");
    d.lines = {DocLine(QStringLiteral("COTTON SHIRT BLUE LARGE"), 1, 250, 250, "B1"),
               DocLine(QString::fromUtf8("CAF\u00c9 MUG"), 2, 50, 100, "B2"),
               DocLine(QStringLiteral("SOCKS"), 1, 100, 100, "B9")};
    d.mrpSum = 399 + 75;  // B1 and B2; B9 is not a batch
    return d;
}

// Proforma M00007 of 05/12/2026, five lines.
inline ProformaText FixtureProforma() {
    ProformaText d;
    d.company = FixtureCompany();
    d.billMessage = FixtureBillMessage();
    d.billno = QStringLiteral("M00007");
    d.vdate = QStringLiteral("05/12/2026");
    d.acname = QStringLiteral("MAHALAXMI ENTERPRISES PVT LTD");
    // The five totals 12750, 450, 300, 120 and 120 make 13740; the amount of the bill is 549.50
    // less.
    d.samt = 13740;
    d.bamt = 13190.5;
    d.lines = {DocLine(QStringLiteral("STEEL BOTTLE 1 LITRE WITH CAP"), 1500, 8.5, 12750),
               DocLine(QStringLiteral("PLASTIC TIFFIN"), 10, 45, 450),
               DocLine(QStringLiteral("LUNCH BAG"), 2, 150, 300),
               DocLine(QStringLiteral("SPOON SET"), 12, 10, 120),
               DocLine(QStringLiteral("GLASS"), 6, 20, 120)};
    return d;
}

// Voucher V0000045: the cash book and the party.
inline VoucherSlip FixtureVoucher() {
    VoucherSlip d;
    d.company = FixtureCompany();
    // The two rows carry 1500.50 in opposite columns, so both columns add up to the same sum.
    d.rows = {{QStringLiteral("CASH IN HAND"), 0, 1500.5},
              {QStringLiteral("RAJESH KUMAR AND SONS WHOLESALE TEXTILE MERCHANTS"), 1500.5, 0}};
    d.narration = QStringLiteral("Paid against bill P0000045");
    return d;
}

// Today's bills of 05/12/2026 at 18:45, left margin 2.
inline BillWiseLists FixtureBillWise() {
    BillWiseLists d;
    d.companyName = QStringLiteral("SHREE GANESH TRADERS");
    d.companyAdd1 = QStringLiteral("12 M.G. ROAD, NEAR CENTRAL BUS STAND, CAMP");
    d.moment = QStringLiteral("05/12/2026 18:45:00");
    d.leftMargin = 2;
    BillWiseSale a;
    a.billno = QStringLiteral("S0000101");
    a.vdate = QStringLiteral("05/12/2026");
    a.sman = QStringLiteral("RK");
    // Cash and card together make the bill: 949.50 + 250.50 = 1200.
    a.bamt = 1200;
    a.cash = 949.5;
    a.card = 250.5;
    a.custName = QStringLiteral("ANITA DESAI");
    a.mobile = QStringLiteral("9822000001");
    BillWiseSale b;
    b.billno = QStringLiteral("S0000102");
    b.vdate = QStringLiteral("05/12/2026");
    // Voucher and credit make the bill here: 60.75 + 500 = 560.75. Salesman, customer and mobile
    // stay unset, so the list also shows a sale without them.
    b.bamt = 560.75;
    b.voucher = 60.75;
    b.credit = 500;
    d.sales = {a, b};
    BillWisePurchase p;
    p.billno = QStringLiteral("P0000045");
    p.pbillno = QStringLiteral("INV-778");
    p.pdate = QStringLiteral("03/12/2026");
    p.acname = QStringLiteral("SUPREME DISTRIBUTORS");
    p.mode = QStringLiteral("Credit");
    p.bamt = 15230.4;
    d.purchases = {p};
    return d;
}

// Order O00031 of 05/12/2026.
inline OrderSlip FixtureOrderSlip() {
    OrderSlip d;
    d.company = FixtureCompany();
    d.billMessage = FixtureBillMessage();
    d.heading = FixtureHeading();
    d.terms[0] = QStringLiteral("1:- Delivery on the date given");
    d.terms[1] = QStringLiteral("2:- Advance is not refunded");
    d.terms[2] = QStringLiteral("3:- Alteration free for 7 days");
    d.orderNo = QStringLiteral("O00031");
    d.orderDate = QStringLiteral("05/12/2026");
    d.acName = QStringLiteral("PRIYA SHARMA");
    d.address = QStringLiteral("FLAT 4, SAI APTS, KOTHRUD 9822098220");
    // The lines make 1600 + 800 = 2400; with the advance of 1000, 1400 remains.
    d.amount = 2400;
    d.advAmt = 1000;
    d.lines = {DocLine(QStringLiteral("KURTA SILK"), 2, 800, 1600),
               DocLine(QStringLiteral("DUPATTA"), 1, 800, 800)};
    return d;
}

inline TextDocLine OrderLine(const QString& iname, const QString& bhno, const QString& colour,
                             const QString& ssize, const QString& extra1, double qnty, double rate,
                             double total) {
    // Number, date and party are repeated on each line, because an OrderList has no such header
    // fields of its own in this fixture.
    TextDocLine l = DocLine(iname, qnty, rate, total, bhno);
    l.billno = QStringLiteral("O00032");
    l.vdate = QStringLiteral("05/12/2026");
    l.acname = QStringLiteral("NEW FASHION GARMENTS, KOTHRUD");
    l.colour = colour;
    l.ssize = ssize;
    l.extra1 = extra1;
    return l;
}

// Order O00032's lines in the order list's order (name, batch, colour).
inline OrderList FixtureOrderList() {
    OrderList d;
    d.company = FixtureCompany();
    // Batch KS-1001 comes twice in one colour, with extras that differ only in case, K1 and k1,
    // and KS-1002 follows under the same name. The writer thus meets a repeated name both with and
    // without a change of batch.
    d.lines = {OrderLine("DUPATTA", "DP-22", "GOLD", "FREE", "D1", 1, 350, 350),
               OrderLine("KURTA SILK", "KS-1001", "MAROON", "M", "K1", 2, 800, 1600),
               OrderLine("KURTA SILK", "KS-1001", "MAROON", "L", "k1", 1, 800, 800),
               OrderLine("KURTA SILK", "KS-1002", "BLUE", "XL", "K2", 3, 850, 2550)};
    return d;
}
