// Two workstations on one credit or debit note: a save, allocation or delete
// of a note changed since it was loaded (listed) is refused and writes
// nothing; the stored note loads again, or the boxes are saved as a new note.
#include <gtest/gtest.h>

#include "note_fixture.h"

using namespace acc;

namespace {

struct NoteGuardCase {
    const char* name;
    const NoteKind* kind;
    const char* party;  // one the note's frame sets against its bill
    const char* bill;
};

const NoteGuardCase kNoteGuardCases[] = {
    {"credit_note", &kCreditNote, "CUS1", "S1"},
    {"debit_note", &kDebitNote, "SUP1", "P1"},
};

void PrintTo(const NoteGuardCase& c, std::ostream* os) { *os << c.name; }

struct NoteGuard : NoteFixture, ::testing::WithParamInterface<NoteGuardCase> {
    Db other;  // the second workstation's connection to the company

    void SetUp() override {
        NoteFixture::SetUp();
        exec(
            "INSERT INTO Pur (Billno, SR, Vdate, Acno, Bamt, Pamt_Type) VALUES ('P1', 'P', "
            "'2024-04-02', 'SUP1', 700, 'Credit')");
        exec(
            "INSERT INTO Sale (Billno, SR, Vdate, Acno, Acname, Bamt, CREDTAMT) VALUES ('S1', "
            "'A', '2024-04-03', 'CUS1', 'CUSTOMER B', 1180, 1180)");
        other = OpenDatabase(inst.settings(), gCompanyConn.recordedName(),
                             QStringLiteral("note_guard_other"));
    }

    const NoteKind& kind() const { return *GetParam().kind; }
    // The hold of a note as the list read on db shows it.
    DocumentHold listed(const Db& db, const QString& noteNo) const {
        DocumentHold h = NoteHold(kind());
        h.loaded = NoteStampOf(ReadNoteStamps(db, kind()), kind(), noteNo);
        return h;
    }
    // A stored note of 100 to the party, saved by this workstation.
    QString storedNote() const {
        DocumentHold fresh = NoteHold(kind());
        NoteEntry e = note(kind(), GetParam().party, 100, "first");
        e.hold = &fresh;
        const auto r = SaveNewNote(gCompanyConn, kind(), e);
        EXPECT_TRUE(fresh.loaded.has_value());
        return outcome(r);
    }
    // The boxes of a note held for update, its amount changed.
    NoteEntry changed(const QString& noteNo, double amount, DocumentHold& hold) const {
        NoteEntry e = note(kind(), GetParam().party, amount, "changed");
        e.noteNo = noteNo;
        e.hold = &hold;
        return e;
    }
    static QStringList everything() {
        return TableRows(gCompanyConn, {"LedTbl", "LBill", "Paym", "Recv", "DOCSTAMP"});
    }
    double storedAmount(const Db& db, const QString& noteNo) const {
        for (const NoteListItem& n : ReadNotes(db, kind()))
            if (n.noteNo == noteNo) return n.amount;
        return 0;
    }
};

// Session 2 listed the note before session 1 updated it: its update,
// allocation and delete are refused with nothing written. Loaded again it
// shows session 1's amount and updates from there; kept as new, its boxes
// become a note of the next number, found by its save token.
TEST_P(NoteGuard, AWriteIntoANoteChangedSinceItsLoadIsRefused) {
    const QString no = storedNote();
    DocumentHold one = listed(gCompanyConn, no);
    DocumentHold two = listed(other, no);
    ASSERT_TRUE(
        std::holds_alternative<SavedNote>(UpdateNote(gCompanyConn, kind(), changed(no, 200, one))));

    const QStringList before = everything();
    EXPECT_THROW(UpdateNote(other, kind(), changed(no, 300, two)), DocumentChangedElsewhere);
    EXPECT_THROW(
        AddNoteAllocation(other, kind(), no, QString::fromLatin1(GetParam().bill), 50, &two),
        DocumentChangedElsewhere);
    EXPECT_THROW(DeleteNote(other, kind(), no, &two), DocumentChangedElsewhere);
    EXPECT_EQ(everything(), before);

    // Kept as new: the next number, nothing held, a token to find it by.
    NoteEntry asNew = changed(no, 300, two);
    two.loaded.reset();
    asNew.noteNo = NextNoteNumber(other, kind());
    asNew.proposedNo = asNew.noteNo;
    PendingSave pending;
    two.token = pending.begin();
    const auto kept = SaveNewNote(other, kind(), asNew);
    ASSERT_TRUE(std::holds_alternative<SavedNote>(kept));
    const QString keptNo = std::get<SavedNote>(kept).noteNo;
    EXPECT_NE(keptNo, no);
    EXPECT_EQ(storedAmount(gCompanyConn, keptNo), 300);
    const auto found = pending.resolve(gCompanyConn);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->kind, NoteHold(kind()).kind.kind);
    EXPECT_EQ(found->number, keptNo);
    // The kept note is held: its allocation goes through.
    EXPECT_TRUE(std::holds_alternative<double>(
        AddNoteAllocation(other, kind(), keptNo, QString::fromLatin1(GetParam().bill), 50, &two)));

    // Load the stored one: session 1's amount, and it updates from there.
    EXPECT_EQ(storedAmount(other, no), 200);
    DocumentHold reloaded = listed(other, no);
    EXPECT_TRUE(
        std::holds_alternative<SavedNote>(UpdateNote(other, kind(), changed(no, 250, reloaded))));
    EXPECT_THROW(UpdateNote(gCompanyConn, kind(), changed(no, 260, one)), DocumentChangedElsewhere);
    EXPECT_EQ(storedAmount(gCompanyConn, no), 250);
}

// Delete against edit, both ways.
TEST_P(NoteGuard, DeleteAndEditEachRefuseTheOther) {
    const QString gone = storedNote();
    DocumentHold one = listed(gCompanyConn, gone);
    DocumentHold two = listed(other, gone);
    EXPECT_FALSE(DeleteNote(gCompanyConn, kind(), gone, &one).has_value());
    const QStringList afterDelete = everything();
    EXPECT_THROW(UpdateNote(other, kind(), changed(gone, 300, two)), DocumentChangedElsewhere);
    EXPECT_EQ(everything(), afterDelete);
    EXPECT_EQ(count("SELECT COUNT(*) FROM LedTbl WHERE Billno = ?", {gone}), 0);

    const QString kept = storedNote();
    one = listed(gCompanyConn, kept);
    two = listed(other, kept);
    ASSERT_TRUE(std::holds_alternative<SavedNote>(
        UpdateNote(gCompanyConn, kind(), changed(kept, 200, one))));
    const QStringList afterEdit = everything();
    EXPECT_THROW(DeleteNote(other, kind(), kept, &two), DocumentChangedElsewhere);
    EXPECT_EQ(everything(), afterEdit);
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoteGuard, ::testing::ValuesIn(kNoteGuardCases),
                         [](const auto& i) { return std::string(i.param.name); });

}  // namespace
