#include "printing/labels/label_rows.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <optional>

#include "common/clock.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "printing/labels/label_data.h"
#include "printing/text_document_frame.h"
#include "schema/staging_file.h"

namespace {

// The 34 columns of a label row, in this order.
const QString kInsertLabel = QStringLiteral(
    "INSERT INTO LOCALSLD (Billno, Vdate, AcNo, AcName, ICode, Iname, BhNo, Qnty, Free, Rate, "
    "Total, MRP, SRate, PRate, LoTNo, Category, Company, PRateinCode, NRateinCode, Colour, SSize, "
    "Mfg, Exp, SRNO, STYLE, IEXTRA1, IEXTRA2, IEXTRA3, IEXTRA4, IEXTRA5, IEXTRA6, REMARK, "
    "HSNCODE, CHNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
    "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

QString PlainNumber(const QVariant& v) { return ::PlainNumber(NullVal(v)); }

// What a label row takes from its source; SRNO is set per row.
struct LabelRow {
    QString billNo, vdate, acNo, acName, icode, iname, bhno, qnty, free, rate, total, mrp, srate,
        prate, lotNo, category, company, prateCode, nrateCode, colour, ssize, mfg, exp, style;
    std::optional<LabelItem> item;

    QVariantList values(int srNo) const {
        QVariantList v{billNo, vdate,    acNo,      acName,    icode,     iname,  bhno,
                       qnty,   free,     rate,      total,     mrp,       srate,  prate,
                       lotNo,  category, company,   prateCode, nrateCode, colour, ssize,
                       mfg,    exp,      PlainNumber(srNo), style};
        for (int i = 0; i < 6; ++i) v << (item ? item->extra[i] : QString());
        v << (item ? item->itemDisc : QString()) << (item ? item->hsnCode : QString())
          << (item ? item->packing : QString());
        return v;
    }
};

struct Labels {
    LabelRow row;
    int count = 0;
};

// The whole part of a count; 0 for a negative or a count that is not a number.
int wholeCount(double n) { return n >= 1 ? static_cast<int>(std::floor(std::min(n, 1e6))) : 0; }

void writeRows(const QString& billNo, int start, const QList<Labels>& labels) {
    if (!gTempConn.valid()) OpenTempConnection();
    RunAction(gTempConn, [&](UnitOfWork&) {
        for (int n = 1; n < start; ++n)
            gTempConn.exec(QStringLiteral("INSERT INTO LOCALSLD (Billno, SRNO) VALUES (?, ?)"),
                           {billNo, PlainNumber(n)});
        for (const Labels& l : labels)
            for (int n = 1; n <= l.count; ++n)
                gTempConn.exec(kInsertLabel, l.row.values(start + n));
    });
}

QString companyOf(const QString& own, const std::optional<LabelItem>& item) {
    if (!own.isEmpty()) return own;
    return item ? item->company : QString();
}

}  // namespace

int LabelStartPosition(const QString& start) {
    const double s = std::floor(LeadingNumber(start));
    return s > 0 ? static_cast<int>(std::min(s, 1e6)) : 0;
}

void BarcodeRowsForBatch(const QString& icode, const QString& bhno, double mrp, double labels,
                         const QString& start) {
    const int s = LabelStartPosition(start);
    QList<Labels> out;
    if (const auto b = FindBatchByItemMrp(gCompanyConn, icode, bhno, mrp)) {
        const Parameters p = LoadParameters(gMainConn, gInstDir);
        Labels l;
        LabelRow& r = l.row;
        r.item = FindLabelItem(gCompanyConn, b->icode);
        r.vdate = DateDMY(Today());
        r.acNo = b->pcode;
        r.icode = b->icode;
        r.iname = b->iname;
        r.bhno = b->bhno;
        r.rate = r.prate = PlainNumber(b->prate);
        r.mrp = PlainNumber(b->mrp);
        r.srate = PlainNumber(b->srate);
        r.lotNo = b->lotNo;
        r.category = r.item ? r.item->igroup : QString();
        r.company = companyOf(b->company, r.item);
        r.prateCode = PriceCode(p, b->prateValue());
        r.nrateCode = PriceCode(p, b->nrateValue());
        r.colour = b->colour;
        r.ssize = b->ssize;
        r.mfg = NullText(b->mfg);
        r.exp = NullText(b->exp);
        r.style = b->style;
        l.count = wholeCount(labels);
        out << l;
    }
    writeRows(QString(), s, out);
}

void BarcodeRowsForBill(const QString& billNo, const QString& start, const QString& linesSeen) {
    const int s = LabelStartPosition(start);
    const QString bill = billNo.trimmed();
    const QList<QVariantList> lines = gCompanyConn.rows(
        QStringLiteral("SELECT Billno, Vdate, Acno, ACNAME, ICode, IName, Bhno, Qnty, Free, Rate, "
                       "Total, MRP, COMPANY, Colour, SSize, MFG, EXP FROM Sld "
                       "WHERE Billno = ? AND Rec_Type = 'P' AND ") +
            linesSeen + QStringLiteral(" ORDER BY id"),
        {bill, gComputerName});
    QList<Labels> out;
    if (!lines.isEmpty()) {
        const Parameters p = LoadParameters(gMainConn, gInstDir);
        for (const QVariantList& v : lines) {
            Labels l;
            LabelRow& r = l.row;
            r.billNo = NullText(v[0]);
            r.vdate = DocumentDate(v[1]);
            r.acNo = NullText(v[2]);
            r.acName = NullText(v[3]);
            r.icode = NullText(v[4]);
            r.iname = NullText(v[5]);
            r.bhno = NullText(v[6]);
            r.qnty = PlainNumber(v[7]);
            r.free = PlainNumber(v[8]);
            r.rate = r.prate = PlainNumber(v[9]);
            r.total = PlainNumber(v[10]);
            const auto b = FindBatchByItemMrp(gCompanyConn, r.icode, r.bhno, NullVal(v[11]));
            r.item = FindLabelItem(gCompanyConn, r.icode);
            r.mrp = PlainNumber(b ? b->mrpValue() : 0);
            r.srate = PlainNumber(b ? b->srateValue() : 0);
            r.lotNo = b ? b->lotNo : QString();
            r.category = r.item ? r.item->igroup : QString();
            r.company = companyOf(NullText(v[12]), r.item);
            r.prateCode = PriceCode(p, NullVal(v[9]));
            r.nrateCode = PriceCode(p, b ? b->nrateValue() : 0);
            r.colour = NullText(v[13]);
            r.ssize = NullText(v[14]);
            r.mfg = NullText(v[15]);
            r.exp = NullText(v[16]);
            r.style = b ? b->style : QString();
            l.count = wholeCount(NullVal(v[7]) + NullVal(v[8]));
            out << l;
        }
    }
    writeRows(bill, s, out);
}
