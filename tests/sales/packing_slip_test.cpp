// Packing slips: numbers, the lines offered, packing, save, delete, the box
// list, the slip list, the manifest and the print, on the engine under test.
#include <gtest/gtest.h>

#include <atomic>

#include "common/code_page.h"
#include "common/dates.h"
#include "packing_fixture.h"
#include "printing/report_template.h"
#include "schema/staging_file.h"
#include "workstations.h"

namespace {

using PackingSlips = PackingFixture;

// The defaults let a test name only the sale line id and whatever it changes. The call alters `s`:
// after a successful pack it carries the slip's number, which may differ from the one it held
// before. It works on the shared company connection, so the tests that run several workstations at
// once call PackLine with their own connection instead.
PackOutcome pack(PackingSlipState& s, qint64 id, const SlipHeader& h = PackingFixture::box(),
                 const QDate& d = PackingFixture::packDay()) {
    return PackLine(gCompanyConn, s, h, d, id);
}

// 2 goes in after 9, so taking the last row plus one, or the row count plus one, would both give
// 3. Only the highest number plus one gives 10.
TEST_F(PackingSlips, NumbersStartAtOneAndCountAsNumbers) {
    EXPECT_EQ(ProposedSlipNo(gCompanyConn), 1);
    exec("INSERT INTO PSLIP (SLIPNO, IID) VALUES (9, 0)");
    exec("INSERT INTO PSLIP (SLIPNO, IID) VALUES (2, 0)");
    EXPECT_EQ(ProposedSlipNo(gCompanyConn), 10);
}

// One search text is tried against several fields of the account: SAM finds it by name, 98200 by
// mobile and meena@ by email. An empty text lists both accounts.
TEST_F(PackingSlips, AccountsByPrefixFillTheConsignee) {
    const QList<PackingAccount> found = PackingAccounts(gCompanyConn, QStringLiteral("SAM"));
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found[0].acno, QStringLiteral("CUST01"));
    EXPECT_EQ(PackingAccounts(gCompanyConn, QStringLiteral("98200")).size(), 1);
    EXPECT_EQ(PackingAccounts(gCompanyConn, QStringLiteral("meena@")).size(), 1);
    EXPECT_EQ(PackingAccounts(gCompanyConn, QString()).size(), 2);
    // Typed wildcards are letters.
    EXPECT_TRUE(PackingAccounts(gCompanyConn, QStringLiteral("%")).isEmpty());
    // As a LIKE pattern S_M would match the start of SAMPLE STORE, because an underscore stands
    // for one character. An empty result shows the text is matched literally.
    EXPECT_TRUE(PackingAccounts(gCompanyConn, QStringLiteral("S_M")).isEmpty());
    SlipHeader h;
    // The consignee's mobile box receives the phone and the mobile joined by a space, 0222 and
    // 9820012345, so this one field holds two numbers.
    TakeAccount(h, found[0]);
    EXPECT_EQ(h.custName, QStringLiteral("MEENA"));
    EXPECT_EQ(h.mobile, QStringLiteral("0222 9820012345"));
    EXPECT_EQ(h.add3, QStringLiteral("NEAR STATION"));
}

// Only l101 and l102 come back. The fixture's other two lines, l103 and l104, are not saved sale
// lines, and the line added here belongs to CUST02.
TEST_F(PackingSlips, OnlySavedSaleLinesOfTheAccountAreOffered) {
    // Another account's bill under another number is not offered either.
    bill(QStringLiteral("S000000006"), QStringLiteral("CUST02"), QStringLiteral("OTHER TRADERS"));
    line("S000000006", "A009", "FAN", 1, 10, "S", "B");
    const QList<UnpackedLine> lines = UnpackedLines(gCompanyConn, QStringLiteral("CUST01"));
    EXPECT_EQ(ids(lines), (QList<qint64>{l101, l102}));
    ASSERT_EQ(lines[0].cells.size(), 13);
    // The cells are compared as finished text, so the formats count too: dates are day first and
    // amounts have two decimals. The total 500.00 is 5.00 at 100.00.
    EXPECT_EQ(lines[0].cells,
              (QStringList{QString::number(l101), "S000000005", "09/06/2025", "A001", "SOAP", "B1",
                           "5.00", "0.00", "100.00", "0.00", "G18", "500.00", "9820012345"}));
}

// Each case spoils a good header or date in one way, except "length before airway", which spoils
// two. There the length message must win, which fixes the order of the checks.
TEST_F(PackingSlips, PackingRefusalsInOrderWriteNothing) {
    // `change` is a plain function pointer, so the lambdas in the table must capture nothing. The
    // date stands apart from the header because PackLine takes it as its own argument, and `box`
    // is the name of the input that must receive the focus.
    struct Case {
        const char* what;
        void (*change)(SlipHeader&);
        QDate date;
        const char* message;
        const char* box;
    };
    const QDate day = packDay();
    const Case cases[] = {
        {"length 0", [](SlipHeader& h) { h.x = 0; }, day, "Invalid lenth !!", "txtX"},
        {"width 0", [](SlipHeader& h) { h.y = 0; }, day, "Invalid Width !!", "txtY"},
        {"height 0", [](SlipHeader& h) { h.z = 0; }, day, "Invalid Height !!", "txtZ"},
        {"weight 0", [](SlipHeader& h) { h.wt = 0; }, day, "Invalid Weight !!", "txtWT"},
        {"no airway", [](SlipHeader& h) { h.airway = "  "; }, day, "Invalid Airway No. !!",
         "txtAirwayBill"},
        {"length before airway",
         [](SlipHeader& h) {
             h.x = -1;
             h.airway = "";
         },
         day, "Invalid lenth !!", "txtX"},
        {"31/02/2025", [](SlipHeader&) {}, DateFromText("31/02/2025"), "Invalid Packing Date !!",
         "txtVdate"},
    };
    for (const Case& c : cases) {
        // A fresh header and a fresh state for every case keep one case's change from leaking into
        // the next.
        SlipHeader h = box();
        c.change(h);
        PackingSlipState s;
        const PackOutcome o = pack(s, l101, h, c.date);
        EXPECT_EQ(o.kind, PackOutcome::Refused) << c.what;
        EXPECT_EQ(o.message, QString::fromLatin1(c.message)) << c.what;
        EXPECT_EQ(o.focusBox, QString::fromLatin1(c.box)) << c.what;
        // A refused first line must not make the screen the owner of a slip, or a later save could
        // act on a number it never took.
        EXPECT_FALSE(s.owned) << c.what;
    }
    // Counted once after the loop, so a row written by any of the cases would show here.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP"), 0);
}

// Follows one slip through its life: two lines packed as slip 1, saved, an empty save of slip 2
// that must change nothing, then slip 1 opened again and one of its rows deleted. The steps share
// the state `s`, so their order matters.
TEST_F(PackingSlips, PackSaveAndDeleteALine) {
    PackingSlipState s;
    s.slipNo = ProposedSlipNo(gCompanyConn);
    ASSERT_EQ(pack(s, l101).kind, PackOutcome::Packed);
    ASSERT_EQ(pack(s, l102).kind, PackOutcome::Packed);
    EXPECT_EQ(s.slipNo, 1);
    // The checks below address the columns by position, so a column added in the middle of this
    // list shifts all of them. Ordering by id makes row 0 the line packed first, l101.
    const QList<QVariantList> rows =
        gCompanyConn.rows(QStringLiteral("SELECT TQTY, TITEM, SLIPDATE, QNTY, IID, BILLNO, SR, "
                                         "PONO, ORDNO, ORDBY, ACNO, CUSTNAME, X, WT, COD, "
                                         "REFNO, RATE, TOTAL, VDATE FROM PSLIP ORDER BY id"));
    ASSERT_EQ(rows.size(), 2);
    // At packing, a row stores the slip's totals as they stood before that row: 0 and 0 on the
    // first, then 5 units and 1 item on the second. The final totals reach the rows only when the
    // slip is saved.
    EXPECT_EQ(NullVal(rows[0][0]), 0);
    EXPECT_EQ(NullVal(rows[0][1]), 0);
    EXPECT_EQ(NullVal(rows[1][0]), 5);
    EXPECT_EQ(NullVal(rows[1][1]), 1);
    EXPECT_EQ(NullText(rows[0][2]), QStringLiteral("10/06/2025"));
    EXPECT_EQ(NullVal(rows[0][3]), 5);
    EXPECT_EQ(rows[0][4].toLongLong(), l101);
    EXPECT_EQ(NullText(rows[0][5]), QStringLiteral("S000000005"));
    EXPECT_EQ((QStringList{NullText(rows[0][6]), NullText(rows[0][7]), NullText(rows[0][8]),
                           NullText(rows[0][9])}),
              (QStringList{"S", "PO7", "ORD7", "RAJ"}));
    EXPECT_EQ(NullText(rows[1][11]), QStringLiteral("MEENA"));
    EXPECT_EQ(NullText(rows[1][13]), QStringLiteral("2.5"));
    EXPECT_EQ(NullVal(rows[1][17]), 1800);
    // The bill's date reads back year first, while the packing date in SLIPDATE is day first. Code
    // that compares or shows the two has to convert one of them.
    EXPECT_EQ(NullText(rows[1][18]), QStringLiteral("2025-06-09"));

    const SlipRows grid = ReadSlipRows(gCompanyConn, 1);
    // The rows still store totals of 0 and 5 at this point, so 7 can only come from adding the
    // quantities 5 and 2.
    EXPECT_EQ(grid.totalQty, 7);
    EXPECT_EQ(grid.items, 2);
    ASSERT_EQ(grid.cells.size(), 2);
    EXPECT_EQ(grid.cells[0].size(), 24);
    // The first cell is skipped; the nine compared run from the slip number to the consignee. The
    // bill date, stored year first, is shown day first here.
    EXPECT_EQ(grid.cells[1].mid(1, 9), (QStringList{"1", "10/06/2025", "PO7", "09/06/2025", "A002",
                                                    "KETTLE", "B1", "2", "MEENA"}));

    SlipHeader h = box();
    h.airway = QStringLiteral("AWB124");
    // The return value is the saved slip's number and not a row count: two rows are written, yet
    // it gives 1. Zero means nothing was saved.
    EXPECT_EQ(SaveSlip(gCompanyConn, s, h), 1);
    // The airway number was changed after packing, so the save must rewrite the header and the
    // final totals 7 and 2 on both rows, including the one packed first.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM PSLIP WHERE TQTY = 7 AND TITEM = 2 AND AIRWAY = 'AWB124'"), 2);
    // Saving moves the state on to the next free number and drops ownership, so the next line
    // packed starts a new slip instead of joining the saved one.
    EXPECT_EQ(s.slipNo, 2);
    EXPECT_FALSE(s.owned);
    EXPECT_EQ(ReadSlipRows(gCompanyConn, s.slipNo).items, 0);
    EXPECT_TRUE(UnpackedLines(gCompanyConn, QStringLiteral("CUST01")).isEmpty());

    // Nothing packed: nothing written, the number stays.
    Db::resetCounts();
    int writes = 0;
    // Watching the statements catches an UPDATE that matches no row, which a look at the table
    // could not reveal. The observer refers to the local `writes`, so it is removed again before
    // the test goes on.
    Db::setStatementObserver([&](const QString& sql, const QVariantList&) {
        if (sql.startsWith(QLatin1String("UPDATE")) || sql.startsWith(QLatin1String("INSERT")))
            ++writes;
    });
    h.airway = QStringLiteral("AWB999");
    EXPECT_EQ(SaveSlip(gCompanyConn, s, h), 0);
    Db::setStatementObserver(nullptr);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(s.slipNo, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP WHERE AIRWAY = 'AWB999'"), 0);

    // A packed row has two ids: its own `id`, which DeleteSlipRow takes, and IID, the id of the
    // sale line it packs. Passing the sale line's id would address the wrong row.
    const qint64 row102 =
        gCompanyConn.scalar(QStringLiteral("SELECT id FROM PSLIP WHERE IID = ?"), {l102})
            .toLongLong();
    // Opened from the list, a packed line deleted.
    OpenSlip(gCompanyConn, s, 1);
    // The save left `s` on slip 2, so slip 1 has to be opened before its row can be deleted. Only
    // l102 is offered again afterwards, because l101 is still packed.
    DeleteSlipRow(gCompanyConn, s, row102);
    EXPECT_EQ(ids(UnpackedLines(gCompanyConn, QStringLiteral("CUST01"))), QList<qint64>{l102});
}

// Stored totals are whole numbers rounded half to even, while the total shown on screen keeps its
// fraction. 2.5 is the telling value: half to even stores 2, where half up would store 3.
TEST_F(PackingSlips, FractionalTotalsStayWholeNumbers) {
    const qint64 a = line("S000000005", "R1", "RICE", 2.5, 10, "S", "B");
    const qint64 b = line("S000000005", "R2", "DAL", 1, 10, "S", "B");
    PackingSlipState s;
    ASSERT_EQ(pack(s, a).kind, PackOutcome::Packed);
    ASSERT_EQ(pack(s, b).kind, PackOutcome::Packed);
    EXPECT_EQ(count("SELECT TQTY FROM PSLIP WHERE IID = ?", {b}), 2);  // 2.5 to even
    EXPECT_EQ(ReadSlipRows(gCompanyConn, s.slipNo).totalQty, 3.5);
    SaveSlip(gCompanyConn, s, box());
    // The 4 comes from the exact sum 2.5 + 1 = 3.5. Adding the line to the already rounded 2 would
    // have given 3.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP WHERE TQTY = 4"), 2);  // 3.5 to even
}

// Covers a repeated size, three-digit sides, a fraction, and a row with no length. One-digit sides
// are padded to two digits, so 5 by 12.5 by 8 is listed as 05X12.5X08.
TEST_F(PackingSlips, BoxSizesListedWholeOnceAndSplitAtTheX) {
    exec("INSERT INTO PSLIP (SLIPNO, X, Y, Z, QNTY) VALUES (1, '30', '20', '15', 1)");
    exec("INSERT INTO PSLIP (SLIPNO, X, Y, Z, QNTY) VALUES (2, '30', '20', '15', 2)");
    exec("INSERT INTO PSLIP (SLIPNO, X, Y, Z, QNTY) VALUES (3, '120', '40', '35', 1)");
    exec("INSERT INTO PSLIP (SLIPNO, X, Y, Z, QNTY) VALUES (4, '5', '12.5', '8', 1)");
    // A row with an empty side gives no entry at all, not a partial size such as X10X10.
    exec("INSERT INTO PSLIP (SLIPNO, X, Y, Z, QNTY) VALUES (5, '', '10', '10', 1)");
    QStringList sizes = BoxSizes(gCompanyConn);
    // Sorted here so that the test does not depend on the order in which the sizes are returned.
    sizes.sort();
    EXPECT_EQ(sizes, (QStringList{"05X12.5X08", "120X40X35", "30X20X15"}));
    EXPECT_EQ(SplitBoxSize(QStringLiteral("120X40X35")), (QStringList{"120", "40", "35"}));
    // Splitting undoes the padding: 05 goes back to 5 and 08 to 8, so the numbers put in the size
    // boxes equal those first stored.
    EXPECT_EQ(SplitBoxSize(QStringLiteral("05X12.5X08")), (QStringList{"5", "12.5", "8"}));
    // A text with two parts yields no result instead of a short list, so a caller must test the
    // result before using it.
    EXPECT_FALSE(SplitBoxSize(QStringLiteral("30X20")));
}

// The number on a screen is only a proposal until its first line is packed. Both states start at
// 7: the first to pack keeps it, the second is moved to 8 and told so.
TEST_F(PackingSlips, TwoWorkstationsShowingTheSameNumber) {
    PackingSlipState a, b;
    a.slipNo = b.slipNo = 7;
    const PackOutcome first = pack(a, l101);
    EXPECT_EQ(first.slipNo, 7);
    EXPECT_TRUE(first.message.isEmpty());
    const PackOutcome second = pack(b, l102);
    // Losing the number is not a refusal. The line is packed all the same, so a caller must show
    // the message even when the kind is Packed, and must take the number from the outcome or the
    // state.
    EXPECT_EQ(second.kind, PackOutcome::Packed);
    EXPECT_EQ(second.slipNo, 8);
    EXPECT_EQ(b.slipNo, 8);
    EXPECT_EQ(
        second.message,
        QStringLiteral("Packing Slip 7 is taken by another workstation: this slip is No. 8."));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP WHERE SLIPNO = 7"), 1);
    // A screen still showing 7 with nothing packed saves nothing over it.
    PackingSlipState idle;
    idle.slipNo = 7;
    SlipHeader other = box();
    other.airway = QStringLiteral("OTHER");
    // `idle` never packed anything, so it does not own slip 7 even though rows with that number
    // exist. The save leaves them alone, returns 0 and moves the screen to 9, since 7 and 8 are
    // taken.
    EXPECT_EQ(SaveSlip(gCompanyConn, idle, other), 0);
    EXPECT_EQ(idle.slipNo, 9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP WHERE AIRWAY = 'OTHER'"), 0);
    // The same line once more, from a list not refreshed.
    PackingSlipState c;
    c.slipNo = 9;
    // l101 already sits on slip 7 while this state shows 9, so the check for a packed line looks
    // beyond the slip on the screen.
    const PackOutcome again = pack(c, l101);
    EXPECT_EQ(again.kind, PackOutcome::NotPacked);
    EXPECT_EQ(again.message,
              QStringLiteral("This line is packed already; nothing is packed again."));
    EXPECT_FALSE(c.owned);
    // Lines that are no saved sale line are never packed.
    for (const qint64 id : {l103, l104, qint64(999999)})
        EXPECT_EQ(pack(c, id).kind, PackOutcome::NotPacked) << id;
    // Still the two rows from the first part: neither the repeated line nor the three unsuitable
    // ids added a row.
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP"), 2);
}

// Two workstations race for the same line under the same number, each on its own connection.
// Exactly one may win, whichever comes first, so only the counts are checked and not who won.
TEST_F(PackingSlips, WorkstationsPackingOneLineAtOncePackItOnce) {
    const ServerSettings s = inst.settings();
    // Atomic because both workstations add to these counters at the same time.
    std::atomic<int> packed{0}, refused{0};
    const QStringList errors =
        RunWorkstations(s, gCompanyConn.recordedName(), gMainConn.recordedName(), 2,
                        [&](int, const Db& c, const Db&) {
                            // Each workstation keeps its own state, as two separate screens would.
                            // Sharing one would hide the conflict that the database has to settle.
                            PackingSlipState st;
                            st.slipNo = 1;
                            const PackOutcome o = PackLine(c, st, box(), packDay(), l101);
                            (o.kind == PackOutcome::Packed ? packed : refused)++;
                        });
    // Checked before the counts, because a workstation that failed would leave them short and its
    // own message explains why.
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(packed.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP WHERE IID = ?", {l101}), 1);
}

// Stresses numbering: every workstation packs two lines and saves, ten times over, while the
// others do the same. No slip may mix bills, no number may be skipped and no line may be packed
// twice.
TEST_F(PackingSlips, WorkstationsPackingSlipsAtOnceNeverShareOne) {
    const int workers = TestEngine() == Engine::PostgreSQL ? 8 : 4;
    const int slips = 10;
    // Each workstation packs the lines of its own bill.
    QList<QList<qint64>> lines(workers);
    for (int w = 0; w < workers; ++w) {
        // Pads to nine digits, so workstation 0 gets S000000100, the same shape as the fixture's
        // bill numbers. Since each workstation has a bill of its own, the bill number on a row
        // later tells who packed it.
        const QString no = QStringLiteral("S%1").arg(100 + w, 9, 10, QLatin1Char('0'));
        bill(no, QStringLiteral("CUST01"), QStringLiteral("SAMPLE STORE"));
        for (int i = 0; i < 2 * slips; ++i)
            lines[w] << line(no.toLatin1().constData(), "A001", "SOAP", 1, 10, "S", "B");
    }
    const QStringList errors = RunWorkstations(
        inst.settings(), gCompanyConn.recordedName(), gMainConn.recordedName(), workers,
        [&](int w, const Db& c, const Db&) {
            PackingSlipState st;
            // Several workstations may be proposed the same number here. PackLine has to sort that
            // out when the first line of a slip is packed, and SaveSlip sets the number for the
            // next round.
            st.slipNo = ProposedSlipNo(c);
            for (int i = 0; i < slips; ++i) {
                for (int k = 0; k < 2; ++k) {
                    const PackOutcome o = PackLine(c, st, box(), packDay(), lines[w][2 * i + k]);
                    // Any outcome but Packed ends this workstation's run with the message as the
                    // error. Going on would only produce confusing counts afterwards.
                    if (o.kind != PackOutcome::Packed) throw AppError(o.message);
                }
                SaveSlip(c, st, box());
            }
        });
    ASSERT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    // Four workstations make 40 slips and 80 rows; eight make 80 and 160. A lowest number of 1, a
    // highest of `total` and `total` distinct numbers together prove there is no gap.
    const int total = workers * slips;
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP"), 2 * total);
    EXPECT_EQ(count("SELECT COUNT(DISTINCT SLIPNO) FROM PSLIP"), total);
    EXPECT_EQ(count("SELECT MIN(SLIPNO) FROM PSLIP"), 1);
    EXPECT_EQ(count("SELECT MAX(SLIPNO) FROM PSLIP"), total);
    // As many distinct sale lines as rows means no line was packed twice. The query after it takes
    // the minimum of the totals because rows are packed with running totals of 0 and 1; a row that
    // the save missed would still hold one of those.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT IID) FROM PSLIP"), 2 * total);
    // Each slip's two rows come from one workstation's bill, totals 2 and 2.
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM (SELECT SLIPNO FROM PSLIP GROUP BY SLIPNO HAVING COUNT(*) <> 2 "
              "OR COUNT(DISTINCT BILLNO) <> 1 OR MIN(TQTY) <> 2 OR MIN(TITEM) <> 2) x"),
        0);
}

// The consignee's name and email are changed between packing and saving, so the values typed on
// the slip differ from the account's. The list, Edit and a second save must each keep the right
// ones apart.
TEST_F(PackingSlips, ListEditAndDeleteOfASlip) {
    PackingSlipState s;
    pack(s, l101);
    pack(s, l102);
    SlipHeader h = box();
    h.custName = QStringLiteral("MEENA K");
    h.email = QStringLiteral("slip@store.in");
    SaveSlip(gCompanyConn, s, h);

    const QList<SlipListRow> list = SlipList(gCompanyConn);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].cells[17], QString::number(l102));  // newest first
    EXPECT_EQ(list[1].cells[17], QString::number(l101));
    EXPECT_EQ(list[0].cells.size(), 25);
    EXPECT_EQ(list[0].cells[9], QStringLiteral("SAMPLE STORE"));
    EXPECT_EQ(list[0].cells[23], QStringLiteral("9820012345"));
    EXPECT_EQ(list[0].cells[24], QStringLiteral("meena@store.in"));
    EXPECT_EQ(SlipListHeadings().size(), 25);

    // Edit rebuilds the header from the cells of one list row, so the position of each cell
    // matters here as much as in the grid. The consignee MEENA K and the account name SAMPLE STORE
    // come back as separate fields.
    const SlipEdit e = EditFromList(list[0]);
    EXPECT_EQ(e.slipNo, 1);
    EXPECT_EQ(e.packDate, QStringLiteral("10/06/2025"));
    EXPECT_EQ(e.header.custName, QStringLiteral("MEENA K"));
    EXPECT_EQ(e.header.acname, QStringLiteral("SAMPLE STORE"));
    EXPECT_EQ(e.header.airway, QStringLiteral("AWB123"));
    EXPECT_EQ(e.header.x, 30);
    // Saved again after Edit, the consignee stays the slip's.
    PackingSlipState edit;
    // Opening makes this new state the owner of slip 1. Without it the save would be treated like
    // that of an idle screen and write nothing.
    OpenSlip(gCompanyConn, edit, e.slipNo);
    SaveSlip(gCompanyConn, edit, e.header);
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP WHERE CUSTNAME = 'MEENA K'"), 2);

    // The stamp is read after the last save, so it describes the slip as it now stands.
    DeleteSlip(gCompanyConn, edit, 1,
               ReadDocumentStamp(gCompanyConn, guarded::packingSlip(), QString(), SlipKey(1)));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PSLIP"), 0);
    // Deleting the whole slip releases both of its sale lines, and they are offered again in their
    // first order.
    EXPECT_EQ(ids(UnpackedLines(gCompanyConn, QStringLiteral("CUST01"))),
              (QList<qint64>{l101, l102}));
}

TEST_F(PackingSlips, CourierManifestOfADay) {
    // Written before ReadCourierSettings is called. The two values given turn up in cells 4 and 27
    // of each manifest row; the contents setting is left out, so cell 13 stays empty.
    writeFile("Printer.txt", "COURIER_SENDER=VAV STORES\r\nCOURIER_AREACODE=BOM01\r\n");
    PackingSlipState s;
    pack(s, l101);
    pack(s, l102);
    SaveSlip(gCompanyConn, s, box());
    const CourierSettings c = ReadCourierSettings();
    // The day is the packing day, 10/06/2025, and not the bill's date of 09/06/2025.
    const QList<QStringList> rows = ManifestRows(gCompanyConn, QStringLiteral("10/06/2025"), c);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(ManifestHeadings().size(), 29);
    for (const QStringList& r : rows) {
        ASSERT_EQ(r.size(), 29);
        EXPECT_EQ(r[1], QStringLiteral("AWB123"));
        EXPECT_EQ(r[2], QStringLiteral("COD"));
        EXPECT_EQ(r[4], QStringLiteral("VAV STORES"));
        EXPECT_EQ(r[5], QStringLiteral("MEENA"));
        EXPECT_EQ(r[9], QStringLiteral("400001"));
        EXPECT_EQ(r[16], QString());
        // The quantity is the slip's total, 5 + 2 = 7, repeated on both rows and not the row's own
        // quantity.
        EXPECT_EQ(r[26], QStringLiteral("7"));
        EXPECT_EQ(r[27], QStringLiteral("BOM01"));
        EXPECT_EQ(r[13], QString());  // contents not set
    }
    // The amount, unlike the quantity, belongs to the single line: 500 and 1800, never the slip's
    // 2300. It is written without decimals.
    EXPECT_EQ(rows[0][15], QStringLiteral("500"));
    EXPECT_EQ(rows[1][15], QStringLiteral("1800"));
    EXPECT_EQ((QStringList{rows[0][23], rows[0][24], rows[0][25]}),
              (QStringList{"30", "20", "15"}));
    EXPECT_TRUE(ManifestRows(gCompanyConn, QStringLiteral("11/06/2025"), c).isEmpty());
}

// Adds a saved slip 1 of two lines, already read for printing, to each print test. The base setup
// must run first, since it provides the company connection and the sale lines packed here.
struct PackingPrint : PackingFixture {
    void SetUp() override {
        PackingFixture::SetUp();
        OpenTempConnection();
        PackingSlipState s;
        pack(s, l101);
        pack(s, l102);
        SaveSlip(gCompanyConn, s, box());
        // ReadSlipForPrint returns no value for a slip without rows, so it may be dereferenced
        // only because slip 1 was saved just above.
        data = *ReadSlipForPrint(gCompanyConn, 1);
    }
    void TearDown() override { gTempConn.close(); }
    SlipPrintData data;
};

TEST_F(PackingPrint, TemplateFilledIntoDevTxt) {
    struct Case {
        QByteArray templ;
        QByteArray dev;
    };
    // A tag is replaced wherever it occurs, but only in capitals. QTY gives 2, the number of lines
    // and not the 7 units, and ADD3 has the pin code joined on with a dash. The printer bytes are
    // split into separate literals because a hex escape swallows any hex digits that follow, so
    // "\x1bA" would not be two bytes.
    const Case cases[] = {
        {"TO: <ACNAME> / <SIZE> / BOXES <QTY>", "TO: SAMPLE STORE / 30X20X15 / BOXES 2\r\n"},
        {"<ACNAME>|<ACNAME>|<acname>", "SAMPLE STORE|SAMPLE STORE|<acname>\r\n"},
        {"<ADD3>\r\n<MOBILE>\r\n<WT> <AIRWAYNO> <PONO>",
         "NEAR STATION-400001\r\n9820012345\r\n2.5 AWB123 PO7\r\n"},
        {"<ADD1>|<ADD2>", "SHOP 4|LINK ROAD\r\n"},
        {"\x1b"
         "A\xe9<QTY>",
         "\x1b"
         "A\xe9"
         "2\r\n"},  // printer bytes and the code page kept
    };
    for (const Case& c : cases) {
        writeFile("pslip.TXT", c.templ);
        WritePackingSlipTemplate(data);
        EXPECT_EQ(devTxt(), c.dev) << c.templ.toStdString();
    }
    // Control characters typed into a value never reach the printer.
    exec("UPDATE PSLIP SET ADD1 = ?", {QStringLiteral("SHOP\r\n4\x02")});
    // `data` is a copy taken in SetUp, so the slip must be read again before the changed address
    // can show. The line break and the control byte are dropped without a space in their place,
    // giving SHOP4.
    data = *ReadSlipForPrint(gCompanyConn, 1);
    writeFile("pslip.TXT", "<ADD1>");
    WritePackingSlipTemplate(data);
    EXPECT_EQ(devTxt(), QByteArray("SHOP4\r\n"));
    // With no template file the output is still written, as a bare line end, so the text of the
    // previous print is not left behind to be printed again.
    QFile::remove(gAppFolder + QStringLiteral("/pslip.TXT"));
    WritePackingSlipTemplate(data);
    EXPECT_EQ(devTxt(), QByteArray("\r\n"));
}

// The slip goes to the temporary database as one LOCALSALE row for the header and one LOCALSLD row
// for each line, the tables the report reads.
TEST_F(PackingPrint, StagingRows) {
    StagePackingSlip(data);
    const QList<StagingRow> sale = ReadStagingRows(gTempConn, QStringLiteral("LOCALSALE"), {});
    ASSERT_EQ(sale.size(), 1);
    const StagingRow& h = sale[0];
    // The column names do not tell what they carry on this route: ROUNDOFF holds the box size,
    // MCOMPANY the person who ordered, PBILLNO the pin code, and the airway number is in both
    // QPARA3 and QSUBJECT. A template relies on exactly this mapping.
    const QList<std::pair<const char*, const char*>> want = {{"COMPANY", "VAV STORES"},
                                                             {"ADD1", "MAIN ROAD"},
                                                             {"BILLNO", "S000000005"},
                                                             {"VDATE", "09/06/2025"},
                                                             {"ACNAME", "SAMPLE STORE"},
                                                             {"CUSTNAME", "MEENA"},
                                                             {"SPHONE", "0222"},
                                                             {"MOBILE", "9820012345"},
                                                             {"CUSTADD3", "NEAR STATION"},
                                                             {"SADD1", "PO7"},
                                                             {"SADD2", "ORD7"},
                                                             {"MCOMPANY", "RAJ"},
                                                             {"ROUNDOFF", "30X20X15"},
                                                             {"QPARA1", "2.5"},
                                                             {"QPARA2", "2"},
                                                             {"QPARA3", "AWB123"},
                                                             {"QSUBJECT", "AWB123"},
                                                             {"QTERM1", "2"},
                                                             {"QTERM2", "COD"},
                                                             {"QTERM3", "1"},
                                                             {"QTERM4", "10/06/2025"},
                                                             {"PBILLNO", "400001"},
                                                             {"TEMPADD", "ANDHERI E"}};
    for (const auto& [column, value] : want)
        EXPECT_EQ(h.value(QString::fromLatin1(column)), QString::fromLatin1(value)) << column;
    const QList<StagingRow> lines = ReadStagingRows(gTempConn, QStringLiteral("LOCALSLD"), {});
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].value("RATE"), QStringLiteral("100.00"));
    EXPECT_EQ(lines[0].value("TOTAL"), QStringLiteral("500.00"));
    EXPECT_EQ(lines[0].value("QNTY"), QStringLiteral("5"));
    EXPECT_EQ(lines[0].value("INAME"), QStringLiteral("SOAP"));
    EXPECT_EQ(lines[1].value("TOTAL"), QStringLiteral("1800.00"));
    // Values of the whole slip, such as COD and the packing date, are repeated on every line row,
    // so a line can print them without the header.
    for (const StagingRow& l : lines) {
        EXPECT_EQ(l.value("COLOUR"), QStringLiteral("2"));
        EXPECT_EQ(l.value("SSIZE"), QStringLiteral("COD"));
        EXPECT_EQ(l.value("LOTNO"), QStringLiteral("1"));
        EXPECT_EQ(l.value("CHNO"), QStringLiteral("10/06/2025"));
    }
    // The report the route runs reads these rows.
    const PreparedReport r =
        PrepareReport(LoadTemplate(QStringLiteral("PSlip.rpt")), gTempConn,
                      QStringLiteral("Select * from LocalSale Order by PageNo"));
    // KETTLE is the item of the second line, so finding it on the first page shows that the report
    // prints the lines and does not stop at the first.
    EXPECT_TRUE(PageText(r.pages.first()).contains(QStringLiteral("KETTLE")));
    // No slip 2 exists, and the answer is an empty result instead of an empty slip.
    EXPECT_FALSE(ReadSlipForPrint(gCompanyConn, 2));
}

}  // namespace

// The box's size and weight are stored as the numbers their boxes read
// ("1,200" is 1200, never 1), on packing and on saving, and come back as
// numbers when the slip is opened from the list.
TEST_F(PackingSlips, SizeAndWeightAreStoredAsTheirNumbers) {
    SlipHeader h = box();
    h.x = 1200;
    h.wt = 12.75;
    PackingSlipState s;
    s.slipNo = ProposedSlipNo(gCompanyConn);
    ASSERT_EQ(pack(s, l101, h).kind, PackOutcome::Packed);
    QList<QVariantList> r = gCompanyConn.rows("SELECT X, Y, Z, WT FROM PSLIP");
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ((QStringList{r[0][0].toString(), r[0][1].toString(), r[0][2].toString(),
                           r[0][3].toString()}),
              (QStringList{"1200", "20", "15", "12.75"}));
    // Changed after packing, so this goes through the save and not the pack. The stored text must
    // be all digits, 150000, with no exponent or separator.
    h.y = 1.5e5;
    SaveSlip(gCompanyConn, s, h);
    EXPECT_EQ(gCompanyConn.scalar("SELECT Y FROM PSLIP").toString(), "150000");
    // The slip has one row, so the first list row is it. The values travel from text in the table
    // through the list's cells back to numbers, and must come out as they went in.
    const SlipEdit e = EditFromList(SlipList(gCompanyConn).first());
    EXPECT_EQ(e.header.x, 1200);
    EXPECT_EQ(e.header.y, 150000);
    EXPECT_EQ(e.header.wt, 12.75);
}
