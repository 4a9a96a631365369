#pragma once
// Rebuilds the net and tax columns of every saved line of one document kind
// from the line's amounts, its document's bill discount and its tax code,
// before the GST reports read them: NetSRate, NetSAmt, TaxValue and TaxAmt of
// the Sld lines, and the tax contained in inclusive prices (IDISCAMT) of each
// header. One statement over all lines, one over all headers; rows whose
// values already stand are not written again. A workstation's unsaved lines
// under a saved number are not that document's: they are left as they are
// and count in no header.
//
// A line whose save stored its GST keeps its taxable value and split, and
// its TaxAmt becomes their sum: the reports then agree with the bills, the
// ledger and the returns. A line without stored GST gets its figures from
// the rule: the tax taken on its taxable value, after the line and the bill
// discount (and a purchase line's lot discount), split by its party's state;
// the included tax of the header is taken on the same amount, so a
// discounted bill's figures keep adding up. A line whose tax code has no
// Tax row is taxable at its discounted amount with no tax; one of a code
// taxed on MRP stays as saved, with no tax.
#include <functional>

#include "db/database.h"

// Sale bills (lines "S").
void RecalcSaleTax(const Db& db, UnitOfWork& uow);
void RecalcSaleTax(const Db& db);
// Sale returns (lines "L").
void RecalcSaleReturnTax(const Db& db, UnitOfWork& uow);
void RecalcSaleReturnTax(const Db& db);
// Purchase bills (lines "P").
void RecalcPurchaseTax(const Db& db, UnitOfWork& uow);
void RecalcPurchaseTax(const Db& db);
// Purchase returns (lines "R"); their headers are not written.
void RecalcPurReturnTax(const Db& db, UnitOfWork& uow);
void RecalcPurReturnTax(const Db& db);

// The four above, purchases, purchase returns, sales, sale returns, as one
// action (retried on a deadlock, as every action is); step(n) is told after the n-th.
void RecalcAllTax(const Db& db, const std::function<void(int done)>& step = {});

// 1 when the party (a Head row under that alias, or none) is outside the
// state: CType neither empty nor "Local", letter case aside; else 0. The
// split of a line's GST and the GST returns read it.
QString PartyOutsideStateSql(const QString& party);
