#include "masters/item_stock_card.h"

#include <QDate>
#include <QLocale>
#include <cstdio>
#include <utility>

#include "common/dates.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/text_format.h"
#include "common/working_lines.h"
#include "db/app_context.h"
#include "db/like.h"
#include "posting/stock_recompute.h"
#include "printing/report_stream.h"

ItemListSpec ItemPickListSpec() {
    ItemListSpec s;
    const auto left = Qt::AlignLeft | Qt::AlignVCenter;
    s.columns = {{QStringLiteral("ICode"), QStringLiteral("icode"), QString(), left},
                 {QStringLiteral("IName"), QStringLiteral("IName"), QString(), left},
                 {QStringLiteral("Category"), QStringLiteral("IGROUP"), QString(), left},
                 {QStringLiteral("Company"), QStringLiteral("Company"), QString(), left},
                 {QStringLiteral("Tax"), QStringLiteral("STax"), QString(), left},
                 {QStringLiteral("Rate"), QStringLiteral("SRate"), QStringLiteral("0.00"),
                  Qt::AlignRight | Qt::AlignVCenter}};
    s.filterFields = {{QStringLiteral("IName")}, {QStringLiteral("icode")},
                      {QStringLiteral("lotno")}};
    s.orderBy = QStringLiteral("INAME");
    return s;
}

QStringList ItemBatchNumbers(const Db& db, const QString& icode) {
    QStringList out;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT BHNO FROM Batch WHERE ICode = ? ORDER BY id"), {icode.trimmed()});
    while (NextRow(q)) out << NullText(q.value(0));
    return out;
}

QStringList StockCardLine::cells() const {
    return {billNo, vdate, type, party, inQty, outQty, closing,
            batch, lotNo, style, colour, size, company};
}

QStringList StockCard::totalCells() const {
    return {QString(),
            QString(),
            QString(),
            QStringLiteral("Total :"),
            FormatNumber(totalIn, QStringLiteral("#0")),
            FormatNumber(totalOut, QStringLiteral("#0")),
            FormatNumber(opening + totalIn - totalOut, QStringLiteral("#0"))};
}

QStringList StockCardHeadings() {
    return {QStringLiteral("Entry/BillNo"), QStringLiteral("VDate"),
            QStringLiteral("Type"),         QStringLiteral("Party/Customer"),
            QStringLiteral("In Qty"),       QStringLiteral("Out Qty"),
            QStringLiteral("Closing Qty"),  QStringLiteral("Batch"),
            QStringLiteral("LotNo"),        QStringLiteral("Style"),
            QStringLiteral("Colour"),       QStringLiteral("Size"),
            QStringLiteral("Company")};
}

bool StockCardKindOf(const QString& recType, StockCardKind& kind) {
    struct K {
        char code;
        const char* text;
        bool in;
    };
    static const K kinds[] = {{'P', "Purchase", true},      {'K', "Performa Pur", true},
                              {'X', "Transfer", true},      {'L', "Sale Return", true},
                              {'S', "Sale", false},         {'Y', "Transfer", false},
                              {'M', "Performa Sale", false}, {'R', "Purchase", false}};
    // The texts made once: a card asks for every line's.
    static const QList<QString> texts = [] {
        QList<QString> out;
        for (const K& k : kinds) out << QString::fromLatin1(k.text);
        return out;
    }();
    const QString t = recType.trimmed().toUpper();
    if (t.size() != 1) return false;
    for (qsizetype i = 0; i < texts.size(); ++i)
        if (t[0] == QLatin1Char(kinds[i].code)) {
            kind = {texts[i], kinds[i].in};
            return true;
        }
    return false;
}

namespace {

// "DD-MMM-YYYY" with English month names; "" for an empty date.
QString cardDate(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    // Read digit by digit: a busy item's card dates hundreds of lines.
    const QDate d = StoredDate(v);
    if (!d.isValid()) return NullText(v);
    // As QLocale::c() writes "dd-MMM-yyyy", without parsing the format per line.
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (d.year() < 1000 || d.year() > 9999)
        return QLocale::c().toString(d, QStringLiteral("dd-MMM-yyyy"));
    char buf[12];
    std::snprintf(buf, sizeof buf, "%02d-%s-%04d", d.day(), months[d.month() - 1], d.year());
    return QString::fromLatin1(buf, 11);
}

}  // namespace

StockCard LoadItemWiseStock(const Db& db, const QString& icode, const QString& batch,
                            const QString& filter, const StockCardOptions& options) {
    StockCard card;
    const QString code = icode.trimmed();
    const QString bhno = batch.trimmed();
    const bool oneBatch = !bhno.isEmpty();

    QString openingSql = QStringLiteral("SELECT SUM(OpQty) FROM Batch WHERE ICode = ?");
    QVariantList openingParams{code};
    if (oneBatch) {
        openingSql += QStringLiteral(" AND BhNo = ?");
        openingParams << bhno;
    }
    card.opening = NullVal(db.scalar(openingSql, openingParams));

    QString sql =
        QStringLiteral(
            "SELECT Sld.Billno, Sld.Vdate, Sld.Rec_Type, Sld.Acname, Sld.Qnty, Sld.Free, Sld.Bhno, "
            "Sld.LotNo, Batch.STYLE, Batch.Colour, Batch.SSize, Batch.COMPANY FROM Sld "
            "LEFT JOIN Batch ON Batch.ICode = Sld.ICode AND Batch.Bhno = Sld.Bhno "
            "WHERE Sld.ICode = ? AND ") +
        // A stored document's lines once, not again through a working copy of them.
        NoWorkCopySql(QStringLiteral("Sld"));
    QVariantList params{code};
    if (oneBatch) {
        sql += QStringLiteral(" AND Sld.Bhno = ?");
        params << bhno;
    }
    if (!filter.isEmpty()) {
        QStringList terms;
        for (const char* c : {"Batch.STYLE", "Batch.Colour", "Batch.SSize", "Batch.COMPANY"}) {
            terms << LikeSql(db.engine(), QLatin1String(c));
            params << LikePattern(filter, LikeMatch::StartsWith);
        }
        sql += QStringLiteral(" AND (") + terms.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    if (options.asOn.isValid()) {
        sql += QStringLiteral(" AND Sld.Vdate < ?");
        params << StockAsOnParam(options.asOn);
    }
    sql += QStringLiteral(" ORDER BY Sld.Rec_Type, Sld.id");

    double running = card.opening;
    // Through the connection's prepared statement: the card is opened item
    // after item with the same text.
    db.eachRow(sql, params, [&](const QVariantList& q) {
        StockCardKind kind;
        double qty = NullVal(q.value(4)) + NullVal(q.value(5));
        const QString recType = NullText(q.value(2)).trimmed();
        if (options.kinds == StockCardKinds::Stock &&
            recType.compare(QLatin1String("A"), Qt::CaseInsensitive) == 0) {
            // An adjustment adds its signed quantity: a negative one is shown out.
            kind = {QStringLiteral("Stock Adj."), qty >= 0};
            qty = qAbs(qty);
        } else if (!StockCardKindOf(recType, kind)) {
            return;
        }
        StockCardLine l;
        l.billNo = NullText(q.value(0));
        l.vdate = cardDate(q.value(1));
        l.type = kind.text;
        l.party = NullText(q.value(3));
        if (kind.in) {
            l.inQty = PlainNumber(qty);
            running += qty;
            card.totalIn += qty;
        } else {
            l.outQty = PlainNumber(qty);
            running -= qty;
            card.totalOut += qty;
        }
        l.closing = PlainNumber(running);
        l.batch = NullText(q.value(6));
        l.lotNo = NullText(q.value(7));
        l.style = NullText(q.value(8));
        l.colour = NullText(q.value(9));
        l.size = NullText(q.value(10));
        l.company = NullText(q.value(11));
        card.lines << std::move(l);
    });
    card.closing = running;
    return card;
}

namespace {

constexpr int kReportWidth = 89;

// One heading, line or total row: the left margin, then seven fields.
void writeCardRow(const QStringList& cells, bool heading) {
    struct Field {
        int cut;  // 0: not cut
        int width;
        bool right;
    };
    static const Field fields[7] = {{0, 12, false}, {0, 11, false}, {11, 12, false},
                                    {24, 25, false}, {0, 8, true},   {0, 8, true},
                                    {0, 12, true}};
    QString line;
    for (int i = 0; i < 7; ++i) {
        QString t = cells.value(i).trimmed();
        const int cut = (i == 0 && heading) ? 11 : fields[i].cut;
        if (cut > 0) t = t.left(cut);
        line += fields[i].right ? PadLeft(t, fields[i].width) : PadRight(t, fields[i].width);
    }
    SpaceWrite(gLeftMargin);
    gReportStream.writeLine(line);
}

void writeRule() {
    SpaceWrite(gLeftMargin);
    gReportStream.writeLine(Replicate(QStringLiteral("="), kReportWidth));
}

}  // namespace

void WriteStockCardReport(const StockCard* card, const QString& caption) {
    OpenReportStream();
    try {
        for (const QString& t : {gCompanyName, gCompanyAdd1, caption}) {
            CenterStr(t, kReportWidth);
            gReportStream.writeLine();
        }
        gReportStream.writeLine();
        writeRule();
        writeCardRow(StockCardHeadings(), true);
        writeRule();
        if (card)
            for (const StockCardLine& l : card->lines) writeCardRow(l.cells(), false);
        writeRule();
        if (card) writeCardRow(card->totalCells(), false);
        writeRule();
        gReportStream.close();
    } catch (...) {
        if (gReportStream.isOpen()) gReportStream.close();
        throw;
    }
}
