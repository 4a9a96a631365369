#pragma once
// What the program and the typed reader say to each other.
//
// The request, on the reader's standard input (closed after it): the file,
// the statement and its values as QDataStream writes them, so that the reader
// binds exactly what the program's own statements would (BindSqliteValue).
// The reply, on its standard output, in parts each opened by a byte: the
// column names, a row (its values, each a tag and what the tag needs), the
// end, or a failure (SQLite's extended code and text). Numbers go in the
// machine's own order: both ends are one build on one machine.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace typed_wire {

enum Part : quint8 { kColumns = 'C', kRow = 'R', kEnd = 'E', kFailure = 'F' };
enum Tag : quint8 { kNull = 0, kInteger = 1, kReal = 2, kText = 3, kBlob = 4 };

struct Request {
    QString file;
    QString statement;
    QVariantList params;
    qint64 parent = 0;  // the program's process id
};
QByteArray EncodeRequest(const Request& r);
bool DecodeRequest(const QByteArray& bytes, Request& r);

// The reply, written by the reader. A value as SqliteColumnValue gives it:
// Null (a null text), an integer, a figure, a text or bytes.
void AppendColumns(QByteArray& out, const QStringList& names);
void AppendValue(QByteArray& out, const QVariant& v);
void AppendFailure(QByteArray& out, int code, const QString& text);

// The reply, read by the program from a source of bytes.
class Source {
public:
    virtual ~Source() = default;
    // The next n bytes, valid until the next call; throws when they cannot
    // be had (the reply broke off, or says it is longer than a reply can be).
    virtual const char* take(qint64 n) = 0;
    // Throws for a reply that makes no sense.
    [[noreturn]] virtual void broken() = 0;
};
quint8 ReadPart(Source& in);
QStringList ReadColumns(Source& in);
// Each value as SqliteColumnValue gives it.
QVariant ReadValue(Source& in);
void ReadFailure(Source& in, int* code, QString* text);

}  // namespace typed_wire
