#include "printing/labels/label_data.h"

#include "common/nulls.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "printing/text_document_frame.h"

namespace {

const char* kBatchColumns =
    "ICode, IName, Bhno, LotNo, Colour, SSize, PCode, STYLE, COMPANY, BILLNO, MFG, EXP, Mrp, "
    "SRate, PRate, NRate";

std::optional<LabelBatch> firstBatch(const Db& db, const QString& where,
                                     const QVariantList& params) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM Batch WHERE %2 ORDER BY id LIMIT 1")
                              .arg(QLatin1String(kBatchColumns), where),
                          params);
    if (!NextRow(q)) return std::nullopt;
    LabelBatch b;
    QString* texts[] = {&b.icode, &b.iname, &b.bhno,  &b.lotNo,   &b.colour,
                        &b.ssize, &b.pcode, &b.style, &b.company, &b.billNo};
    int i = 0;
    for (QString* t : texts) *t = NullText(q.value(i++));
    b.mfg = q.value(i++);
    b.exp = q.value(i++);
    b.mrp = q.value(i++);
    b.srate = q.value(i++);
    b.prate = q.value(i++);
    b.nrate = q.value(i++);
    return b;
}

}  // namespace

double LabelBatch::mrpValue() const { return NullVal(mrp); }
double LabelBatch::srateValue() const { return NullVal(srate); }
double LabelBatch::prateValue() const { return NullVal(prate); }
double LabelBatch::nrateValue() const { return NullVal(nrate); }

std::optional<LabelBatch> FindBatchByItem(const Db& db, const QString& icode, const QString& bhno) {
    return firstBatch(db, QStringLiteral("ICode = ? AND Bhno = ?"),
                      {icode.trimmed(), bhno.trimmed()});
}

std::optional<LabelBatch> FindBatchByItemMrp(const Db& db, const QString& icode,
                                             const QString& bhno, double mrp) {
    return firstBatch(db, QStringLiteral("ICode = ? AND Bhno = ? AND Mrp = ?"),
                      {icode.trimmed(), bhno.trimmed(), mrp});
}

std::optional<LabelBatch> FindBatchBySupplier(const Db& db, const QString& icode,
                                              const QString& bhno, const QString& pcode,
                                              double mrp) {
    return firstBatch(db, QStringLiteral("ICode = ? AND Bhno = ? AND PCode = ? AND Mrp = ?"),
                      {icode.trimmed(), bhno.trimmed(), pcode.trimmed(), mrp});
}

std::optional<LabelBatch> FindBatchByLot(const Db& db, const QString& lotNo) {
    return firstBatch(db, QStringLiteral("LotNo = ?"), {lotNo.trimmed()});
}

std::optional<LabelBatch> FindBatchByLotItem(const Db& db, const QString& lotNo,
                                             const QString& icode) {
    return firstBatch(db, QStringLiteral("LotNo = ? AND ICode = ?"),
                      {lotNo.trimmed(), icode.trimmed()});
}

std::optional<LabelItem> FindLabelItem(const Db& db, const QString& icode) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT IGroup, Company, Packing, ITEMDISC, HSNCODE, AgeCategory, EXTRA1, "
                       "EXTRA2, EXTRA3, EXTRA4, EXTRA5, EXTRA6 FROM Product WHERE ICode = ? "
                       "ORDER BY id LIMIT 1"),
        {icode.trimmed()});
    if (!NextRow(q)) return std::nullopt;
    LabelItem it;
    it.igroup = NullText(q.value(0));
    it.company = NullText(q.value(1));
    it.packing = NullText(q.value(2));
    it.itemDisc = NullText(q.value(3));
    it.hsnCode = NullText(q.value(4));
    it.ageCategory = NullText(q.value(5));
    for (int i = 0; i < 6; ++i) it.extra[i] = NullText(q.value(6 + i));
    return it;
}

LabelTexts LoadLabelTexts() {
    const CompanyLines c = LoadCompanyLines(gMainConn, gInstDir, gCompanyName);
    const QString email = NullText(gMainConn.scalar(
        QStringLiteral("SELECT EMail FROM MComp WHERE INSTDIR = ? ORDER BY COMPANYID LIMIT 1"),
        {gInstDir}));
    const auto setting = [](const char* key, const QString& fallback) {
        const QString v = PrinterSetting(QLatin1String(key));
        return v.isEmpty() ? fallback : v;
    };
    LabelTexts t;
    t.shopName = setting("LABELSHOP", c.name);
    t.address1 = setting("LABELADD1", c.add1);
    t.address2 = setting("LABELADD2", c.add2);
    t.phone = setting("LABELPHONE", c.phone1);
    t.email = setting("LABELEMAIL", email);
    t.firmName = setting("LABELFIRM", c.name);
    t.salePriceCaption = setting("LABELSPCAPTION", QStringLiteral("SP:"));
    return t;
}
