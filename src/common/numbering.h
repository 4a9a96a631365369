#pragma once
// Numbers of the ledger and the stock: voucher numbers, lot numbers, the
// shop's price code, and the voucher rows taken on a sale bill.
//
// A number is taken inside the transaction that writes the document that
// carries it: the caller holds the UnitOfWork, the helper locks the series in
// it, so two workstations saving at once never share a number.
#include <QString>

#include "db/database.h"

struct Parameters;

// Series keys for UnitOfWork::lockSeries.
inline const QString kVoucherSeries = locks::voucherNumber().key;
inline const QString kLotSeries = locks::lotNumber().key;

// Next ledger voucher number: "V" and seven digits, one above the highest
// (by text) of LedTbl; "V0000001" for an empty ledger. An AppError when the
// seven digits are used up.
QString NewVno(const Db& companyDb, UnitOfWork& uow);
// The same number read without a lock, as a screen shows it before the save
// takes it with NewVno.
QString ProposedVno(const Db& companyDb);
// The number after `top`, LedTbl's MAX(VNO) as read (Null: none yet).
QString VnoAfter(const QVariant& top);

// Next free eight-digit lot number beginning with "9", one above the highest
// such lot of Batch; "90000001" when there is none. Lots of other shapes are
// left alone. Nothing is written. An AppError when the series is used up.
QString NewLotNo(const Db& companyDb, UnitOfWork& uow);

// The rate taken to a whole number (halves to even) with each digit replaced
// by the text the parameters give it (A0..A9; A9 gives only its first
// character); an empty digit text gives nothing.
QString PriceCode(const Parameters& p, double rate);
// The same with the installation's parameters read from the main database.
QString PriceCode(const Db& mainDb, const QString& instDir, double rate);

// Replaces the bill's VOUCHERS rows by one row, inside the caller's unit of
// work (the bill's save). The amount text is read as a number. Rows other
// workstations keep unsaved under the same number are theirs and stay.
void WriteVoucher(const Db& companyDb, UnitOfWork& uow, const QString& voucherName,
                  const QString& voucherType, const QString& dateText, const QString& voucherNo,
                  const QString& billNo, const QString& amountText, const QString& trId,
                  const QString& computer = QString());
// Deletes one VOUCHERS row by its id; an unknown id changes nothing.
void DeleteVoucherById(const Db& companyDb, qint64 id);
