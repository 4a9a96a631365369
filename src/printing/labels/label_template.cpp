#include "printing/labels/label_template.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "common/clock.h"
#include "common/code_page.h"
#include "common/dates.h"
#include "common/nulls.h"
#include "common/numbering.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "printing/labels/label_fields.h"
#include "printing/report_stream.h"

namespace {

QDate dateOf(const QVariant& v) {
    if (v.isNull()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return DateFromText(v.toString());
}

// "<MFG>" and its "#" forms: the text as stored ("  /  /    " for Null); a
// "#" form of a text that is no date is empty.
void addDateTags(QStringList& tags, QStringList& values, const QString& name,
                 const std::optional<LabelBatch>& batch, const QVariant& stored) {
    const QDate d = batch ? dateOf(stored) : QDate();
    const auto form = [&](const char* f) {
        return d.isValid() ? d.toString(QLatin1String(f)) : QString();
    };
    tags << QStringLiteral("<%1>").arg(name) << QStringLiteral("<%1#DD/MM>").arg(name)
         << QStringLiteral("<%1#MM/YY>").arg(name) << QStringLiteral("<%1#MM/YYYY>").arg(name);
    const QString asStored = !batch            ? QString()
                             : stored.isNull() ? NullDateText(stored)
                                               : LabelText(NullText(stored));
    values << asStored << form("dd/MM") << form("MM/yy") << form("MM/yyyy");
}

}  // namespace

qint64 TemplatePrintQuantity(double labels, const QString& barc) {
    double across = std::floor(LeadingNumber(barc));
    if (!(across >= 1)) across = 1;
    const double q = labels / across;
    double whole = std::floor(q);
    if (q - whole > 0) whole += 1;
    return whole >= 1 ? static_cast<qint64>(std::min(whole, 1e15)) : 1;
}

QString TemplateQuantityText(qint64 quantity, const QString& brcdPad) {
    const QString plain = QString::number(quantity);
    const double width = std::floor(LeadingNumber(brcdPad));
    if (width > 0 && plain.size() < width) return ZeroPad(plain, static_cast<int>(width));
    return plain;
}

TemplateValues TemplateTagValues(const std::optional<LabelBatch>& batch,
                                 const std::optional<LabelItem>& item, const QVariant& billDate,
                                 const QString& billAccount, const QString& priceCode,
                                 const QDate& today, const QString& quantity) {
    // Only a batch found gives batch, bill and item values.
    const std::optional<LabelItem> it = batch ? item : std::nullopt;
    const LabelBatch b = batch ? *batch : LabelBatch();
    const auto num = [&](const QVariant& v) { return batch ? PlainNumber(NullVal(v)) : QString(); };
    const auto ofItem = [&](const QString LabelItem::*f) { return it ? (*it).*f : QString(); };

    TemplateValues v;
    const auto put = [&v](const QString& tag, const QString& value) { AddTemplateTag(v, tag, value); };
    put(QStringLiteral("<BHNO>"), b.bhno);
    put(QStringLiteral("<STYLE>"), b.style);
    put(QStringLiteral("<ICODE>"), b.icode);
    put(QStringLiteral("<INAME>"), b.iname);
    put(QStringLiteral("<MRP>"), num(b.mrp));
    put(QStringLiteral("<SRATE>"), num(b.srate));
    put(QStringLiteral("<PRATE>"), num(b.prate));
    put(QStringLiteral("<NRATE>"), num(b.nrate));
    put(QStringLiteral("<LOTNO>"), b.lotNo);
    put(QStringLiteral("<SSIZE>"), b.ssize);
    put(QStringLiteral("<COLOUR>"), b.colour);
    put(QStringLiteral("<AGE>"), ofItem(&LabelItem::ageCategory));
    addDateTags(v.tags, v.values, QStringLiteral("MFG"), batch, b.mfg);
    addDateTags(v.tags, v.values, QStringLiteral("EXP"), batch, b.exp);
    const QDate billDay = batch ? dateOf(billDate) : QDate();
    put(QStringLiteral("<PDATE>"), billDay.isValid() ? SqlDate(billDay) : QString());
    put(QStringLiteral("<PCODE>"), batch ? billAccount : QString());
    put(QStringLiteral("<PRCODE>"), batch ? priceCode : QString());
    put(QStringLiteral("<CATEGORY>"), ofItem(&LabelItem::igroup));
    put(QStringLiteral("<COMPANY>"), b.company.isEmpty() ? ofItem(&LabelItem::company) : b.company);
    for (int i = 0; i < 6; ++i)
        put(QStringLiteral("<IEXTRA%1>").arg(i + 1), it ? it->extra[i] : QString());
    put(QStringLiteral("<HSN>"), ofItem(&LabelItem::hsnCode));
    put(QStringLiteral("<UNIT>"), ofItem(&LabelItem::packing));
    put(QStringLiteral("<ITEMDESC>"), ofItem(&LabelItem::itemDisc));
    put(QStringLiteral("<CDATE>"), DateDMY(today));
    put(QStringLiteral("<QTY>"), quantity);
    return v;
}

void AddTemplateTag(TemplateValues& v, const QString& tag, const QString& value) {
    v.tags << tag;
    v.values << LabelText(value);
}

QString FillTemplate(const QString& templ, const TemplateValues& v) {
    // One pass over the template: at each "<" the first tag of the list that
    // stands there is replaced. Tags never overlap ("<MFG>" is no part of
    // "<MFG#DD/MM>"), so this is the replacing one tag after the other,
    // except that a value holding a tag's text is printed as it stands.
    QString out;
    out.reserve(templ.size());
    qsizetype i = 0;
    while (i < templ.size()) {
        bool replaced = false;
        if (templ[i] == u'<') {
            for (qsizetype k = 0; k < v.tags.size(); ++k) {
                const QString& tag = v.tags[k];
                if (QStringView(templ).mid(i, tag.size()) == tag) {
                    out += v.values[k];
                    i += tag.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced) out += templ[i++];
    }
    return out;
}

void BarcodeFromTemplate(const QString& icode, const QString& lotNo, double labels) {
    const Parameters p = LoadParameters(gMainConn, gInstDir);
    const std::optional<LabelBatch> batch = FindBatchByLotItem(gCompanyConn, lotNo, icode);
    std::optional<LabelItem> item;
    QVariant billDate;
    QString billAccount, priceCode;
    if (batch) {
        item = FindLabelItem(gCompanyConn, batch->icode);
        QSqlQuery q = gCompanyConn.exec(
            QStringLiteral("SELECT Vdate, Acno FROM Pur WHERE Billno = ? ORDER BY id LIMIT 1"),
            {batch->billNo.trimmed()});
        if (NextRow(q)) {
            billDate = q.value(0);
            billAccount = NullText(q.value(1));
        }
        priceCode = PriceCode(p, batch->prateValue());
    }
    const QString quantity = TemplateQuantityText(TemplatePrintQuantity(labels, p.BARC), p.BRCDPAD);
    WriteTemplateToDevTxt(QStringLiteral("BRCD.txt"),
                          TemplateTagValues(batch, item, billDate, billAccount, priceCode, Today(), quantity));
}

void WriteTemplateToDevTxt(const QString& fileName, const TemplateValues& v) {
    QString filled;
    const QString path = FindInAppFolder(fileName);
    if (!path.isEmpty()) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw AppError(f.errorString() + QStringLiteral(": ") + path);
        filled = FillTemplate(FromCodePage(f.readAll()), v);
    }
    OpenReportStream();
    gReportStream.writeLine(filled);
    gReportStream.close();
}
