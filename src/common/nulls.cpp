#include "common/nulls.h"

#include <QDate>
#include <QDateTime>

QString NullText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return QString();
    switch (v.typeId()) {
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        case QMetaType::Double:
            // Whole amounts read as "5", not "5.0", on both engines.
            return QString::number(v.toDouble(), 'g', 15);
        default:
            return v.toString();
    }
}

double NullVal(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return 0.0;
    bool ok = false;
    double d = (v.typeId() == QMetaType::QString) ? v.toString().trimmed().toDouble(&ok)
                                                  : v.toDouble(&ok);
    return ok ? d : 0.0;
}
