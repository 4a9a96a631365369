#pragma once
// The fixture sale bill of the text and coupon bill tests: three sale lines
// (one without a batch), a return line, a bill discount, a saving against
// MRP, a payment split and a coupon block.
#include "printing/sale_bill_texts.h"
#include "text_doc_support.h"

inline SaleBillLine BillLine(const QString& iname, double qnty, double rate, double total,
                             const QString& icode, const QString& bhno, int srno) {
    SaleBillLine l;
    l.iname = iname;
    l.qnty = qnty;
    l.rate = rate;
    l.total = total;
    l.icode = icode;
    l.bhno = bhno;
    l.srno = srno;
    return l;
}

inline SaleBillText FixtureSaleBill() {
    SaleBillText d;
    d.found = true;
    d.company = FixtureCompany();
    d.billMessage = FixtureBillMessage();
    d.blessing = QStringLiteral("!! Shree Ganeshay Namah !!");
    d.jurisdiction = QStringLiteral("Subject to Pune jurisdiction.");
    d.billno = QStringLiteral("S000000042");
    d.vdate = QStringLiteral("05/12/2026");
    d.sman = QStringLiteral("RAMESH KUMAR");
    d.invUser = QStringLiteral("ADMIN");
    d.invTime = QStringLiteral("14:35:10");
    d.acno = QStringLiteral("C0042");
    d.acname = QStringLiteral("PRIYA TEXTILES KOTHRUD");
    d.add1 = QStringLiteral("FLAT 4, SAI APTS, KOTHRUD");
    d.custName = QStringLiteral("PRIYA SHARMA");
    d.mobile = QStringLiteral("9822098220");
    d.email = QStringLiteral("priya@example.in");
    d.samt = 1325;
    d.discRate = 2;
    d.discount = 26.5;
    d.taxAmt = 57.25;
    d.bamt = 1255.5;
    d.addAmt = 20.4;
    d.drcr = 300;
    d.totalRec = QStringLiteral("1300");
    d.recAmtNull = false;
    d.recAmt = 1300;
    d.cashAmt = 1000;
    d.cardAmt = 255.5;
    d.vdisc = 20;
    d.techDisc = QStringLiteral("45");
    d.techId = QStringLiteral("TRX20261205001234567");
    d.headFound = true;
    d.headAcname = QStringLiteral("PRIYA TEXTILES KOTHRUD");
    d.headAdd1 = QStringLiteral("SHOP 7, KARVE ROAD");
    d.headAdd2 = QStringLiteral("KOTHRUD, PUNE 411038");
    d.headPhno = QStringLiteral("020-2546111");
    d.headMno = QStringLiteral("9822098220");
    d.headEmail = QStringLiteral("accounts@priyatextiles.in");

    // Stored in this order; the paged layouts print them by Srno.
    SaleBillLine shirt = BillLine(QStringLiteral("COTTON SHIRT BLUE LARGE SIZE"), 2, 450, 900,
                                  QStringLiteral("I001"), QStringLiteral("B1"), 2);
    shirt.tax = QStringLiteral("G5");
    shirt.taxRate = 5;
    shirt.lineMrp = 650;
    shirt.batchMrp = 650;
    shirt.hasBatch = true;
    SaleBillLine mug = BillLine(QString::fromUtf8("CAF\u00c9 MUG"), 3, 75, 225,
                                QStringLiteral("I002"), QStringLiteral("B2"), 1);
    mug.disc = 10;
    mug.free = 1;
    mug.batchMrp = 80;  // the line carries no MRP of its own
    mug.hasBatch = true;
    SaleBillLine socks = BillLine(QStringLiteral("SOCKS"), 1.5, 100, 150, QStringLiteral("I003"),
                                  QStringLiteral("B9"), 3);  // B9 is no batch
    socks.tax = QStringLiteral("G12");                       // a code without a Tax row
    SaleBillLine rice = BillLine(QStringLiteral("BASMATI RICE 5KG"), 1, 50, 50,
                                 QStringLiteral("I004"), QStringLiteral("B4"), 4);
    rice.tax = QStringLiteral("G5");
    rice.taxRate = 5;
    rice.lineMrp = 60;
    rice.batchMrp = 60;
    rice.hasBatch = true;
    d.sales = {shirt, mug, socks, rice};
    SaleBillLine jeans = BillLine(QStringLiteral("DENIM JEANS"), 1, 300, 300,
                                  QStringLiteral("I005"), QStringLiteral("B5"), 1);
    jeans.batchMrp = 350;
    jeans.hasBatch = true;
    d.returns = {jeans};
    d.coupons = {{QStringLiteral("COTTON SHIRT BLUE LARGE SIZE"), 25},
                 {QStringLiteral("BASMATI RICE 5KG"), 20},
                 {QStringLiteral("SOCKS"), 0}};
    return d;
}

// A bill of n plain sale lines "ITEM 1" .. of quantity 1 and rate i x 10.
inline SaleBillText BillOfLines(int n) {
    SaleBillText d = FixtureSaleBill();
    d.sales.clear();
    d.returns.clear();
    for (int i = 1; i <= n; ++i)
        d.sales << BillLine(QStringLiteral("ITEM %1").arg(i), 1, i * 10, i * 10,
                            QStringLiteral("X%1").arg(i), QString(), i);
    return d;
}

inline QByteArray RenderBill(void (*write)(const SaleBillText&), const SaleBillText& d) {
    return RenderTextDocument([&] { write(d); });
}
