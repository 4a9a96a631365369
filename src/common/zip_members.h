#pragma once
// Members of a zip archive (an .xlsx workbook) unpacked through zlib. QuaZip
// is not used: its bundled minizip exports the same symbols as the minizip
// libxlsxwriter links, and loading both breaks every workbook export.
#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

class ZipMembers {
public:
    // Reads the archive's directory; an AppError when it is not a zip.
    explicit ZipMembers(const QString& path);
    // By name, without letter case.
    bool has(const QString& name) const;
    // Every member's name, in the archive's order.
    QStringList names() const { return order_; }
    // The member unpacked; an AppError naming it when it is damaged, packed in
    // a way not read here, or larger than maxBytes unpacked (by its directory
    // entry or by what it really inflates to).
    QByteArray read(const QString& name, qint64 maxBytes) const;

    // A member unpacked piece by piece, so that no more than a piece of it is
    // held at once; its faults are the AppErrors read() raises, each told when
    // the piece that shows it is asked for (a wrong size or checksum at the end).
    class Reader {
    public:
        Reader(const ZipMembers& zip, const QString& name, qint64 maxBytes);
        ~Reader();
        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;
        // The next piece, of at most 64 KiB; empty once the member was read
        // whole and found sound. After a fault, the same fault again.
        QByteArray next();
        // Reads what is left, keeping none of it, to find its faults.
        void skipRest();

    private:
        struct State;
        qsizetype pull(char* to, qsizetype room);
        std::unique_ptr<State> s_;
    };

private:
    struct Entry {
        QString name;
        quint16 flags = 0, method = 0;
        quint32 crc = 0;
        quint64 packed = 0, unpacked = 0, offset = 0;
    };
    mutable QFile file_;
    QHash<QString, Entry> entries_;  // by lower-case name
    QStringList order_;
};
