#include <QCoreApplication>
#include <QFileInfo>

#include "db/typed_sqlite_process.h"

QString TypedReaderProgram() {
    const QString name = QStringLiteral("retail_typed_reader");
    QStringList places;
    if (QCoreApplication::instance())
        places << QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
#ifdef RETAIL_TYPED_READER_BUILT
    // Only this file knows where the build put it, so the others compile
    // alike wherever the tree is.
    places << QStringLiteral(RETAIL_TYPED_READER_BUILT);
#endif
    for (const QString& p : places) {
        const QFileInfo f(p);
        if (f.isFile() && f.isExecutable()) return p;
    }
    throw AppError(QStringLiteral("Typed SQL cannot run: its reader program %1 is missing.")
                       .arg(places.value(0, name)));
}
