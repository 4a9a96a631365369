#pragma once
// Fills the tax figures a saved document line or header lacks, before the GST
// reports read them. A line whose save stored its GST split (any of IGSTAMT,
// CGSTAMT, SGSTAMT) and a header whose save stored its included tax
// (IDISCAMT) are never written: a report leaves every saved document as its
// save left it.
//
// A line without the split (imported, or saved before the split was kept)
// gets what its kind's save stores, worked out by the save's own routine from
// the line's amounts, its document's bill discount and its tax code, each
// figure to the paisa as the save settles it: TaxValue and the IGST, CGST and
// SGST rates and amounts (IGST for a party outside the state, else CGST and
// SGST halves); TaxAmt, their sum, where the kind's save keeps one (a sale
// bill's sale lines, sale and purchase returns); NetSRate and NetSAmt where the line has no net
// rate and the kind's save keeps one (not purchase returns, whose net goes to NetPRate). Where the
// kind's save leaves a line's tax columns as they are (a credit note's or a purchase's code without
// a Tax row, a purchase's code taxed on MRP), so does the recompute; so it does with a debit note's
// line of a code without a Tax row. A header without its included tax gets the save's figure from
// its lines (purchase returns keep none).
//
// The lines and headers lacking figures are found through partial indexes,
// so with nothing to fill a member costs one short read. A workstation's
// unsaved lines under a saved number are not that document's and are left
// alone.
#include <functional>

#include "db/database.h"

// Sale bills (lines "S", and "L" for the goods a bill takes back).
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
