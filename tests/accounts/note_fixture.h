/*
 * Fills in a note for the tests and saves it through acc::SaveNewNote, giving back the stored
 * number or the refusal's text. A note takes its number from NextNoteNumber when it is built, not
 * when it is saved, so build each one after the previous save.
 */
#pragma once
// The voucher company as "ANAND STORES" with its bank, rent and discount
// accounts, for the credit and debit notes.
#include "accounts/account_notes.h"
#include "accounts/note_allocation.h"
#include "common/text_format.h"
#include "schema/staging_file.h"
#include "table_rows.h"
#include "voucher_fixture.h"

struct NoteFixture : VoucherFixture {
    void SetUp() override {
        VoucherFixture::SetUp();
        addBanksAndExpenses();
        // The company's name is kept in this global as well as in MComp; change both together.
        gCompanyName = QStringLiteral("ANAND STORES");
        gMainConn.exec(QStringLiteral("UPDATE MComp SET Company = 'ANAND STORES'"));
    }
    void TearDown() override { gTempConn.close(); }

    // A new note as the screen holds it, under the proposal, by DISC.
    static acc::NoteEntry note(const acc::NoteKind& k, const char* party, double amount,
                               const char* narration = "", const char* remark = "") {
        acc::NoteEntry e;
        e.noteNo = acc::NextNoteNumber(gCompanyConn, k);
        e.proposedNo = e.noteNo;
        e.vdate = QDate(2024, 4, 20);
        e.partyCode = QString::fromUtf8(party);
        // An unknown party code leaves the name empty instead of failing here.
        e.partyName = acc::AccountNameOf(gCompanyConn, e.partyCode).value_or(QString());
        e.amount = amount;
        e.narration = QString::fromUtf8(narration);
        e.remark = QString::fromUtf8(remark);
        e.creditByCode = QStringLiteral("DISC");
        e.creditByName = QStringLiteral("DISCOUNT ALLOWED");
        return e;
    }
    static QString outcome(const std::variant<acc::SavedNote, acc::VoucherRefusal>& r) {
        // Number and refusal text share one return type, so a test must compare the value to know
        // which it got.
        if (const auto* no = std::get_if<acc::VoucherRefusal>(&r)) return no->text;
        return std::get<acc::SavedNote>(r).noteNo;
    }
    static QString save(const acc::NoteKind& k, const acc::NoteEntry& e) {
        return outcome(acc::SaveNewNote(gCompanyConn, k, e));
    }
};
