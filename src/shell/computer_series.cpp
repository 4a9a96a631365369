#include "shell/computer_series.h"

#include <QSqlQuery>

#include "common/nulls.h"

QList<ComputerSeries> LoadComputerSeries(const Db& main) {
    QList<ComputerSeries> out;
    QSqlQuery q =
        main.exec(QStringLiteral("SELECT ComputerName, Sr FROM ComputerSr ORDER BY ComputerName"));
    while (NextRow(q)) out.append({NullText(q.value(0)), NullText(q.value(1))});
    return out;
}

std::optional<ComputerSeriesRefusal> SaveComputerSeries(const Db& main, const QString& computer,
                                                        const QString& series) {
    const QString name = computer.trimmed();
    const QString sr = series.trimmed().toUpper();
    if (name.isEmpty())
        return ComputerSeriesRefusal{QStringLiteral("Invalid Entry !!"),
                                     QStringLiteral("txtComputerName")};
    if (sr.isEmpty())
        return ComputerSeriesRefusal{QStringLiteral("Invalid SR !!"), QStringLiteral("txtSr")};

    // Two workstations adding the same name at once still leave one row.
    UnitOfWork uow(main);
    uow.lockSeries(QStringLiteral("ComputerSr"));
    const int changed = main.execCount(
        QStringLiteral("UPDATE ComputerSr SET Sr = ? WHERE ComputerName = ?"), {sr, name});
    if (changed == 0)
        main.exec(QStringLiteral("INSERT INTO ComputerSr (ComputerName, Sr) VALUES (?, ?)"),
                  {name, sr});
    uow.commit();
    return std::nullopt;
}

void DeleteComputerSeries(const Db& main, const QString& computer) {
    main.exec(QStringLiteral("DELETE FROM ComputerSr WHERE ComputerName = ?"),
              {computer.trimmed()});
}

QString ComputerSeriesOf(const Db& main, const QString& computer) {
    return NullText(main.scalar(
        QStringLiteral("SELECT Sr FROM ComputerSr WHERE ComputerName = ? ORDER BY id LIMIT 1"),
        {computer.trimmed()}));
}
