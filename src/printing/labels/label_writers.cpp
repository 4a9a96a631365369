#include "printing/labels/label_writers.h"

#include <algorithm>

#include "common/numbering.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "printing/labels/label_fields.h"
#include "printing/report_stream.h"

namespace {

using S = QString;

// Field forms, on the value without control characters.
QString clean(const QString& v) { return LabelText(v); }
QString cut(const QString& v, int n) { return clean(v).left(n); }
QString pad(const QString& v, int n) {
    QString t = v;
    return PadRight(t, n);
}
QString padL(const QString& v, int n) {
    QString t = v;
    return PadLeft(t, n);
}
QString rupees(double v) { return FormatNumber(v, QStringLiteral("#0/-")); }
QString count(int n) { return QString::number(n); }
QString quoteOf(const LabelJob& j) { return j.quote.left(1); }

// --- EPL2 ---------------------------------------------------------------

QString epl(const LabelJob& j, const QString& v) { return Epl2Quoted(v, j.quote); }

}  // namespace

QStringList IntermacMrpCommands(const LabelJob& j) {
    QStringList l{S()};  // written before the look-up
    if (!j.batch) return l;
    const LabelBatch& b = *j.batch;
    const QString lot = clean(b.lotNo).trimmed();
    // The name's closing quote counts in its 26 columns.
    const QString name = cut(b.iname, 25);
    const QString q = quoteOf(j);
    const int fill = 26 - int(name.size() + q.size());
    l << S("ON,D") << S("q303") << S("S3") << S("D10") << S("ZT") << S("JF") << S("oR") << S()
      << S("N") << S("I8,A,001") << S("A83,0,0,4,1,1,N,") + epl(j, cut(j.caption, 23))
      << S("A104,104,0,1,1,1,N,") + epl(j, lot)
      << S("A149,146,0,2,1,1,N,") + epl(j, S("MRP:"))
      // The sale rate stands after "MRP:" on this layout.
      << S("A198,144,0,3,1,1,N,") + epl(j, Money(b.srateValue()))
      << S("A142,171,0,1,1,1,N,") + epl(j, S("(Incl all taxes)"))
      << S("B63,27,0,1C,2,0,72,N,") + epl(j, lot)
      << S("A21,125,0,2,1,1,N,") + q + Epl2Escaped(name, j.quote) + q + S(std::max(fill, 0), u' ')
      << S("P") + count(j.labels);
    return l;
}

QStringList IntermacTagCommands(const LabelJob& j) {
    QStringList l{S()};
    if (!j.batch) return l;
    const LabelBatch& b = *j.batch;
    const QString lot = clean(b.lotNo).trimmed();
    const LabelTexts& t = j.texts;
    l << S("ON") << S("Q439,16") << S("q359") << S("S2") << S("D14") << S("ZT") << S("JF")
      << S("oR") << S() << S("N") << S("I8,A,001")
      << S("A64,4,0,2,2,2,N,") + epl(j, cut(j.caption, 23))
      << S("A51,44,0,2,1,1,N,") + epl(j, S("SIZE:") + S(11, u' ') + clean(b.ssize).trimmed())
      << S("X38,38,2,297,66") << S() << S("B61,89,0,1C,3,0,80,N,") + epl(j, lot)
      << S("A118,175,0,3,1,1,N,") + epl(j, lot)
      << S("A89,224,0,1,1,1,N,") + epl(j, S("(Incl all taxes)"))
      << S("A36,235,0,1,1,2,N,") + epl(j, S("Mfd By:"))
      << S("A45,197,0,1,2,2,N,") + epl(j, S("MRP: ") + Money(b.srateValue()))
      << S("A49,71,0,2,1,1,N,") + epl(j, S("NET QTY : 1"))
      << S("A33,283,0,1,1,1,N,") + epl(j, S("ADD: "))
      << S("A33,297,0,1,1,1,N,") + epl(j, t.address1)
      << S("A33,312,0,1,1,1,N,") + epl(j, t.address2)
      << S("A34,331,0,1,1,1,N,") + epl(j, S("Call : ") + t.phone)
      << S("A34,345,0,1,1,1,N,") + epl(j, S("Email Us At"))
      << S("A34,359,0,1,1,1,N,") + epl(j, t.email) << S("A33,257,0,1,1,2,N,") + epl(j, t.firmName)
      << S("P") + count(j.labels);
    return l;
}

QStringList Argox5Commands(const LabelJob& j) {
    QStringList l;
    if (!j.batch) return l;
    const LabelBatch& b = *j.batch;
    const QString lot = clean(b.lotNo).trimmed();
    l << S("I8,1,001") << S("q280") << S("S3") << S("ON") << S("JF") << S("WN") << S("D12")
      << S("ZA") << S("Q080,020") << S("N") << S("A237,18,2,2,1,1,N,") + epl(j, j.texts.shopName)
      << S("A262,94,2,1,1,1,N,") + epl(j, clean(b.iname).trimmed())
      << S("A23,96,3,2,1,1,N,") + epl(j, S("Rs"))
      << S("A23,64,3,2,1,1,N,") + epl(j, PlainNumber(b.srateValue()))
      << S("A262,12,1,1,1,1,N,") + epl(j, b.pcode) << S("B237,72,2,1C,2,4,35,N,") + epl(j, lot)
      << S("A237,34,2,1,1,1,N,") + epl(j, lot) << S("P0") + count(j.labels);
    return l;
}

QStringList LotTwoUpCommands(const LabelJob& j) {
    QStringList l;
    if (!j.batch) return l;
    const LabelBatch& b = *j.batch;
    l << S("ON,D") << S("Q304,1") << S("q405") << S("S2") << S("D7") << S("ZT") << S("JF")
      << S("N");
    const QStringList data = {
        clean(j.caption).trimmed(),
        cut(b.lotNo, 50),
        pad(cut(b.iname, 18), 19),
        pad(cut(b.ssize, 2), 3),
        pad(cut(b.bhno, 5), 6),
        pad(cut(b.colour, 5), 6),
        S("MRP ") + pad(rupees(b.mrpValue()).left(9), 10),
    };
    const QStringList upper = {S("A12,4,0,1,2,2,N,"),   S("B11,37,0,1,2,0,36,B,"),
                               S("A12,104,0,1,1,1,N,"), S("A306,40,0,1,2,2,N,"),
                               S("A258,76,0,1,2,2,N,"), S("A191,24,0,1,1,1,N,"),
                               S("A189,1,0,1,2,2,N,")};
    const QStringList lower = {S("A13,138,0,1,2,2,N,"),  S("B12,179,0,1,2,0,36,B,"),
                               S("A14,245,0,1,1,1,N,"),  S("A308,182,0,1,2,2,N,"),
                               S("A260,220,0,1,2,2,N,"), S("A189,163,0,1,1,1,N,"),
                               S("A190,139,0,1,2,2,N,")};
    for (const QStringList* label : {&upper, &lower})
        for (int i = 0; i < data.size(); ++i) l << label->at(i) + epl(j, data[i]);
    l << S("P") + count(j.labels);
    return l;
}

// --- DPL ------------------------------------------------------------------

namespace {

const QString kStx(QChar(2));
const QString kSoh(QChar(1));
const QString kFormFeed(QChar(12));

QStringList dplHeader() {
    return {kStx + S("c0000"),
            kStx + S("KI503"),
            kStx + S("O0220"),
            kStx + S("f330"),
            kStx + S("KW0150"),
            kStx + S("KI7") + kSoh,
            kStx + S("V0"),
            kStx + S("L"),
            S("H10"),
            S("PC"),
            S("A2"),
            S("D11")};
}

// Header, the records, the closing lines; the form-feed line in every case.
QStringList dpl(const LabelJob& j, const QStringList& records) {
    QStringList l;
    if (j.batch) l << dplHeader() << records << S("^01") << S("Q") + count(j.labels) << S("E");
    l << kFormFeed;
    return l;
}

QString dplLot(const LabelBatch& b) { return pad(cut(b.lotNo, 13), 14); }
QString dplMrp(const LabelBatch& b) { return S("MRP ") + pad(rupees(b.mrpValue()).left(9), 10); }
QString unitOf(const LabelJob& j) { return j.item ? clean(j.item->packing) : QString(); }

}  // namespace

QStringList Argox2Commands(const LabelJob& j) {
    if (!j.batch) return dpl(j, {});
    const LabelBatch& b = *j.batch;
    return dpl(j, {S("1e1102000220031") + dplLot(b), S("191100000120045") + dplLot(b),
                   S("191100000440039") + cut(j.caption, 23) + clean(quoteOf(j)),
                   S("191100000020025") + pad(cut(b.iname, 25), 26),
                   S("291100000510130") + pad(unitOf(j), 7)});
}

QStringList Argox4Commands(const LabelJob& j) {
    if (!j.batch) return dpl(j, {});
    const LabelBatch& b = *j.batch;
    return dpl(j,
               {S("1e1102000220031") + dplLot(b), S("191100000120045") + dplLot(b),
                S("191100000440039") + cut(j.caption, 23) + clean(quoteOf(j)),
                S("491100000080016") + dplMrp(b), S("191100000020025") + pad(cut(b.iname, 25), 26),
                S("491100000060024") + pad(S("I.OF.A. Taxes"), 15),
                S("291100000510130") + pad(unitOf(j), 7)});
}

QStringList Argox6Commands(const LabelJob& j) {
    if (!j.batch) return dpl(j, {});
    const LabelBatch& b = *j.batch;
    return dpl(j, {S("191200000520048") + dplMrp(b), S("1e1102000250031") + dplLot(b),
                   S("191200000080035") + padL(clean(j.priceCode), 5) + dplLot(b),
                   S("191100000460039") + cut(j.companyName, 23),
                   S("191100000020025") + pad(cut(b.iname, 25), 26),
                   S("291100000510130") + pad(clean(b.ssize), 7)});
}

// --- TSPL -----------------------------------------------------------------

namespace {

// TEXT x,y,"font",180,m,n,"content"
QString tsplText(const LabelJob& j, int x, int y, const QString& font, int m, int n,
                 const QString& content) {
    return S("TEXT %1,%2,").arg(x).arg(y) + TsplQuoted(font, j.quote) +
           S(",180,%1,%2,").arg(m).arg(n) + TsplQuoted(content, j.quote);
}

const QString kRoman = QStringLiteral("ROMAN.TTF");

}  // namespace

QStringList Tsc2Commands(const LabelJob& j) {
    QStringList l;
    if (!j.batch) return l;
    const LabelBatch& b = *j.batch;
    const QString f = S("0");
    l << S("<xpml><page quantity='0' pitch='50.0 mm'></xpml>SIZE 40.5 mm, 50 mm")
      << S("GAP 3 mm, 0 mm") << S("SPEED 3") << S("DENSITY 10") << S("DIRECTION 0,0")
      << S("REFERENCE 0,0") << S("OFFSET 0 mm") << S("SET PEEL OFF") << S("SET CUTTER OFF")
      << S("<xpml></page></xpml><xpml><page quantity='1' pitch='50.0 mm'></xpml>SET TEAR ON")
      << S("CLS") << S("CODEPAGE 1252") << tsplText(j, 297, 372, f, 8, 10, S("Model : "))
      << tsplText(j, 297, 340, f, 8, 10, S("Style : "))
      << tsplText(j, 209, 372, f, 8, 10, S("T-SHIRTS"))
      << tsplText(j, 209, 340, f, 8, 10, clean(b.iname).trimmed())
      << tsplText(j, 297, 300, f, 8, 10, S("Colour : "))
      << tsplText(j, 209, 300, f, 8, 10, b.colour)
      << tsplText(j, 297, 236, f, 8, 10, S("M.R.P. : "))
      << tsplText(j, 209, 236, f, 8, 10, PlainNumber(b.mrpValue()))
      << tsplText(j, 177, 213, f, 7, 7, S("(Incl of All Taxes)"))
      << tsplText(j, 297, 196, f, 8, 10, S("Qty.    "))
      << tsplText(j, 209, 196, f, 8, 10, S("1 PCS"))
      << tsplText(j, 297, 165, f, 6, 8, S("Mfg & Pkg Date :"))
      << tsplText(j, 297, 132, f, 7, 10, S("Customer Care ") + j.texts.phone)
      << S("BARCODE 297,103,") + TsplQuoted(S("128M"), j.quote) + S(",40,0,180,2,4,") +
             TsplQuoted(S("!104") + clean(b.lotNo).trimmed(), j.quote)
      << tsplText(j, 137, 158, f, 8, 5, clean(b.mfg.toString()).trimmed())
      << tsplText(j, 297, 61, f, 8, 9, S("Mfg By :") + (j.item ? j.item->company : QString()))
      << tsplText(j, 297, 268, f, 8, 10, S("Size : ")) << tsplText(j, 209, 268, f, 8, 10, b.ssize)
      << S("PRINT 1,") + count(j.labels) << S("<xpml></page></xpml><xpml><end/></xpml>");
    return l;
}

QStringList Tsc1Commands(const LabelJob& j) {
    QStringList l;
    if (!j.batch) return l;
    const LabelBatch& b = *j.batch;
    const QString lot = clean(b.lotNo).trimmed();
    const QString mrp = S("MRP:") + rupees(b.mrpValue()).trimmed();
    const QString sale = j.texts.salePriceCaption + rupees(b.srateValue()).trimmed();
    const QString disc = S("DISC:") + rupees(b.mrpValue() - b.srateValue()).trimmed();
    const QString barcode = S(",48,0,180,2,5,") + TsplQuoted(lot, j.quote);
    const QString code39 = TsplQuoted(S("39"), j.quote);
    l << S("SIZE 99.1 mm, 25.4 mm") << S("DIRECTION 0,0") << S("REFERENCE 0,0") << S("OFFSET 0 mm")
      << S("SET PEEL OFF") << S("SET CUTTER OFF") << S("SET TEAR ON") << S("CLS")
      << S("CODEPAGE 1252") << tsplText(j, 352, 191, kRoman, 1, 12, j.texts.shopName)
      << tsplText(j, 318, 152, S("0"), 13, 8, b.iname) << tsplText(j, 352, 128, kRoman, 1, 8, mrp)
      << tsplText(j, 208, 119, kRoman, 1, 10, sale) << tsplText(j, 767, 104, kRoman, 1, 8, disc)
      << S("BARCODE 775,74,") + code39 + barcode << tsplText(j, 659, 21, kRoman, 1, 5, lot)
      << tsplText(j, 767, 191, kRoman, 1, 12, j.texts.shopName)
      << tsplText(j, 738, 152, S("0"), 13, 8, b.iname) << tsplText(j, 767, 128, kRoman, 1, 8, mrp)
      << tsplText(j, 623, 119, kRoman, 1, 10, sale) << tsplText(j, 352, 104, kRoman, 1, 8, disc)
      << S("BARCODE 352,74,") + code39 + barcode << tsplText(j, 236, 21, kRoman, 1, 5, lot)
      << S("PRINT 1,") + count(j.labels);
    return l;
}

// --- FMT/DAT/PRT ------------------------------------------------------------

QStringList IntermacCommands(const LabelJob& j) {
    QStringList l;
    if (j.batch) {
        const LabelBatch& b = *j.batch;
        l << S("FMT(1,284d,120d,0,0,1)") << S("DMD(1)") << S("DPD(1)") << S("ACL()") << S("Col(0)")
          << S("FAG(2)") << S("CFL(1,278d,86d,1,1,1)") << S("BDN(3,6)")
          << S("BFL(2,270d,40d,0,28,32d)") << S("CFL(3,277d,109d,1,1,1)")
          << S("CFL(4,213d,85d,1,1,1)") << S("CFL(5,277d,61d,1,1,1)") << S("CFL(6,229d,61d,1,1,1)")
          << S("DAT(1,MRP:)") << S("DAT(2,/5") + clean(b.lotNo).trimmed() + S(")")
          << S("DAT(3,") + clean(b.iname).trimmed() + S(")")
          << S("DAT(4,") + Money(b.mrpValue()).trimmed() + S("///-)") << S("DAT(5,SP:)")
          << S("DAT(6,") + Money(b.srateValue()).trimmed() + S("///-)")
          << S("PRT(") + count(j.labels) + S(",0,1)");
    }
    l << S() << kFormFeed;
    return l;
}

// --- Files and writers ------------------------------------------------------

QByteArray LabelFileBytes(const QStringList& lines) {
    ReportStream s;
    s.openInMemory();
    for (const QString& line : lines) s.writeLine(line);
    return s.takeDocument();
}

void WriteLabelFile(const QStringList& lines) {
    OpenReportStream();
    for (const QString& line : lines) gReportStream.writeLine(line);
    gReportStream.close();
}

namespace {

LabelJob job(std::optional<LabelBatch> batch, int labels, const QString& caption,
             const QString& quote) {
    LabelJob j;
    j.batch = std::move(batch);
    j.labels = labels;
    j.caption = caption;
    j.quote = quote;
    return j;
}

}  // namespace

void BarcodeIntermacMrp(const QString& icode, const QString& bhno, int labels,
                        const QString& caption, const QString& quote) {
    WriteLabelFile(IntermacMrpCommands(
        job(FindBatchByItem(gCompanyConn, icode, bhno), labels, caption, quote)));
}

void BarcodeIntermacTag(const QString& icode, const QString& bhno, int labels,
                        const QString& caption, const QString& quote) {
    LabelJob j = job(FindBatchByItem(gCompanyConn, icode, bhno), labels, caption, quote);
    if (j.batch) j.texts = LoadLabelTexts();
    WriteLabelFile(IntermacTagCommands(j));
}

void BarcodeArgox5(const QString& icode, const QString& bhno, int labels, const QString& caption,
                   const QString& quote, const QString& supplierCode, double mrp) {
    LabelJob j = job(FindBatchBySupplier(gCompanyConn, icode, bhno, supplierCode, mrp), labels,
                     caption, quote);
    if (j.batch) j.texts = LoadLabelTexts();
    WriteLabelFile(Argox5Commands(j));
}

void BarcodeLotTwoUp(const QString& lotNo, int labels, const QString& caption,
                     const QString& quote) {
    WriteLabelFile(
        LotTwoUpCommands(job(FindBatchByLot(gCompanyConn, lotNo), labels, caption, quote)));
}

namespace {

LabelJob dplJob(const QString& icode, const QString& bhno, int labels, const QString& caption,
                const QString& quote) {
    LabelJob j = job(FindBatchByItem(gCompanyConn, icode, bhno), labels, caption, quote);
    if (j.batch) j.item = FindLabelItem(gCompanyConn, icode);
    return j;
}

}  // namespace

void BarcodeArgox2(const QString& icode, const QString& bhno, int labels, const QString& caption,
                   const QString& quote) {
    WriteLabelFile(Argox2Commands(dplJob(icode, bhno, labels, caption, quote)));
}

void BarcodeArgox3(const QString& icode, const QString& bhno, int labels, const QString& caption,
                   const QString& quote) {
    WriteLabelFile(Argox2Commands(dplJob(icode, bhno, labels, caption, quote)));
}

void BarcodeArgox4(const QString& icode, const QString& bhno, int labels, const QString& caption,
                   const QString& quote) {
    WriteLabelFile(Argox4Commands(dplJob(icode, bhno, labels, caption, quote)));
}

void BarcodeArgox6(const QString& icode, const QString& bhno, int labels, const QString& caption,
                   const QString& quote) {
    LabelJob j = dplJob(icode, bhno, labels, caption, quote);
    if (j.batch) {
        j.companyName = gCompanyName;
        j.priceCode = PriceCode(gMainConn, gInstDir, j.batch->prateValue());
    }
    WriteLabelFile(Argox6Commands(j));
}

void BarcodeTsc2(const QString& icode, const QString& lotNo, int labels, const QString& caption,
                 const QString& quote) {
    LabelJob j = job(FindBatchByLotItem(gCompanyConn, lotNo, icode), labels, caption, quote);
    if (j.batch) {
        j.item = FindLabelItem(gCompanyConn, icode);
        j.texts = LoadLabelTexts();
    }
    WriteLabelFile(Tsc2Commands(j));
}

void BarcodeTsc1(const QString& icode, const QString& bhno, int labels, const QString& caption,
                 const QString& quote) {
    LabelJob j = job(FindBatchByItem(gCompanyConn, icode, bhno), labels, caption, quote);
    if (j.batch) j.texts = LoadLabelTexts();
    WriteLabelFile(Tsc1Commands(j));
}

void BarcodeIntermac(const QString& icode, const QString& bhno, int labels, const QString& caption,
                     const QString& quote) {
    WriteLabelFile(
        IntermacCommands(job(FindBatchByItem(gCompanyConn, icode, bhno), labels, caption, quote)));
}
