#include "printing/report_template.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlRecord>
#include <algorithm>

#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "db/app_error.h"
#include "printing/report_stream.h"
#include "schema/catalogue.h"

namespace {

// Words of a statement; a double-quoted text is one word without its quotes.
QStringList words(const QString& line) {
    QStringList out;
    QString cur;
    bool quoted = false, inWord = false;
    for (const QChar ch : line) {
        if (quoted) {
            if (ch == u'"') {
                quoted = false;
            } else {
                cur += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
            inWord = true;
        } else if (ch.isSpace()) {
            if (inWord) out << cur;
            cur.clear();
            inWord = false;
        } else if (ch == u'#' && !inWord) {
            break;
        } else {
            cur += ch;
            inWord = true;
        }
    }
    if (quoted) throw AppError(QStringLiteral("a text has no closing quote"));
    if (inWord) out << cur;
    return out;
}

bool is(const QString& word, const char* keyword) {
    return word.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

double num(const QStringList& w, int i) {
    if (i >= w.size()) throw AppError(QStringLiteral("\"%1\" wants more numbers").arg(w.first()));
    bool ok = false;
    const double v = w[i].toDouble(&ok);
    if (!ok || v < 0) throw AppError(QStringLiteral("\"%1\" is not a size").arg(w[i]));
    return v;
}

const schema::Table& stagingTable(const QString& name) {
    const schema::Table* t = schema::findTable(schema::Store::Staging, name);
    if (!t) throw AppError(QStringLiteral("\"%1\" is not a staging table").arg(name));
    return *t;
}

QString stagingColumn(const schema::Table& t, const QString& name) {
    for (const schema::Column& c : t.columns)
        if (c.name.compare(name, Qt::CaseInsensitive) == 0) return c.name.toUpper();
    throw AppError(QStringLiteral("%1 has no column \"%2\"").arg(t.name, name));
}

// "COL [desc] {, COL [desc]}" from words[i..].
QList<QPair<QString, bool>> orderList(const schema::Table& t, const QStringList& w, int i) {
    QList<QPair<QString, bool>> out;
    const QString rest = w.mid(i).join(QLatin1Char(' '));
    for (const QString& part : rest.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList p = part.simplified().split(QLatin1Char(' '));
        if (p.isEmpty() || p.size() > 2 || (p.size() == 2 && !is(p[1], "desc") && !is(p[1], "asc")))
            throw AppError(QStringLiteral("cannot read the order \"%1\"").arg(part.trimmed()));
        out << qMakePair(stagingColumn(t, p[0]), p.size() == 2 && is(p[1], "desc"));
    }
    if (out.isEmpty()) throw AppError(QStringLiteral("an order names no column"));
    return out;
}

void elementOptions(TemplateElement& e, const QStringList& w, int i) {
    for (; i < w.size(); ++i) {
        if (is(w[i], "bold")) {
            e.bold = true;
        } else if (is(w[i], "italic")) {
            e.italic = true;
        } else if (is(w[i], "text") && e.kind == TemplateElement::Kind::Barcode) {
            e.humanText = true;
        } else if (is(w[i], "size") && i + 1 < w.size()) {
            e.fontSize = num(w, ++i);
        } else if (is(w[i], "width") && i + 1 < w.size()) {
            e.penWidth = num(w, ++i);
        } else if (is(w[i], "format") && i + 1 < w.size() && e.kind == TemplateElement::Kind::Field) {
            e.format = w[++i];
        } else if (is(w[i], "prefix") && i + 1 < w.size() && e.kind == TemplateElement::Kind::Field) {
            e.prefix = w[++i];
        } else if (is(w[i], "align") && i + 1 < w.size()) {
            const QString a = w[++i];
            if (is(a, "left")) e.align = Qt::AlignLeft;
            else if (is(a, "center")) e.align = Qt::AlignHCenter;
            else if (is(a, "right")) e.align = Qt::AlignRight;
            else throw AppError(QStringLiteral("\"%1\" is not an alignment").arg(a));
        } else {
            throw AppError(QStringLiteral("\"%1\" is not an option here").arg(w[i]));
        }
    }
}

QSizeF namedPage(const QString& name) {
    if (is(name, "A4")) return {210, 297};
    if (is(name, "A5")) return {148, 210};
    if (is(name, "A6")) return {105, 148};
    if (is(name, "Letter")) return {215.9, 279.4};
    static const QRegularExpression custom(QStringLiteral(R"(^(\d+(?:\.\d+)?)[xX](\d+(?:\.\d+)?)$)"));
    const auto m = custom.match(name);
    if (m.hasMatch() && m.captured(1).toDouble() > 0 && m.captured(2).toDouble() > 0)
        return {m.captured(1).toDouble(), m.captured(2).toDouble()};
    throw AppError(QStringLiteral("\"%1\" is not a page size").arg(name));
}

void statement(ReportTemplate& t, TemplateBand*& band, const QStringList& w) {
    const QString& k = w.first();
    using K = TemplateElement::Kind;
    auto element = [&](K kind) {
        if (!band) throw AppError(QStringLiteral("\"%1\" comes before any band").arg(k));
        TemplateElement e;
        e.kind = kind;
        e.rect = QRectF(num(w, 1), num(w, 2), num(w, 3), num(w, 4));
        return e;
    };
    if (is(k, "page")) {
        if (w.size() < 2 || w.size() > 3) throw AppError(QStringLiteral("page wants a size and an orientation"));
        t.pageSize = namedPage(w[1]);
        if (t.pageSize.width() > t.pageSize.height()) t.pageSize.transpose();
        if (w.size() == 3) {
            if (is(w[2], "landscape")) t.landscape = true;
            else if (!is(w[2], "portrait")) throw AppError(QStringLiteral("\"%1\" is not an orientation").arg(w[2]));
        }
    } else if (is(k, "margins")) {
        t.margins = QMarginsF(num(w, 1), num(w, 2), num(w, 3), num(w, 4));
    } else if (is(k, "font")) {
        if (w.size() != 3) throw AppError(QStringLiteral("font wants a family and a size"));
        t.fontFamily = w[1];
        t.fontSize = num(w, 2);
    } else if (is(k, "header")) {
        if (w.size() != 2) throw AppError(QStringLiteral("header wants one table"));
        t.headerTable = stagingTable(w[1]).name.toUpper();
    } else if (is(k, "detail")) {
        if (w.size() < 2) throw AppError(QStringLiteral("detail wants a table"));
        const schema::Table& st = stagingTable(w[1]);
        t.detailTable = st.name.toUpper();
        if (w.size() > 2) {
            if (!is(w[2], "order")) throw AppError(QStringLiteral("\"%1\" is not \"order\"").arg(w[2]));
            t.detailOrder = orderList(st, w, 3);
        }
    } else if (is(k, "grid")) {
        if (w.size() != 5 && w.size() != 7) throw AppError(QStringLiteral("grid wants 4 or 6 numbers"));
        t.gridColumns = static_cast<int>(num(w, 1));
        t.gridRows = static_cast<int>(num(w, 2));
        t.cell = QSizeF(num(w, 3), num(w, 4));
        if (w.size() == 7) {
            t.gapX = num(w, 5);
            t.gapY = num(w, 6);
        }
        if (t.gridColumns < 1 || t.gridRows < 1 || t.cell.isEmpty())
            throw AppError(QStringLiteral("a grid needs cells"));
    } else if (is(k, "band")) {
        if (w.size() != 3) throw AppError(QStringLiteral("band wants a name and a height"));
        if (is(w[1], "header")) band = &t.header;
        else if (is(w[1], "detail")) band = &t.detail;
        else if (is(w[1], "footer")) band = &t.footer;
        else throw AppError(QStringLiteral("\"%1\" is not a band").arg(w[1]));
        band->height = num(w, 2);
    } else if (is(k, "text")) {
        TemplateElement e = element(K::Text);
        if (w.size() < 6) throw AppError(QStringLiteral("text wants its text"));
        e.text = w[5];
        elementOptions(e, w, 6);
        band->elements << e;
    } else if (is(k, "field")) {
        TemplateElement e = element(K::Field);
        if (w.size() < 6) throw AppError(QStringLiteral("field wants a column"));
        e.text = w[5].toUpper();
        elementOptions(e, w, 6);
        band->elements << e;
    } else if (is(k, "line") || is(k, "box")) {
        TemplateElement e = element(is(k, "line") ? K::Line : K::Box);
        if (e.kind == K::Line) e.rect = QRectF(QPointF(num(w, 1), num(w, 2)), QPointF(num(w, 3), num(w, 4)));
        elementOptions(e, w, 5);
        band->elements << e;
    } else if (is(k, "barcode")) {
        TemplateElement e = element(K::Barcode);
        if (w.size() < 7) throw AppError(QStringLiteral("barcode wants a column and code128 or code39"));
        e.text = w[5].toUpper();
        const auto kind = BarcodeKindByName(w[6]);
        if (!kind) throw AppError(QStringLiteral("\"%1\" is not code128 or code39").arg(w[6]));
        e.symbology = *kind;
        elementOptions(e, w, 7);
        band->elements << e;
    } else {
        throw AppError(QStringLiteral("\"%1\" is not a statement").arg(k));
    }
}

bool isNumber(const QString& s, double* out) {
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    if (ok && out) *out = v;
    return ok;
}

// Sorts rows (read in staged order) by the columns; stable, so ties keep it.
void sortRows(QList<StagingRow>& rows, const QList<QPair<QString, bool>>& order) {
    struct Key {
        QString column;
        bool descending;
        bool numeric;
    };
    QList<Key> keys;
    for (const auto& [column, desc] : order) {
        bool numeric = true;
        for (const StagingRow& r : rows) {
            const QString v = r.value(column).trimmed();
            if (!v.isEmpty() && !isNumber(v, nullptr)) {
                numeric = false;
                break;
            }
        }
        keys << Key{column, desc, numeric};
    }
    auto compare = [&keys](const StagingRow& a, const StagingRow& b) {
        for (const Key& k : keys) {
            const QString va = a.value(k.column).trimmed(), vb = b.value(k.column).trimmed();
            int c = 0;
            if (va.isEmpty() || vb.isEmpty()) {
                c = va.isEmpty() == vb.isEmpty() ? 0 : (va.isEmpty() ? -1 : 1);
            } else if (k.numeric) {
                double x = 0, y = 0;
                isNumber(va, &x);
                isNumber(vb, &y);
                c = x < y ? -1 : (x > y ? 1 : 0);
            } else {
                c = va.compare(vb, Qt::CaseInsensitive);
            }
            if (c != 0) return k.descending ? c > 0 : c < 0;
        }
        return false;
    };
    std::stable_sort(rows.begin(), rows.end(), compare);
}

// A field's value: its staging column, or the parameter its "$" names.
QString fieldValue(const QString& column, const StagingRow& row,
                   const ReportParameters& parameters) {
    if (!column.startsWith(QLatin1Char('$'))) return row.value(column);
    const auto exact = parameters.constFind(column);
    if (exact != parameters.constEnd()) return exact.value();
    for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) return it.value();
    return QString();
}

}  // namespace

ReportTemplate ParseTemplate(const QString& text, const QString& name) {
    ReportTemplate t;
    t.name = name;
    TemplateBand* band = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        try {
            const QStringList w = words(lines[i]);
            if (!w.isEmpty()) statement(t, band, w);
        } catch (const AppError& e) {
            throw AppError(QStringLiteral("Report template %1, line %2: %3").arg(name).arg(i + 1).arg(e.text()));
        }
    }
    return t;
}

QString TemplatesFolder() { return QDir(gAppFolder).filePath(QStringLiteral("templates")); }

QString TemplatePath(const QString& name) {
    const QString n = name.trimmed();
    // The name comes from the shared parameters: it may only pick a file of
    // the templates folder, never lead outside it.
    if (!IsPlainFileName(n))
        throw AppError(QStringLiteral("Report template name \"%1\" is refused: give a file name of the "
                                      "templates folder")
                           .arg(name));
    for (const QString& folder : {TemplatesFolder(), QStringLiteral(":/templates")}) {
        const QString found = FindInFolder(folder, n);
        if (!found.isEmpty()) return found;
    }
    throw AppError(QStringLiteral("Report template %1 not found")
                       .arg(QDir::toNativeSeparators(QDir(TemplatesFolder()).filePath(n))));
}

ReportTemplate LoadTemplate(const QString& name) { return LoadTemplateFile(TemplatePath(name)); }

ReportTemplate LoadTemplateFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw AppError(QStringLiteral("Cannot read report template %1: %2")
                           .arg(QDir::toNativeSeparators(path), f.errorString()));
    return ParseTemplate(QString::fromUtf8(f.readAll()), QFileInfo(path).fileName());
}

StagingQuery ParseStagingQuery(const QString& sql) {
    static const QRegularExpression re(
        QStringLiteral(R"(^\s*select\s+\*\s+from\s+([A-Za-z_][A-Za-z0-9_]*)(?:\s+order\s+by\s+(.+?))?\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(sql);
    if (!m.hasMatch()) throw AppError(QStringLiteral("A report reads \"Select * from <table> Order by <columns>\", "
                                                     "not \"%1\"")
                                          .arg(sql));
    StagingQuery q;
    try {
        const schema::Table& t = stagingTable(m.captured(1));
        q.table = t.name.toUpper();
        if (!m.captured(2).isEmpty()) q.order = orderList(t, {m.captured(2)}, 0);
    } catch (const AppError& e) {
        throw AppError(QStringLiteral("Report query \"%1\": %2").arg(sql, e.text()));
    }
    return q;
}

QList<StagingRow> ReadStagingRows(const Db& staging, const QString& table, const QList<QPair<QString, bool>>& order) {
    const schema::Table& t = stagingTable(table);  // only a table of the catalogue reaches the SQL
    // The staging file is always SQLite: rowid is the order the rows were staged in.
    QSqlQuery q = staging.exec(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t.name));
    QList<StagingRow> rows;
    while (NextRow(q)) {
        const QSqlRecord rec = q.record();
        StagingRow r;
        for (int i = 0; i < rec.count(); ++i)
            if (!q.value(i).isNull()) r.insert(rec.fieldName(i).toUpper(), q.value(i).toString());
        rows << r;
    }
    sortRows(rows, order);
    return rows;
}

FilledReport FillReport(const ReportTemplate& tpl, const Db& staging, const QString& query,
                        const ReportParameters& parameters) {
    const StagingQuery q = ParseStagingQuery(query);
    FilledReport out;
    out.tpl = tpl;
    out.parameters = parameters;
    if (!tpl.headerTable.isEmpty()) {
        const QList<StagingRow> h =
            ReadStagingRows(staging, tpl.headerTable, q.table == tpl.headerTable ? q.order : QList<QPair<QString, bool>>{});
        if (!h.isEmpty()) out.header = h.first();
    }
    if (!tpl.detailTable.isEmpty())
        out.details = ReadStagingRows(staging, tpl.detailTable, q.table == tpl.detailTable ? q.order : tpl.detailOrder);
    return out;
}

QString ElementText(const TemplateElement& e, const StagingRow& row,
                    const ReportParameters& parameters) {
    switch (e.kind) {
    case TemplateElement::Kind::Text:
        return e.text;
    case TemplateElement::Kind::Field: {
        const QString v = fieldValue(e.text, row, parameters);
        if (v.trimmed().isEmpty()) return QString();
        return e.prefix + (e.format.isEmpty() ? v : FormatNumber(LeadingNumber(v), e.format));
    }
    case TemplateElement::Kind::Barcode:
        return fieldValue(e.text, row, parameters).trimmed();
    default:
        return QString();
    }
}

QList<LaidOutPage> LayoutReport(const FilledReport& report) {
    const ReportTemplate& t = report.tpl;
    const QSizeF page = t.page();
    const double left = t.margins.left(), top = t.margins.top();
    const double bottom = page.height() - t.margins.bottom();
    QList<LaidOutPage> pages;
    double y = 0;

    auto place = [&](const TemplateBand& band, const StagingRow& row, QPointF at) {
        for (const TemplateElement& e : band.elements) {
            PlacedElement p{e, e.rect.translated(at), ElementText(e, row, report.parameters)};
            pages.last().items << p;
        }
    };
    auto newPage = [&] {
        pages << LaidOutPage{};
        y = top;
        place(t.header, report.header, {left, y});
        y += t.header.height;
    };
    newPage();

    if (t.gridColumns > 0) {
        const int perPage = t.gridColumns * t.gridRows;
        const double gridTop = y;
        double used = y;
        for (int i = 0; i < report.details.size(); ++i) {
            const int slot = i % perPage;
            if (i > 0 && slot == 0) newPage();
            const int c = slot % t.gridColumns, r = slot / t.gridColumns;
            const QPointF at(left + c * (t.cell.width() + t.gapX), gridTop + r * (t.cell.height() + t.gapY));
            place(t.detail, report.details[i], at);
            used = at.y() + t.cell.height();
        }
        y = std::max(y, used);
    } else if (t.detail.height > 0) {
        // A row with nothing to print: no text, no line or box, no bars.
        auto blank = [&](const StagingRow& row) {
            for (const TemplateElement& e : t.detail.elements)
                if (e.kind == TemplateElement::Kind::Line || e.kind == TemplateElement::Kind::Box ||
                    !ElementText(e, row, report.parameters).isEmpty())
                    return false;
            return true;
        };
        for (const StagingRow& row : report.details) {
            if (y + t.detail.height > bottom + 1e-9 && y > top + t.header.height + 1e-9) {
                if (blank(row)) continue;
                newPage();
            }
            place(t.detail, row, {left, y});
            y += t.detail.height;
        }
    }
    if (!t.footer.elements.isEmpty()) {
        if (y + t.footer.height > bottom + 1e-9) newPage();
        place(t.footer, report.header, {left, y});
    }
    return pages;
}

QString PageText(const LaidOutPage& page) {
    QStringList out;
    for (const PlacedElement& p : page.items)
        if (!p.text.isEmpty()) out << p.text;
    return out.join(QLatin1Char('\n'));
}

PreparedReport PrepareReport(const ReportTemplate& tpl, const Db& staging, const QString& query,
                             const ReportParameters& parameters) {
    PreparedReport r;
    r.filled = FillReport(tpl, staging, query, parameters);
    r.pages = LayoutReport(r.filled);
    return r;
}
