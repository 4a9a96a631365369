#include "masters/item_captions.h"

#include <QSqlQuery>

#include "common/nulls.h"
#include "common/parameters.h"

void SaveLabelCaption(const Db& mainDb, UnitOfWork& uow, const QString& page, const QString& label,
                      const QString& caption) {
    uow.lock({locks::lookupKey(QStringLiteral("CAPMASTER"), page + QLatin1Char('.') + label)});
    const int changed = mainDb.execCount(
        QStringLiteral("UPDATE CAPMASTER SET LABELCAP = ? WHERE PAGENAME = ? AND LABELNAME = ?"),
        {caption, page, label});
    if (changed == 0)
        mainDb.exec(QStringLiteral(
                        "INSERT INTO CAPMASTER (PAGENAME, LABELNAME, LABELCAP) VALUES (?, ?, ?)"),
                    {page, label, caption});
}

void SaveLabelCaption(const Db& mainDb, const QString& page, const QString& label,
                      const QString& caption) {
    RunAction(mainDb,
              [&](UnitOfWork& uow) { SaveLabelCaption(mainDb, uow, page, label, caption); });
}

QList<QPair<QString, QString>> LabelCaptions(const Db& mainDb, const QString& page) {
    QList<QPair<QString, QString>> out;
    QSqlQuery q = mainDb.exec(
        QStringLiteral("SELECT LABELNAME, LABELCAP FROM CAPMASTER WHERE PAGENAME = ? ORDER BY id"),
        {page});
    while (NextRow(q)) out.append({NullText(q.value(0)), NullText(q.value(1))});
    return out;
}

QStringList RateCaptions(const Db& mainDb, const QString& instDir) {
    const Parameters p = LoadParameters(mainDb, instDir);
    if (!p.rowFound) return {};
    QStringList out;
    for (int i = 1; i <= 5; ++i) out << p.RateName(i);
    return out;
}
