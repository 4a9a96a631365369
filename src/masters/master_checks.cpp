#include "masters/master_checks.h"

#include <QSqlQuery>

#include "common/entry_values.h"
#include "schema/catalogue.h"

namespace {
constexpr int kUsersNamed = 3;
}  // namespace

QList<QStringList> CellsOf(const QList<ListRow>& rows) {
    QList<QStringList> out;
    out.reserve(rows.size());
    for (const ListRow& r : rows) out << r.cells;
    return out;
}

QString KeyText(const QString& typed) { return CleanTypedText(typed).trimmed(); }

int ColumnWidth(std::initializer_list<ColumnRef> columns) {
    int narrowest = 0;
    for (const ColumnRef& ref : columns) {
        const schema::Table* t =
            schema::findTable(schema::Store::Company, QString::fromLatin1(ref.table));
        if (!t) continue;
        for (const schema::Column& c : t->columns) {
            if (c.name.compare(QLatin1String(ref.column), Qt::CaseInsensitive) != 0) continue;
            if (c.type == schema::ColType::Text && c.length > 0 &&
                (narrowest == 0 || c.length < narrowest))
                narrowest = c.length;
        }
    }
    return narrowest;
}

std::optional<QString> TooLong(const QString& caption, const QString& text,
                               std::initializer_list<ColumnRef> columns) {
    const int width = ColumnWidth(columns);
    if (width == 0 || text.size() <= width) return std::nullopt;
    return QStringLiteral("%1 is too long: at most %2 characters.").arg(caption).arg(width);
}

QString HeldBy(const QString& what, const QString& code, const QString& name,
               const QString& field) {
    QString row = code;
    if (!name.isEmpty() && name.compare(code, Qt::CaseSensitive) != 0)
        row += (row.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("(%1)").arg(name);
    return QStringLiteral("%1 %2 already has this %3.").arg(what, row, field);
}

std::optional<Held> HeldInTable(const Db& db, const MasterTable& t, const QString& code,
                                const QString& name, qint64 self) {
    const auto find = [&](const char* column, const QString& value) -> std::optional<QStringList> {
        if (value.isEmpty()) return std::nullopt;
        QSqlQuery q = db.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? AND id <> ? "
                                             "ORDER BY id LIMIT 1")
                                  .arg(QLatin1String(t.code), QLatin1String(t.name),
                                       QLatin1String(t.table), QLatin1String(column)),
                              {value, self});
        if (!NextRow(q)) return std::nullopt;
        return QStringList{q.value(0).toString(), q.value(1).toString()};
    };
    const QString what = QString::fromUtf8(t.what);
    if (const auto row = find(t.code, code))
        return Held{HeldBy(what, row->at(0), row->at(1), QStringLiteral("code")), true};
    if (const auto row = find(t.name, name))
        return Held{HeldBy(what, row->at(0), row->at(1), QStringLiteral("name")), false};
    return std::nullopt;
}

static bool sameElsewhere(const Db& db, const MasterTable& t, const char* column, qint64 id) {
    return db
        .scalar(QStringLiteral("SELECT 1 FROM %1 o WHERE o.id <> ? AND o.%2 = "
                               "(SELECT s.%2 FROM %1 s WHERE s.id = ?) LIMIT 1")
                    .arg(QLatin1String(t.table), QLatin1String(column)),
                {id, id})
        .isValid();
}

bool NameHeldElsewhere(const Db& db, const MasterTable& t, qint64 id) {
    return sameElsewhere(db, t, t.name, id);
}

bool CodeHeldElsewhere(const Db& db, const MasterTable& t, qint64 id) {
    return sameElsewhere(db, t, t.code, id);
}

QString CodeTakenMeanwhile(const QString& code) {
    return QStringLiteral(
               "The code %1 was saved by another entry meanwhile; "
               "type another code and save again.")
        .arg(code);
}

QString TakenAfterAll(const Db& db, const MasterTable& t, const QString& code,
                      const QString& name) {
    if (const auto held = HeldInTable(db, t, code, name, 0)) return held->message;
    return CodeTakenMeanwhile(code);
}

void AddUsers(Users& users, const Db& db, const QString& labelSql, const QString& countSql,
              const QVariantList& params) {
    const int n = db.scalar(countSql, params).toInt();
    if (n <= 0) return;
    if (users.first.size() < kUsersNamed) {
        QSqlQuery q = db.exec(labelSql, params);
        while (users.first.size() < kUsersNamed && NextRow(q))
            users.first << q.value(0).toString().trimmed();
    }
    users.total += n;
}

void AddItemUsers(Users& users, const Db& db, const QString& where, const QVariantList& params) {
    AddUsers(users, db,
             QStringLiteral("SELECT ICode || ' ' || COALESCE(IName, '') FROM Product WHERE %1 "
                            "ORDER BY ICode LIMIT %2")
                 .arg(where)
                 .arg(kUsersNamed),
             QStringLiteral("SELECT COUNT(*) FROM Product WHERE %1").arg(where), params);
}

QString UsersText(const Users& users) {
    QString text = users.first.join(QStringLiteral(", "));
    const int more = users.total - int(users.first.size());
    if (more > 0) text += QStringLiteral(" and %1 more").arg(more);
    return text;
}

QString InUseRefusal(const QString& subject, const Users& users) {
    return QStringLiteral("%1 is used by %2; it cannot be deleted.").arg(subject, UsersText(users));
}
