#pragma once
// Every series lock of the program, by name, and the one order in which an
// action takes them: document series, look-up keys, lot number, voucher
// number, ledger serial, master codes. Taking them in that order at the start
// of an action means two workstations never wait on each other in a circle.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

struct LockKey {
    enum Rank { DocumentSeries = 0, LookupKey = 1, LotNumber = 2, VoucherNumber = 3, LedgerSerial = 4, MasterCode = 5, Other = 6 };
    Rank rank;
    QString key;
};

namespace locks {

// A document numbering series: the document table and its series (prefix).
inline LockKey documentSeries(const QString& table, const QString& series = QString()) {
    return {LockKey::DocumentSeries, QStringLiteral("doc:%1.%2").arg(table.toUpper(), series.trimmed().toUpper())};
}
// A "look up, then insert" key, e.g. a customer's mobile or a voucher code.
inline LockKey lookupKey(const QString& kind, const QString& value) {
    return {LockKey::LookupKey, QStringLiteral("key:%1=%2").arg(kind.toUpper(), value.trimmed().toUpper())};
}
// A customer's mobile by one of a few fixed keys, not a key of its own: a new
// key's row costs a save four more round trips on a server, and a new customer
// comes with many a bill. Two mobiles of one key wait on each other for the
// length of a save, which the bills of one series do anyway.
inline constexpr int kCustomerMobileKeys = 16;
inline LockKey customerMobile(const QString& mobile) {
    // The same key on every workstation: a checksum, not the seeded qHash.
    const quint16 sum = qChecksum(QByteArrayView(mobile.trimmed().toUpper().toUtf8()));
    return lookupKey(QStringLiteral("CUSTOMER.MOBILE"),
                     QStringLiteral("#%1").arg(sum % kCustomerMobileKeys));
}
inline LockKey lotNumber() { return {LockKey::LotNumber, QStringLiteral("Batch.LotNo")}; }
inline LockKey voucherNumber() { return {LockKey::VoucherNumber, QStringLiteral("LedTbl.VNo")}; }
// The running serial of ledger rows of one voucher type.
inline LockKey ledgerSerial(const QString& type) {
    return {LockKey::LedgerSerial, QStringLiteral("serial:%1").arg(type.trimmed().toUpper())};
}
// "Largest + 1" master codes of one table and column.
inline LockKey masterCode(const QString& table, const QString& column) {
    return {LockKey::MasterCode, QStringLiteral("code:%1.%2").arg(table, column)};
}
// Series of the main database and other single-purpose keys.
inline LockKey other(const QString& key) { return {LockKey::Other, key}; }

}  // namespace locks
