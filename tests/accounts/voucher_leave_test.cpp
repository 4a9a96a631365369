// Leaving a voucher screen, by keys: a stored voucher opened and changed
// there (a line added or changed) and left by Escape, its No or Exit button or
// the window's close, answered Yes, leaves LedTbl, Paym and Recv exactly as
// stored; a new voucher's lines are dropped the same way; a voucher loaded
// and left unchanged asks nothing. A voucher emptied here whose delete is
// refused is only told so.
#include <gtest/gtest.h>

#include <QPointer>

#include "accounts/bank_voucher_screen_ui.h"
#include "accounts/cash_voucher_screen_ui.h"
#include "accounts/journal_voucher.h"
#include "accounts/journal_voucher_screen_ui.h"
#include "accounts/voucher_work.h"
#include "table_rows.h"
#include "voucher_screen_keys.h"

namespace {

using namespace voucher_keys;

const QString kElsewhere = QStringLiteral("DESK9");

struct LeaveCase {
    const char* form;
    const acc::VoucherKind* kind;
    const char* exitButton;  // the screen's No or Exit
    bool escapeAsks;         // Escape asks to leave (the bank screens never do)
};

const LeaveCase kLeaveCases[] = {
    {"frmCashPayment", &acc::kCashPayment, "cmdExit", true},
    {"frmCashReceived", &acc::kCashReceipt, "cmdExit", true},
    {"frmBankPayment", &acc::kBankWithdrawal, "cmdNo", false},
    {"frmBankRecive", &acc::kBankDeposit, "cmdNo", false},
    {"frmjounral", &acc::kJournal, "cmdNo", true},
};

void PrintTo(const LeaveCase& c, std::ostream* os) { *os << c.form; }

enum class Leave { Escape, ExitButton, WindowClose };

struct VoucherLeave : VoucherScreenTest<::testing::TestWithParam<LeaveCase>> {
    void SetUp() override {
        VoucherScreenTest::SetUp();
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Head (Acno, AcName, GName, Dr, Cr, ACType) VALUES "
                           "('CASH', 'CASH IN HAND', 'Cash-in-Hand', 10000, 0, ''), "
                           "('BANK1', 'STATE BANK', 'Bank Accounts', 50000, 0, ''), "
                           "('SUP1', 'SUPPLIER A', 'Sundry Creditors', 0, 5000, 'S'), "
                           "('SUP2', 'SUPPLIER C', 'Sundry Creditors', 0, 0, 'S'), "
                           "('CUS1', 'CUSTOMER B', 'Sundry Debtors', 3000, 0, 'C'), "
                           "('CUS2', 'CUSTOMER D', 'Sundry Debtors', 0, 0, 'C'), "
                           "('RENT', 'RENT', 'InDirect Expenses', 0, 0, '')"));
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Pur (Billno, Vdate, Acno, Bamt, Pamt_Type) VALUES "
                           "('P1', '2024-04-05', 'SUP1', 700, 'Credit')"));
        gCompanyConn.exec(
            QStringLiteral("INSERT INTO Sale (Billno, SR, Vdate, Acno, Bamt, CREDTAMT) VALUES "
                           "('S1', 'A', '2024-04-06', 'CUS1', 1180, 1180)"));
    }
    void TearDown() override {
        inst.prompts.answers = {Answer::Yes, Answer::Yes};
        FormManager::instance().close(QString::fromLatin1(GetParam().form));
        VoucherScreenTest::TearDown();
    }

    const acc::VoucherKind& kind() const { return *GetParam().kind; }
    bool journal() const { return GetParam().kind == &acc::kJournal; }
    bool bank() const { return QLatin1String(kind().bcode) == QLatin1String("BANK"); }
    // The party whose bill a line is set against, on the kind's side.
    QString party() const {
        return kind().billSide == acc::BillSide::Sale && !journal() ? QStringLiteral("CUS1")
                                                                    : QStringLiteral("SUP1");
    }
    QString bill() const { return party() == QLatin1String("CUS1") ? "S1" : "P1"; }

    // A voucher of two lines, the first set against its party's bill, saved
    // by another workstation.
    QString storedVoucher() const {
        const QString no = acc::NextVoucherNumber(gCompanyConn, kind());
        const QString vno = acc::ProposedLineNumber(gCompanyConn);
        if (journal()) {
            for (const auto& [acno, side] : {std::pair{"SUP1", 'D'}, std::pair{"CUS1", 'C'}}) {
                acc::JournalLineEntry e;
                e.voucherNo = no;
                e.vno = vno;
                e.vdate = QDate(2024, 4, 20);
                e.acno = QString::fromLatin1(acno);
                e.acName = e.acno;
                e.side = side;
                e.amount = 300;
                EXPECT_TRUE(std::holds_alternative<acc::AddedLine>(
                    acc::AddJournalLine(gCompanyConn, e, kElsewhere)));
            }
        } else {
            for (const auto& [acno, amount] :
                 {std::pair{party(), 300.0}, std::pair{QStringLiteral("RENT"), 40.0}}) {
                acc::VoucherLineEntry e;
                e.voucherNo = no;
                e.vno = acc::ProposedLineNumber(gCompanyConn);
                e.vdate = QDate(2024, 4, 20);
                e.bookCode = bank() ? QStringLiteral("BANK1") : QStringLiteral("CASH");
                e.partyCode = acno;
                e.amount = amount;
                e.refNo = bank() ? QStringLiteral("123456") : QString();
                if (acno == party()) {
                    const acc::AllocationLine line{no, e.vno, e.vdate, acno, {}, amount, false};
                    EXPECT_TRUE(std::holds_alternative<double>(acc::AddAllocation(
                        gCompanyConn, kind().billSide, line, kElsewhere, bill(), 120)));
                }
                acc::WriteVoucherLine(gCompanyConn, kind(), e, kElsewhere);
            }
        }
        if (journal()) {
            const acc::AllocationLine line{no, vno, QDate(2024, 4, 20), "SUP1", {}, 300, false};
            EXPECT_TRUE(std::holds_alternative<double>(acc::AddAllocation(
                gCompanyConn, acc::BillSide::Purchase, line, kElsewhere, "P1", 120)));
        }
        acc::DocumentHold h = acc::VoucherHold(kind());
        return acc::SaveWorkingVoucher(gCompanyConn, kind(), no, kElsewhere, &h).voucherNo;
    }
    // Another workstation changes the stored voucher's lines and saves.
    void changeElsewhere(const QString& no) const {
        acc::DocumentHold h = acc::VoucherHold(kind());
        h.loaded = acc::ReadVoucherStamp(gCompanyConn, kind(), no);
        acc::OpenVoucherCopy(gCompanyConn, kind(), no, kElsewhere);
        if (journal()) {
            for (const acc::JournalLineItem& it :
                 acc::LoadJournalLines(gCompanyConn, no, kElsewhere).items)
                acc::UpdateJournalLine(gCompanyConn, it.id, QDate(2024, 4, 20),
                                       QStringLiteral("elsewhere"), it.drAmt > 0 ? 'D' : 'C', 310,
                                       kElsewhere);
        } else {
            const acc::VoucherRow first =
                acc::LoadWorkingRows(gCompanyConn, kind(), no, kElsewhere).first();
            acc::VoucherLineEntry e;
            e.voucherNo = no;
            e.vno = first.vno;
            e.vdate = QDate(2024, 4, 20);
            e.amount = 310;
            e.narration = QStringLiteral("elsewhere");
            e.refNo = first.refNo;
            acc::RewriteVoucherLine(gCompanyConn, kind(), e, kElsewhere);
        }
        acc::SaveWorkingVoucher(gCompanyConn, kind(), no, kElsewhere, &h);
    }

    VoucherScreenFrame* openScreen() { return openForm<VoucherScreenFrame>(GetParam().form); }
    void open(VoucherScreenFrame* f, const QString& no) {
        ASSERT_TRUE(FormManager::instance().openDocument(
            DocumentRequest{QString::fromLatin1(GetParam().form), QString(), QString(), no,
                            QStringLiteral("frmAccountlisthelp")}));
        ASSERT_EQ(f->findChild<QLineEdit*>("txtSRNo")->text(), no);
    }
    template <class T>
    static T* child(QWidget* f, const char* name) {
        return f->findChild<T*>(QString::fromLatin1(name));
    }
    static QTreeWidget* lines(QWidget* f) { return child<QTreeWidget>(f, "LV1"); }
    static QPushButton* addButton(QWidget* f) {
        auto* b = child<QPushButton>(f, "cmdAdd");
        return b ? b : child<QPushButton>(f, "CmdAdd");
    }

    // A line typed into the boxes and added.
    void addLine(QWidget* f) {
        const int before = lines(f)->topLevelItemCount();
        const QString code = journal() ? QStringLiteral("RENT") : QStringLiteral("SUP2");
        const QString name = journal() ? QStringLiteral("RENT") : QStringLiteral("SUPPLIER C");
        if (journal()) {
            fill(child<QLineEdit>(f, "txtAccountName"), name);
            child<QLineEdit>(f, "txtAccountcode")->setText(code);
            fill(child<QLineEdit>(f, "txtAmount"), QStringLiteral("30"));
        } else if (bank()) {
            auto* b = static_cast<BankVoucherScreen*>(f);
            b->txtBankName->setText(QStringLiteral("STATE BANK"));
            b->txtBankCode->setEditText(QStringLiteral("BANK1"));
            b->txtAccountcode->setText(code);
            b->txtAccountName->setText(name);
            fill(b->amountBox(), QStringLiteral("30"));
            b->txtRefno->setText(QStringLiteral("555"));
        } else {
            auto* c = static_cast<CashVoucherScreen*>(f);
            c->txtAccountCode->setText(code);
            c->txtAccountName->setText(name);
            fill(c->txtAmount, QStringLiteral("30"));
        }
        addButton(f)->setFocus();
        press(Qt::Key_Return);
        ASSERT_EQ(lines(f)->topLevelItemCount(), before + (bank() ? 2 : 1))
            << inst.prompts.told.join("\n").toStdString();
    }
    // The first line opened by Enter in the list, its amount changed, updated.
    void changeLine(QWidget* f) {
        into(lines(f));
        lines(f)->setCurrentItem(lines(f)->topLevelItem(0));
        press(Qt::Key_Return);
        ASSERT_EQ(addButton(f)->text(), "&Update");
        press(Qt::Key_A, Qt::ControlModifier);
        type(QStringLiteral("999"));
        addButton(f)->setFocus();
        press(Qt::Key_Return);
        ASSERT_EQ(addButton(f)->text(), "&Add") << inst.prompts.told.join("\n").toStdString();
    }
    // Left the way given, the question answered Yes.
    void leave(QWidget* f, Leave how) {
        inst.prompts.answers = {Answer::Yes};
        switch (how) {
            case Leave::Escape:
                into(child<QWidget>(f, "txtAccountName"));
                press(Qt::Key_Escape);
                break;
            case Leave::ExitButton:
                child<QPushButton>(f, GetParam().exitButton)->click();
                break;
            case Leave::WindowClose:
                f->close();
                break;
        }
    }
    static QStringList everything() { return TableRows(gCompanyConn, {"LedTbl", "Paym", "Recv"}); }
    // The stored rows only: the ledger and the set-offs no workstation holds.
    static QStringList storedOnly() {
        QStringList out = TableRows(gCompanyConn, {"LedTbl"});
        for (const QString& t : {QStringLiteral("Paym"), QStringLiteral("Recv")})
            out << rowsAsText(QStringLiteral("SELECT * FROM %1 WHERE ComputerName IS NULL ORDER "
                                             "BY id")
                                  .arg(t));
        return out;
    }
    static int working() {
        return gCompanyConn
            .scalar(QStringLiteral("SELECT (SELECT COUNT(*) FROM LedWork) + (SELECT COUNT(*) FROM "
                                   "Paym WHERE ComputerName IS NOT NULL) + (SELECT COUNT(*) FROM "
                                   "Recv WHERE ComputerName IS NOT NULL)"))
            .toInt();
    }
    std::vector<Leave> ways() const {
        std::vector<Leave> out{Leave::ExitButton, Leave::WindowClose};
        if (GetParam().escapeAsks) out.insert(out.begin(), Leave::Escape);
        return out;
    }
};

const char* nameOf(Leave l) {
    return l == Leave::Escape ? "Escape" : l == Leave::ExitButton ? "No/Exit" : "window close";
}

// A stored voucher opened, a line added or changed, then left with Yes:
// every column of LedTbl, Paym and Recv as stored, nothing of the
// workstation's left behind.
TEST_P(VoucherLeave, AChangedVoucherLeftWithYesLeavesTheLedgerAsStored) {
    const QString no = storedVoucher();
    const QStringList stored = everything();
    for (const bool adding : {true, false})
        for (const Leave how : ways()) {
            SCOPED_TRACE(testing::Message()
                         << (adding ? "line added, " : "line changed, ") << nameOf(how));
            VoucherScreenFrame* f = openScreen();
            ASSERT_TRUE(f);
            QPointer<VoucherScreenFrame> alive(f);
            SHOW_OR_SKIP(*f);
            ASSERT_NO_FATAL_FAILURE(open(f, no));
            EXPECT_TRUE(inst.prompts.shown.empty());
            if (adding)
                ASSERT_NO_FATAL_FAILURE(addLine(f));
            else
                ASSERT_NO_FATAL_FAILURE(changeLine(f));
            EXPECT_EQ(everything().filter(QStringLiteral("LedTbl: ")),
                      stored.filter(QStringLiteral("LedTbl: ")))
                << "the ledger as stored while the change is typed";
            inst.prompts.asked.clear();
            leave(f, how);
            EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to Exit ? "});
            EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }));
            EXPECT_EQ(everything(), stored);
            EXPECT_EQ(working(), 0);
            inst.prompts.shown.clear();
        }
}

// A new voucher with lines: the close asks, No keeps the lines, Yes drops
// them and the screen closes; nothing reaches the ledger.
TEST_P(VoucherLeave, ANewVoucherWithLinesIsLeftByAnsweringYes) {
    VoucherScreenFrame* f = openScreen();
    ASSERT_TRUE(f);
    QPointer<VoucherScreenFrame> alive(f);
    SHOW_OR_SKIP(*f);
    ASSERT_NO_FATAL_FAILURE(addLine(f));
    inst.prompts.answers = {Answer::No};
    child<QPushButton>(f, GetParam().exitButton)->click();
    EXPECT_EQ(inst.prompts.asked, QStringList{"Do you want to Exit ? "});
    ASSERT_TRUE(alive);
    EXPECT_TRUE(f->isVisible());
    EXPECT_GT(lines(f)->topLevelItemCount(), 0);
    inst.prompts.answers = {Answer::Yes};
    f->close();
    EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }));
    EXPECT_EQ(everything(), QStringList());
    EXPECT_EQ(working(), 0);
}

// A voucher loaded and left without a change asks nothing, whichever way.
TEST_P(VoucherLeave, AVoucherLoadedAndLeftUnchangedAsksNothing) {
    const QString no = storedVoucher();
    const QStringList stored = everything();
    for (const Leave how : {Leave::ExitButton, Leave::WindowClose}) {
        SCOPED_TRACE(nameOf(how));
        VoucherScreenFrame* f = openScreen();
        ASSERT_TRUE(f);
        QPointer<VoucherScreenFrame> alive(f);
        SHOW_OR_SKIP(*f);
        ASSERT_NO_FATAL_FAILURE(open(f, no));
        inst.prompts.answers.clear();
        if (how == Leave::ExitButton)
            child<QPushButton>(f, GetParam().exitButton)->click();
        else
            f->close();
        EXPECT_TRUE(inst.prompts.shown.empty()) << inst.prompts.asked.join("\n").toStdString();
        EXPECT_TRUE(waitUntil([&] { return !alive || !alive->isVisible(); }));
        EXPECT_EQ(everything(), stored);
        EXPECT_EQ(working(), 0);
    }
}

// Every line removed here, the save deletes the voucher; changed elsewhere
// meanwhile, the delete is refused, only told (no keep-as-new), and the
// stored voucher is shown as the other workstation saved it.
TEST_P(VoucherLeave, ARefusedDeleteIsOnlyTold) {
    const QString no = storedVoucher();
    VoucherScreenFrame* f = openScreen();
    ASSERT_TRUE(f);
    SHOW_OR_SKIP(*f);
    ASSERT_NO_FATAL_FAILURE(open(f, no));
    for (int i = 0; i < 4 && lines(f)->topLevelItemCount() > 0; ++i) {
        into(lines(f));
        lines(f)->setCurrentItem(lines(f)->topLevelItem(0));
        inst.prompts.answers = {Answer::Yes};
        press(Qt::Key_Delete);
    }
    ASSERT_EQ(lines(f)->topLevelItemCount(), 0);
    changeElsewhere(no);
    const QStringList savedElsewhere = storedOnly();
    inst.prompts.shown.clear();
    inst.prompts.asked.clear();
    inst.prompts.told.clear();
    child<QPushButton>(f, "cmdSave")->click();
    EXPECT_TRUE(inst.prompts.asked.isEmpty()) << inst.prompts.asked.join("\n").toStdString();
    EXPECT_EQ(inst.prompts.told, QStringList{DeleteRefusedText(guarded::voucher(), no)});
    EXPECT_EQ(storedOnly(), savedElsewhere);
    EXPECT_EQ(child<QLineEdit>(f, "txtSRNo")->text(), no);
    EXPECT_GT(lines(f)->topLevelItemCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, VoucherLeave, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& i) { return std::string(i.param.form); });

}  // namespace
