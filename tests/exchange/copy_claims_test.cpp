// Rows a copy writes into a company claim the documents and masters they
// belong to: a screen there that holds one is refused at its save.
#include <gtest/gtest.h>

#include "common/document_guard.h"
#include "copy_fixture.h"
#include "exchange/chunked_copy.h"

namespace {

using CopyClaims = CopyFixture;

// Claims the document with a stamp read before the copy and expects the refusal a screen would get
// at its save. The caller must read loaded before copying, as a later stamp would already be the
// current one.
void expectRefused(const Db& db, const GuardedKind& k, const QString& sr, const QString& no,
                   int loaded) {
    EXPECT_THROW(RunAction(db, [&](UnitOfWork&) { ClaimDocument(db, k, sr, no, loaded); }),
                 DocumentChangedElsewhere)
        << k.kind.toStdString() << " " << no.toStdString();
}

// The server line carries the SR, number and date of a bill stored locally. Adding it changes that
// bill, although the copy writes only to Sld.
TEST_F(CopyClaims, LinesThatJoinAStoredBillClaimIt) {
    const QDate day(2024, 4, 10);
    CopyAddSale(local, "S", "B7", day);
    CopyAddLine(local, "B7", day, "I1");
    local.execCount(QStringLiteral("UPDATE Sld SET Rec_Type = 'S'"));
    const int loaded = ReadDocumentStamp(local, guarded::saleBill(), "S", "B7");
    CopyAddLine(server, "B7", day, "I2");
    server.execCount(QStringLiteral("UPDATE Sld SET Rec_Type = 'S'"));

    ChunkedCopyPlan p;
    p.table = QStringLiteral("Sld");
    p.columns = {QStringLiteral("SR"),    QStringLiteral("Billno"), QStringLiteral("Vdate"),
                 QStringLiteral("ICode"), QStringLiteral("Qnty"),   QStringLiteral("Rec_Type")};
    RunAction(local, [&](UnitOfWork&) { EXPECT_EQ(CopyChunked(server, local, p).inserted, 1); });
    expectRefused(local, guarded::saleBill(), "S", "B7", loaded);
}

// Changing IName alone must count as a change to the item. The stamp is read while the name is
// still OLD NAME, with an empty SR.
TEST_F(CopyClaims, AnItemRefreshedByItsCodeIsClaimed) {
    // Comparing addresses gives each side its own name under one code, so the copy finds I1 and
    // has something to update.
    for (const Db* db : {&server, &local})
        db->execCount(QStringLiteral("INSERT INTO Product (ICode, IName) VALUES ('I1', ?)"),
                      {db == &server ? QStringLiteral("NEW NAME") : QStringLiteral("OLD NAME")});
    const int loaded = ReadDocumentStamp(local, guarded::item(), QString(), "I1");

    ChunkedCopyPlan p;
    p.table = QStringLiteral("Product");
    p.match = ChunkedCopyPlan::Match::ByKey;
    p.columns = {QStringLiteral("ICode"), QStringLiteral("IName")};
    p.updateColumns = {QStringLiteral("IName")};
    p.matchColumns = {QStringLiteral("ICode")};
    RunAction(local, [&](UnitOfWork&) { EXPECT_EQ(CopyChunked(server, local, p).updated, 1); });
    expectRefused(local, guarded::item(), QString(), "I1", loaded);
}

}  // namespace
