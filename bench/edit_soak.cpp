// Editing workstations open a stored purchase bill or return of a small pool
// as its screen does (the stamp, the document, its working copy), change a
// line's quantity (at times its rate), add or take off a line, then save it (refused as changed
// elsewhere: the stored one loaded, or the lines kept as a new document and
// saved) or discard it. New-document workstations key new bills and returns
// and save them, or discard the draft. A server that cannot be reached is
// met as the screens meet it: the save's token looked up, the step tried
// again after a pause. Each save is written to the workstation's journal
// with the stamp it left, the lines it saved and the rates they wrote into
// their batches, so that the end can tell each stored document from the
// save that wrote it, and each batch's rates from a save's.
#include "edit_soak.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "common/document_guard.h"
#include "common/document_number.h"
#include "common/nulls.h"
#include "common/parameters.h"
#include "common/prompts.h"
#include "db/read_transaction.h"
#include "db/series_wait.h"
#include "gst/gstr3b.h"
#include "inventory/stock_adjustment.h"
#include "posting/stock_recompute.h"
#include "posting/stored_batch.h"
#include "posting/working_drafts.h"
#include "purchase/pur_return_voucher.h"
#include "purchase/purchase_bill.h"
#include "report_bench.h"
#include "reports/report_reader.h"
#include "shell/company_load.h"
#include "tills_bench.h"

namespace editsoak {

// Every workstation keys into the same series, as the shop's do.
const QString kBills = QStringLiteral("P");
const QString kReturns = QStringLiteral("R");
// New documents carry this date, with the supplier's papers two or three days earlier. The GSTR-3B
// check reads 60 days either side of it, so a date moved outside that span would make the summary
// and the headers disagree.
const QDate kDay(2026, 4, 1);
// The items whose batches the documents name, and each batch's opening
// stock: enough that no return runs short.
constexpr int kItems = 40;
constexpr double kOpening = 5000;
// Saved by the setup workstation before the others start. The editing workstations choose from
// these numbers alone, so the fewer there are, the more often two of them hold the same document.
constexpr int kPoolBills = 10, kPoolReturns = 10, kPoolAdjustments = 10;
// Tries of a step while the server cannot be reached (a pause between).
constexpr int kTries = 400;
// Machine names apart from the workers' EDIT-01 and NEW-01 style. Working lines are told apart by
// machine name, so a shared name would mix the lines of two stations.
const QString kSetupName = QStringLiteral("SOAK-SETUP");
const QString kCheckerName = QStringLiteral("SOAK-CHECK");

struct SoakSupplier {
    const char* acno;
    const char* name;
    const char* ctype;  // "Local": CGST and SGST; else IGST
};
// Two local suppliers and two others, so new documents fall about evenly between CGST with SGST
// and IGST, and the tax checks see all three.
const SoakSupplier kSuppliers[] = {{"SOAKS1", "SOAK LOCAL TRADERS", "Local"},
                                   {"SOAKS2", "SOAK CITY WHOLESALE", "Local"},
                                   {"SOAKS3", "SOAK DELHI MILLS", ""},
                                   {"SOAKS4", "SOAK BOMBAY AGENCIES", ""}};

// Built here instead of read from the company, so each process keys under the same rules and posts
// to the same four accounts. RunEditSoak puts those accounts into Head, so an account added here
// needs its row there as well.
Parameters soakParameters() {
    Parameters p;
    p.rowFound = true;
    // Under this scheme a bill line with a new MRP gets a batch of its own, which newBillLine
    // relies on when it leaves the batch number empty.
    p.BARGEN = QStringLiteral("ICODE+MRP");
    // Stock may not go below zero: returns and a bill's changes are checked.
    p.Negative = QStringLiteral("1");
    p.PDiscAcNo = QStringLiteral("SOAKPD");
    p.PDiscAcName = QStringLiteral("SOAK PURCHASE DISCOUNT");
    p.PROffAcNo = QStringLiteral("SOAKRO");
    p.PROffAcName = QStringLiteral("SOAK PURCHASE ROUND OFF");
    p.POtherAcNo = QStringLiteral("SOAKPO");
    p.POtherAcName = QStringLiteral("SOAK PURCHASE OTHER");
    p.TaxAcNo = QStringLiteral("SOAKTX");
    p.TaxAcName = QStringLiteral("SOAK GST INPUT");
    return p;
}

// A batch as it stood when the workstation started. The list is not read again, so rates that
// other stations write later do not shift what this one keys.
struct SoakBatch {
    QString icode, iname, bhno, tax;
    double mrp = 0, prate = 0, srate = 0;
};

// The first kItems products by id. The opening stock update, batchRates and the check of batch
// bill numbers choose their items in the same way; if one of them chose differently, batches would
// be keyed without opening stock or left unchecked. A purchase rate below 1 is raised to 1, so
// lineRate has something to work from.
std::vector<SoakBatch> soakBatches(const Db& db) {
    std::vector<SoakBatch> out;
    for (const QVariantList& r :
         db.rows(QStringLiteral(
                     "SELECT b.ICode, p.IName, b.Bhno, p.PTax, b.Mrp, b.PRate, b.SRate FROM "
                     "Batch b JOIN (SELECT ICode, IName, PTax FROM Product ORDER BY id LIMIT "
                     "?) p ON p.ICode = b.ICode ORDER BY b.id"),
                 {kItems}))
        out.push_back({NullText(r[0]), NullText(r[1]), NullText(r[2]), NullText(r[3]),
                       NullVal(r[4]), std::max(1.0, NullVal(r[5])), NullVal(r[6])});
    return out;
}

// --- What a document's lines are --------------------------------------------------

QString figure(double v) { return QString::number(v, 'f', 3); }

// Text made to compare equal whichever side it comes from: codes trimmed and in capitals, figures
// to three decimals. Item " ab1", batch "b2", quantity 5, no free, rate 99.5 gives
// "AB1|B2|5.000|0.000|99.500".
QString lineDigest(const QString& icode, const QString& bhno, double qty, double free,
                   double rate) {
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(icode.trimmed().toUpper(), bhno.trimmed().toUpper(), figure(qty), figure(free),
             figure(rate));
}

// The lines as a set: item, batch, quantity, free and rate of each.
template <class Lines>
QString digestOf(const Lines& lines) {
    // Sorted, so the order of the lines on screen or in the table does not matter. Equal lines are
    // kept as often as they occur, so a doubled line still shows as a difference. No lines at all
    // give an empty string, which the check of emptied adjustments depends on.
    QStringList parts;
    for (const auto& l : lines) parts << lineDigest(l.icode, l.bhno, l.qty, l.free, l.rate);
    parts.sort();
    return parts.join(QLatin1Char(';'));
}

// An adjustment's line as digestOf takes it.
struct AdjDigestLine {
    QString icode, bhno;
    double qty = 0, free = 0, rate = 0;
};
// An adjustment has no free quantity, so 0 stands in its place. Its quantity and rate go through
// NullVal here as they do in storedDigest, so a null reads the same on both sides.
QList<AdjDigestLine> adjDigestLines(const QList<AdjLine>& lines) {
    QList<AdjDigestLine> out;
    for (const AdjLine& l : lines)
        out << AdjDigestLine{l.icode, l.bhno, NullVal(l.qnty), 0, NullVal(l.rate)};
    return out;
}

// The saved lines of a stored document, as digestOf gives a screen's (sr
// empty: a kind whose lines carry no series).
QString storedDigest(const Db& db, const QString& sr, const QString& number, const char* recType) {
    // Must build its parts exactly as digestOf does, since the two strings are compared whole. The
    // series is bound last and only when given, which matches the place of its question mark in
    // the statement.
    QStringList parts;
    QVariantList params{number, QString::fromLatin1(recType)};
    if (!sr.isEmpty()) params << sr;
    for (const QVariantList& r : db.rows(
             QStringLiteral("SELECT ICode, Bhno, Qnty, Free, Rate FROM Sld WHERE Billno = ? AND "
                            "Rec_Type = ? AND %1")
                     .arg(sr.isEmpty() ? QString() : QStringLiteral("SR = ? AND ")) +
                 SavedLineSql(),
             params))
        parts << lineDigest(NullText(r[0]), NullText(r[1]), NullVal(r[2]), NullVal(r[3]),
                            NullVal(r[4]));
    parts.sort();
    return parts.join(QLatin1Char(';'));
}

// A batch's purchase and net rate as a bill's line wrote them.
QString batchKey(const QString& icode, const QString& bhno) {
    // The key under which a batch's rates are kept, both in batchRates and in the journal.
    // Followed by ratePair it makes four parts, such as "AB1|B2|90.000|85.500", which
    // checkInvariants splits at the bars again.
    return icode.trimmed().toUpper() + QLatin1Char('|') + bhno.trimmed().toUpper();
}
QString ratePair(double rate, double net) { return figure(rate) + QLatin1Char('|') + figure(net); }

// --- Counts ---------------------------------------------------------------------------

struct Tally {
    // One workstation keeps a tally for each kind of document. The parent adds them up by kind, so
    // the fields are plain counts that can be summed.
    qint64 editSaves = 0, newSaves = 0, changedElsewhere = 0, loadedStored = 0, keptAsNew = 0,
           discards = 0, checkRefusals = 0, connectionFailures = 0, lostReplySaves = 0, errors = 0;
};
struct TallyField {
    const char* key;
    const char* heading;
    qint64 Tally::*field;
};
// One table serves the worker's report, the parent's reading of it and the columns printed at the
// end. A count missing here is neither sent nor shown, and the short keys must differ from one
// another because addTallyWord finds the field by them.
const TallyField kTallyFields[] = {
    {"es", "edited saves", &Tally::editSaves},
    {"ns", "new saves", &Tally::newSaves},
    {"ce", "refused: changed elsewhere", &Tally::changedElsewhere},
    {"ls", "stored one loaded", &Tally::loadedStored},
    {"kn", "kept as new", &Tally::keptAsNew},
    {"di", "discards", &Tally::discards},
    {"cr", "refused by a check", &Tally::checkRefusals},
    {"cf", "connection failures", &Tally::connectionFailures},
    {"lr", "saved, reply lost", &Tally::lostReplySaves},
    {"er", "other errors", &Tally::errors},
};

// Words such as "bill.es=12 bill.ns=0", separated by blanks. The kind must hold no blank, dot or
// equals sign, or the parent would cut the word in the wrong place.
QString tallyWords(const char* kind, const Tally& t) {
    QStringList w;
    for (const TallyField& f : kTallyFields)
        w << QStringLiteral("%1.%2=%3")
                 .arg(QLatin1String(kind), QLatin1String(f.key))
                 .arg(t.*f.field);
    return w.join(QLatin1Char(' '));
}

// Takes "bill.es=12" apart: dot at 4 and equals sign at 7 give the kind "bill", the key "es" and
// 12 to add. Counts of several workstations build up in the same entry.
void addTallyWord(std::map<QString, Tally>& into, const QString& word) {
    const int dot = int(word.indexOf(QLatin1Char('.'))), eq = int(word.indexOf(QLatin1Char('=')));
    // A word without a dot, or with no equals sign after it, is passed over. A missing equals sign
    // gives -1, which the second test also catches.
    if (dot < 0 || eq < dot) return;
    const QString kind = word.left(dot), key = word.mid(dot + 1, eq - dot - 1);
    for (const TallyField& f : kTallyFields)
        if (key == QLatin1String(f.key)) into[kind].*f.field += word.mid(eq + 1).toLongLong();
}

// --- The saves' journal -------------------------------------------------------------

// One save: the document's kind ("B" bill, "R" return), its number, the stamp
// it left (-1: not known, its reply was lost), the lines it saved and (a
// bill's) the rates its lines wrote into their batches.
struct JournalEntry {
    // Stock adjustments are journalled too, with the kind "A".
    QString kind, number;
    int stamp = -1;
    QString digest, rates;
};

// One file for each machine name, so no two processes write to the same one. The shape of the name
// must keep matching the soak-*.journal pattern used to read the journals and to remove those of
// an earlier run.
QString journalPath(const QString& folder, const QString& machine) {
    return QDir(folder).filePath(QStringLiteral("soak-%1.journal").arg(machine));
}

// Gathers the journals of all stations in the folder, the setup workstation's among them, since
// the pool's documents must be traced to a save as well. Entries are in no order of time across
// files; the stamps tell which save was the last.
QList<JournalEntry> readJournals(const QString& folder) {
    QList<JournalEntry> out;
    for (const QFileInfo& fi :
         QDir(folder).entryInfoList({QStringLiteral("soak-*.journal")}, QDir::Files)) {
        QFile f(fi.filePath());
        if (!f.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QStringList p = QString::fromUtf8(line).split(QLatin1Char('\t'));
            // Drops the empty piece after the last line break and a line cut short. The rates are
            // a fifth field that may be absent, hence value(4) further on, which gives an empty
            // string then.
            if (p.size() < 4) continue;
            out << JournalEntry{p[0], p[1], p[2].toInt(), p[3], p.value(4)};
        }
    }
    return out;
}

// --- A workstation ---------------------------------------------------------------------

// Answers every question as the operator of the moment would.
class SoakPrompts : public Prompts {
public:
    // Set by the workstation just before a routine that may ask. The same answer is given to
    // whatever is asked until it is changed, so a step that needs a particular one must set it
    // itself.
    Answer answer = Answer::Yes;

protected:
    Answer doAsk(const QString&, const QString&, Icon) override { return answer; }
    void doTell(const QString&, const QString&, Icon) override {}
    std::optional<QString> doInput(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
};

// Decides between trying again and giving up. The test is on how the message begins, so an error
// whose text has been wrapped in other words would count as an ordinary one.
bool unreachable(const AppError& e) { return e.text().startsWith(kServerUnreachableText); }

// One operator at one machine. Each public edit or new method takes one document from opening to
// its end: saved, discarded, or left after a failure. held_ says what is on screen meanwhile, so
// that leave can drop the right lines from wherever the flow stops, and a finished save clears it
// because nothing is left to drop. Steps run through again or once, which absorb a lost
// connection, while other errors travel up to failed. The object is made for one thread.
class Workstation {
public:
    Workstation(const Db& co, const Db& mainDb, const QString& me, quint32 seed,
                const QString& journal, SoakPrompts& prompts)
        : co_(co),
          mainDb_(mainDb),
          me_(me),
          rng_(seed),
          journal_(journal),
          prompts_(prompts),
          p_(soakParameters()) {
        // Opened for appending, so an existing journal is added to. RunEditSoak removes the old
        // ones before a run; without that, entries of an earlier run would be matched against
        // documents that bear the same numbers.
        if (!journal_.open(QIODevice::WriteOnly | QIODevice::Append))
            throw AppError(QStringLiteral("no journal ") + journal);
        // pickBatch draws an index below the size of this list, so an empty list has to stop the
        // workstation here.
        batches_ = soakBatches(co_);
        if (batches_.empty()) throw AppError(QStringLiteral("no batches to key"));
    }

    // The stored documents the editing workstations open.
    void readPool() {
        poolBills_.clear();
        poolReturns_.clear();
        for (const QVariantList& r : co_.rows(
                 QStringLiteral("SELECT Billno FROM Pur WHERE SR = ? ORDER BY Billno"), {kBills}))
            poolBills_ << NullText(r[0]);
        for (const QVariantList& r :
             co_.rows(QStringLiteral("SELECT Billno FROM Purr WHERE SR = ? ORDER BY Billno"),
                      {kReturns}))
            poolReturns_ << NullText(r[0]);
        // Adjustments have no header table, so their numbers are taken from their saved lines.
        for (const QVariantList& r :
             co_.rows(QStringLiteral("SELECT DISTINCT Billno FROM Sld WHERE Rec_Type = 'A' AND ") +
                      SavedLineSql() + QStringLiteral(" ORDER BY Billno")))
            poolAdjustments_ << NullText(r[0]);
        // The edit methods draw from these lists, so each must hold something at the start. The
        // setup workstation calls this too, which shows at once when one kind of document could
        // not be made.
        if (poolBills_.isEmpty() || poolReturns_.isEmpty() || poolAdjustments_.isEmpty())
            throw AppError(QStringLiteral("no stored documents to edit"));
    }

    // Read by the worker when it reports, one tally for each kind of document. Failures met while
    // finishing are counted here as well.
    Tally bill, ret, adj;

    // Opens a stored bill, changes it, then saves or discards it.
    void editBill() {
        const QString no = poolBills_[int(rng_.bounded(quint32(poolBills_.size())))];
        PurchaseHeader h;
        if (!again(bill, [&] { h = openBill(no); })) return;
        try {
            changeBillLines(h);
            // Draws 0 to 64 save and 65 to 99 discard, so about two openings in three end in a
            // save and the rest exercise the dropping of a changed copy.
            if (rng_.bounded(100) < 65) {
                saveBill(h);
            } else {
                ++bill.discards;
                leave(bill);
            }
        } catch (const AppError& e) {
            failed(bill, e);
        }
    }

    // Keys a new bill, then saves it (always when mustSave) or discards it.
    void newBill(bool mustSave = false) {
        PurchaseHeader h = billHeader();
        // New: copies left behind go, lines left are asked for (at random
        // kept), then the next number with the lines kept gathered under it.
        if (!again(bill, [&] {
                // A retry runs the whole step again and draws afresh whether the lines left are
                // kept. What is kept goes into this bill, so it may end up with more lines than
                // are keyed below.
                DropLeftPurchaseCopies(co_, kBills, me_);
                if (HasPurchaseDraft(co_, kBills, me_) && rng_.bounded(2) == 0)
                    DiscardPurchaseDraft(co_, kBills, me_);
                h.billNo = NewPurchaseBillNo(co_, kBills, me_);
            }))
            return;
        // Set once the number is known. The false marks the lines as a new document's draft, so
        // leave discards a draft and does not look for a copy of a stored bill.
        held_ = Held{Held::Bill, h.billNo, false, {}};
        try {
            const int lines = 1 + int(rng_.bounded(4));
            // One to four lines. An Add that meets a lost connection is not repeated, and one
            // refused by a check adds nothing, so the bill can come out shorter than drawn.
            for (int i = 0; i < lines; ++i) once(bill, [&] { addBillLine(h, newBillLine()); });
            if (mustSave || rng_.bounded(100) < 85) {
                saveBill(h);
            } else {
                ++bill.discards;
                leave(bill);
            }
        } catch (const AppError& e) {
            // While the pool is being made an exception has to stop the run, so it is passed on. A
            // save turned down by a check does not throw: it is counted and the bill is left.
            if (mustSave) throw;
            failed(bill, e);
        }
    }

    void editReturn() {
        // Runs as editBill does, with the return's own tally. The header that openReturn gives
        // carries the stamp, by which the save can be refused when another station has saved the
        // return meanwhile.
        const QString no = poolReturns_[int(rng_.bounded(quint32(poolReturns_.size())))];
        purr::ReturnHeader h;
        if (!again(ret, [&] { h = openReturn(no); })) return;
        try {
            changeReturnLines(h);
            if (rng_.bounded(100) < 65) {
                saveReturn(h);
            } else {
                ++ret.discards;
                leave(ret);
            }
        } catch (const AppError& e) {
            failed(ret, e);
        }
    }

    void newReturn(bool mustSave = false) {
        purr::ReturnHeader h = returnHeader();
        if (!again(ret, [&] {
                // Lines left are asked for: Yes goes on with them, No drops them.
                prompts_.answer = rng_.bounded(2) == 0 ? Answer::Yes : Answer::No;
                purr::OfferLeftReturnDraft(co_, kReturns, me_);
                h.billNo = purr::NewReturnNumber(co_, kReturns, me_);
            }))
            return;
        // A return is left by its header, not by its number alone, so the header is kept with what
        // is held.
        held_ = Held{Held::Return, h.billNo, false, h};
        try {
            const int lines = 1 + int(rng_.bounded(3));
            for (int i = 0; i < lines; ++i) once(ret, [&] { addReturnLine(h, newReturnLine()); });
            if (mustSave || rng_.bounded(100) < 85) {
                saveReturn(h);
            } else {
                ++ret.discards;
                leave(ret);
            }
        } catch (const AppError& e) {
            if (mustSave) throw;
            failed(ret, e);
        }
    }

    void editAdjustment() {
        // This pool can run dry during a run, as numbers are taken out of it once their adjustment
        // has no lines left. The other two pools keep their size.
        if (poolAdjustments_.isEmpty()) return;
        const QString no = poolAdjustments_[int(rng_.bounded(quint32(poolAdjustments_.size())))];
        // A reference to the member, not a copy: leave works on adjSession_, so the session being
        // edited must be that one. It is cleared first so that nothing of the previous adjustment
        // is carried over.
        AdjSession& s = adjSession_;
        s = AdjSession{};
        s.computer = me_;
        if (!again(adj, [&] {
                // Marked as held before the opening. If the server made the copy and only the
                // reply was lost, leave still knows which document to drop.
                held_ = Held{Held::Adjustment, no, true, {}};
                OpenAdjDocument(co_, s, no);
            }))
            return;
        try {
            if (!s.stored) {
                // Its last line taken off by a save: it is no more.
                poolAdjustments_.removeAll(no);
                leave(adj);
                return;
            }
            changeAdjustmentLines(s);
            if (rng_.bounded(100) < 65) {
                saveAdjustment(s);
            } else {
                ++adj.discards;
                leave(adj);
            }
        } catch (const AppError& e) {
            failed(adj, e);
        }
    }

    void newAdjustment(bool mustSave = false) {
        AdjSession& s = adjSession_;
        s = AdjSession{};
        s.computer = me_;
        // New: lines left are asked about (at random kept), then the number.
        if (!again(adj, [&] {
                const WorkingLineKind& k = AdjustmentWorkingLines();
                if (HasWorkingDraft(co_, k, QString(), me_) && rng_.bounded(2) == 0)
                    DiscardWorkingDraft(co_, AdjustmentSeriesLock(), k, QString(), me_);
                // The session takes the new number along with any lines that were kept. held_ is
                // filled from the session afterwards, not from a number of its own.
                OpenAdjDocument(co_, s, NewAdjNumber(co_, me_));
            }))
            return;
        held_ = Held{Held::Adjustment, s.billno, false, {}};
        try {
            const int lines = 1 + int(rng_.bounded(3));
            for (int i = 0; i < lines; ++i) once(adj, [&] { addAdjustmentLine(s, pickBatch()); });
            if (mustSave || rng_.bounded(100) < 85) {
                saveAdjustment(s);
            } else {
                ++adj.discards;
                leave(adj);
            }
        } catch (const AppError& e) {
            if (mustSave) throw;
            failed(adj, e);
        }
    }

    // The end of the day: whatever is held goes, and whatever a failure
    // left behind (a copy whose opening lost its reply, lines kept) goes as
    // New and the discard question drop it. Gives the lines found left.
    int finish() {
        // Stays 0 when the count never gets through. It is taken before anything is dropped, so it
        // includes whatever a document still held has under this machine name, of whichever kind.
        int left = 0;
        again(bill, [&] {
            left =
                co_.scalar(QStringLiteral("SELECT COUNT(*) FROM Sld WHERE ComputerName = ?"), {me_})
                    .toInt();
        });
        // The document on screen goes first, while held_ still tells how it is to be dropped. What
        // follows works by series and machine name and picks up lines that held_ no longer knows
        // of, such as those of a leaving that failed.
        leave(bill);
        again(bill, [&] {
            DropLeftPurchaseCopies(co_, kBills, me_);
            DiscardPurchaseDraft(co_, kBills, me_);
        });
        prompts_.answer = Answer::No;
        again(ret, [&] { purr::OfferLeftReturnDraft(co_, kReturns, me_); });
        again(adj, [&] {
            DiscardWorkingDraft(co_, AdjustmentSeriesLock(), AdjustmentWorkingLines(), QString(),
                                me_);
        });
        return left;
    }

private:
    // What the screen holds: a stored document's working copy or a new
    // document's lines.
    struct Held {
        // Tells leave which routines apply. None is the state between documents, in which leave
        // does nothing.
        enum Kind { None, Bill, Return, Adjustment } kind = None;
        QString number;
        // True for the working copy of a stored document, false for the lines of a new one. For a
        // bill it chooses between dropping the copy and discarding the draft.
        bool copy = false;
        // Filled for a return only. An adjustment's state is in adjSession_, and a bill needs no
        // more than its number.
        purr::ReturnHeader returnHeader;
    };

    // Between 250 and 999 ms, drawn afresh so that the stations do not all come back at the same
    // moment. The 400 tries of again therefore hold 100 to about 400 seconds of pauses, time for
    // the server to be restarted.
    void pause() { QThread::msleep(250 + rng_.bounded(750u)); }

    // A step the operator presses again while the server cannot be reached
    // (each failure counted): false when it never went through.
    bool again(Tally& t, const std::function<void()>& step) {
        // The step may run several times, and an earlier run may have reached the server although
        // its reply was lost. So a step must bear being repeated from its beginning, and callers
        // assign their results inside it instead of adding to them. An error of another sort is
        // not held back.
        for (int tries = 0; tries < kTries; ++tries) {
            try {
                step();
                return true;
            } catch (const AppError& e) {
                if (!unreachable(e)) throw;
                ++t.connectionFailures;
                pause();
            }
        }
        return false;
    }
    // A step told once when the server cannot be reached: the operator goes
    // on with the next.
    bool once(Tally& t, const std::function<void()>& step) {
        // For steps the document can do without, such as a single line. Where the result matters,
        // as in reading the lines to change, the caller stops on false.
        try {
            step();
            return true;
        } catch (const AppError& e) {
            if (!unreachable(e)) throw;
            ++t.connectionFailures;
            pause();
            return false;
        }
    }

    // A failure no screen expects: told, and the document left.
    void failed(Tally& t, const AppError& e) {
        // Both branches end in leaving the document, so the next one starts from an empty screen.
        // Being unreachable counts as a connection failure and not as an error, since the run
        // takes the server away on purpose.
        if (unreachable(e)) {
            ++t.connectionFailures;
            pause();
        } else {
            ++t.errors;
            // The first 20 messages are printed and the rest only counted, so one repeating error
            // does not flood the output. The messages about leaving share the same limit.
            if (told_++ < 20)
                std::fprintf(stderr, "%s: %s\n", me_.toUtf8().constData(),
                             e.text().toUtf8().constData());
        }
        try {
            // Leaving can fail in its turn. The held document is then forgotten, and its lines
            // stay until finish, or until the next new document of that kind asks about lines
            // left.
            leave(t);
        } catch (const AppError& x) {
            ++t.errors;
            if (told_++ < 20)
                std::fprintf(stderr, "%s leaving: %s\n", me_.toUtf8().constData(),
                             x.text().toUtf8().constData());
            held_ = {};
        }
    }

    // Leaving the document held (Refresh, Escape): the discard question
    // answered Yes, the copy or the lines dropped.
    void leave(Tally& t) {
        const Held h = held_;
        if (h.kind == Held::Bill) {
            again(t, [&] {
                if (h.copy) {
                    // Asked as the screen asks before it puts the discard question. The answer is
                    // not used, because the operator here discards either way.
                    PurchaseCopyChanged(co_, kBills, h.number, me_);
                    DropPurchaseCopy(co_, kBills, h.number, me_);
                } else if (HasPurchaseDraft(co_, kBills, me_, h.number)) {
                    DiscardPurchaseDraft(co_, kBills, me_, h.number);
                }
            });
        } else if (h.kind == Held::Return) {
            prompts_.answer = Answer::Yes;
            again(t, [&] { purr::LeaveReturnDraft(co_, h.returnHeader, me_); });
        } else if (h.kind == Held::Adjustment) {
            again(t, [&] {
                AdjDocumentChanged(co_, adjSession_);
                LeaveAdjDocument(co_, adjSession_);
            });
        }
        // Cleared even when the tries ran out, so a later leave does not act on this document
        // again. finish then drops the lines that stayed behind.
        held_ = {};
    }

    void journal(const char* kind, const QString& number, int stamp, const QString& digest,
                 const QString& rates = QString()) {
        // Five fields parted by tabs, in the order readJournals takes them. The digest and the
        // rates use bars and semicolons inside, so a tab can serve between the fields.
        journal_.write(QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                           .arg(QLatin1String(kind), number)
                           .arg(stamp)
                           .arg(digest, rates)
                           .toUtf8());
        // Flushed after each entry, so a save already reported by the server is on record even if
        // the process ends without closing the file. A missing entry would make checkInvariants
        // report a document that no save wrote.
        journal_.flush();
    }

    const SoakBatch& pickBatch() { return batches_[rng_.bounded(quint32(batches_.size()))]; }
    const SoakSupplier& pickSupplier() {
        return kSuppliers[rng_.bounded(quint32(std::size(kSuppliers)))];
    }

    // --- Purchase bills ---------------------------------------------------------------

    PurchaseHeader billHeader() {
        const SoakSupplier& s = pickSupplier();
        PurchaseHeader h;
        h.sr = kBills;
        h.vdate = kDay;
        h.vdateText = kDay.toString(QStringLiteral("dd/MM/yyyy"));
        h.acno = QLatin1String(s.acno);
        h.acname = QLatin1String(s.name);
        h.custType = QLatin1String(s.ctype);
        // The machine name and a running number, such as NEW-01-1. The counter is shared with the
        // returns and goes up even when the document is discarded, so a workstation does not
        // repeat a reference within a run.
        h.pbillNo = QStringLiteral("%1-%2").arg(me_).arg(++keyed_);
        h.pdate = kDay.addDays(-2);
        // Not a cash bill: the supplier's account is to carry the whole amount, which is what
        // taxAndLedgerOff compares with the bill's amount.
        h.cash = false;
        return h;
    }

    // As the screen opens a stored bill: the stamp first, the bill, then
    // this workstation's copy of its lines.
    PurchaseHeader openBill(const QString& no) {
        // If another station saves between this read and the next, the stamp is older than the
        // lines and the save is refused as changed elsewhere. Read the other way round, old lines
        // would go with a new stamp and overwrite that save unnoticed.
        const int stamp = ReadDocumentStamp(co_, guarded::purchaseBill(), kBills, no);
        const auto rec = ReadPurchase(co_, kBills, no);
        if (!rec) throw AppError(QStringLiteral("purchase bill %1 is gone").arg(no));
        // Before the copy is made, so that a copy whose reply was lost can still be dropped by
        // leave.
        held_ = Held{Held::Bill, no, true, {}};
        OpenPurchaseCopy(co_, kBills, no, me_);
        PurchaseHeader h = rec->header;
        // Marks the bill as one already stored. saveBill passes it on as loaded and counts the
        // save as an edit because of it.
        h.saved = true;
        h.stamp = stamp;
        h.vdateText = h.vdate.toString(QStringLiteral("dd/MM/yyyy"));
        return h;
    }

    PurchaseLineEntry newBillLine() {
        const SoakBatch& b = pickBatch();
        PurchaseLineEntry e;
        e.icode = b.icode;
        e.iname = b.iname;
        e.qty = 1 + rng_.bounded(20);
        e.rate = lineRate(b.prate);
        e.srate = b.srate;
        e.tax = b.tax;
        // One line in five. The MRP goes up by 1 to 3 and the batch number stays empty; otherwise
        // the line names an existing batch as if the operator had typed it.
        if (rng_.bounded(5) == 0) {
            // A new MRP: the batch scheme makes a batch of its own for it.
            e.mrp = b.mrp + 1 + rng_.bounded(3);
        } else {
            e.mrp = b.mrp;
            e.bhno = b.bhno;
            e.bhnoTyped = true;
        }
        return e;
    }

    // A purchase rate up to a tenth below the item's, in paise: each save's
    // lines write their own into their batches.
    double lineRate(double prate) {
        // The factor runs from 901 to 1000 thousandths. With a rate of 100 and a draw of 37 it is
        // 100 * 963 / 10 = 9630 paise, so 96.30. The varied rates let the rates check tell which
        // save a batch's figures came from, and the floor of 0.01 keeps a rate from reaching zero.
        return std::max(0.01, qRound64(prate * (1000 - rng_.bounded(100u)) / 10.0) / 100.0);
    }

    // A listed line opened for change (Modify), its quantity changed and
    // at times its rate.
    PurchaseLineEntry changedBillLine(const PurchaseListLine& l) {
        PurchaseLineEntry e;
        // edit and srno together name the line that is replaced, so the Add changes it and does
        // not put a second one beside it.
        e.edit = true;
        e.srno = l.srno;
        e.icode = l.icode;
        e.iname = l.iname;
        // Five less to five more, but at least 1: a quantity of 3 with a draw of 0 would come to
        // -2 and is set to 1.
        e.qty = std::max(1.0, l.qty + double(rng_.bounded(11)) - 5);
        e.free = l.free;
        // About half the changes keep the rate. The others start from the line's present rate, so
        // a bill edited again and again drifts downwards.
        e.rate = rng_.bounded(2) == 0 ? l.rate : lineRate(l.rate);
        e.disc = l.disc;
        e.tax = l.tax;
        e.bhno = l.bhno;
        e.size = l.size;
        e.colour = l.colour;
        e.mrp = l.mrp;
        e.exp = l.exp;
        e.mfg = l.mfg;
        e.lotDisc = l.lotDisc;
        e.style = l.style;
        e.fit = l.fit;
        // The list does not give the sale rate, so it comes from the batch. The MRP stands in when
        // the batch is not found.
        const auto batch = BatchOf(co_, l.icode, l.bhno);
        e.srate = batch ? batch->srate : l.mrp;
        return e;
    }

    // Add: the line's checks, its questions (a new MRP goes on, the line's
    // expiry is written, the batch's barcode and the item's rates are kept),
    // then the line.
    void addBillLine(const PurchaseHeader& h, const PurchaseLineEntry& e) {
        // Refusals come back as values, not as exceptions, both from this check and from the Add
        // itself. Either way the line is counted as refused and the bill goes on without it.
        if (const auto no = CheckPurchaseLine(co_, h, p_, e)) {
            refusedByCheck(bill, no->text);
            return;
        }
        const LineQuestions q = PurchaseLineQuestions(co_, h, p_, e);
        LineAnswers a;
        a.keepBatchExpiry = false;
        a.replaceBarcode = false;
        a.changeItemRates = false;
        if (q.mrpChange) a.keepBatchExpiry = false;  // Yes: the Add goes on
        const auto r = AddPurchaseLine(co_, h, p_, me_, e, a);
        if (const auto* no = std::get_if<PurchaseRefusal>(&r)) refusedByCheck(bill, no->text);
    }

    void changeBillLines(const PurchaseHeader& h) {
        // Read once and used for both steps below, so the line taken off may be the very one that
        // was just changed.
        QList<PurchaseListLine> lines;
        if (!once(bill, [&] { lines = ListPurchaseLines(co_, kBills, h.billNo, me_, true); }))
            return;
        if (!lines.isEmpty()) {
            const PurchaseListLine& l = lines[int(rng_.bounded(quint32(lines.size())))];
            once(bill, [&] { addBillLine(h, changedBillLine(l)); });
        }
        // With fewer than two lines one is added, never one removed, so this method does not empty
        // a bill. From two lines on, it is an even chance.
        if (lines.size() < 2 || rng_.bounded(2) == 0) {
            once(bill, [&] { addBillLine(h, newBillLine()); });
        } else {
            const int srno = lines[int(rng_.bounded(quint32(lines.size())))].srno;
            once(bill, [&] { RemovePurchaseLine(co_, h, me_, srno); });
        }
    }

    void refusedByCheck(Tally& t, const QString& text) {
        // An expected outcome of keying under stock checks, so it has its own count and does not
        // spoil the run. The first five reasons are printed for each workstation.
        ++t.checkRefusals;
        if (refusalsTold_++ < 5)
            std::fprintf(stderr, "%s refused: %s\n", me_.toUtf8().constData(),
                         text.simplified().toUtf8().constData());
    }

    // Save as the screen runs it: a save whose reply was lost looked up
    // first, the stock cut asked about (agreed), the posting gaps agreed,
    // then the save with its token; a lost connection tried again.
    void saveBill(const PurchaseHeader& h) {
        using Kind = PurchaseSaveOutcome::Kind;
        // Taken from the header before the first try, since the tallies distinguish an edited bill
        // from a new one after the save as well.
        const bool loaded = h.saved;
        QString digest, rates;
        if (!again(bill, [&] {
                // Digest and rates are read while the lines still belong to this machine.
                // lineRates finds them by machine name, and stored lines carry none, so after the
                // save it would be too late.
                digest = digestOf(ListPurchaseLines(co_, kBills, h.billNo, me_, loaded));
                rates = lineRates(h.billNo);
            }))
            throw AppError(QStringLiteral("the server did not come back"));
        for (int tries = 0; tries < kTries; ++tries) {
            try {
                // On a first try nothing is pending and this falls through. After a lost reply it
                // looks up what became of the token already sent, so that a bill which was saved
                // is not saved a second time.
                if (const auto pending = SettlePendingPurchaseSave(co_, pendingBill_)) {
                    if (pending->kind == Kind::Unknown) {
                        ++bill.connectionFailures;
                        pause();
                        continue;
                    }
                    // The earlier save turned out to have ended some other way than saved, which a
                    // soak does not expect. It goes up as an error, and the caller leaves the
                    // bill.
                    if (pending->kind != Kind::SavedAfterAll) throw AppError(pending->text);
                    ++(loaded ? bill.editSaves : bill.newSaves);
                    ++bill.lostReplySaves;
                    // The number comes from the lookup, but the stamp went with the lost reply.
                    // The -1 makes checkInvariants match this entry by its lines alone.
                    journal("B", pending->savedNo, -1, digest, rates);
                    held_ = {};
                    return;
                }
                const PurchaseCutCheck cut = PurchaseSaveCutCheck(co_, h, p_, me_);
                // A refusal ends the bill. Otherwise the quantities found below are handed to the
                // save in cut.below, which is how the operator's agreement reaches it.
                if (cut.refusal) {
                    refusedByCheck(bill, cut.refusal->text);
                    leave(bill);
                    return;
                }
                // Worked out anew on each try and handed on as agreed, since other stations may
                // have saved since the last one.
                const QStringList gaps = PurchaseSaveGaps(co_, h, p_, me_, loaded);
                const PurchaseSaveOutcome o = SavePurchaseWithToken(
                    co_, mainDb_, h, p_, me_, me_, loaded, gaps, pendingBill_, cut.below);
                switch (o.kind) {
                    case Kind::Saved:
                        ++(loaded ? bill.editSaves : bill.newSaves);
                        journal("B", o.saved.billNo, o.saved.stamp, digest, rates);
                        held_ = {};
                        return;
                    case Kind::Refused:
                        refusedByCheck(bill, o.refusal.text);
                        leave(bill);
                        return;
                    // Not counted as an error: a second station holding the same pool bill makes
                    // this a normal result.
                    case Kind::ChangedElsewhere:
                        ++bill.changedElsewhere;
                        billChangedElsewhere(h);
                        return;
                    case Kind::SavedAfterAll:
                        ++(loaded ? bill.editSaves : bill.newSaves);
                        ++bill.lostReplySaves;
                        journal("B", o.savedNo, -1, digest, rates);
                        held_ = {};
                        return;
                    case Kind::DeletedAfterAll:
                        throw AppError(o.text);
                    // Both are met by another turn of the loop, as continue here belongs to the
                    // for and not to the switch. The next turn starts by settling the token in
                    // pendingBill_.
                    case Kind::NotSaved:
                    case Kind::Unknown:
                        ++bill.connectionFailures;
                        pause();
                        continue;
                }
            } catch (const AppError& e) {
                if (!unreachable(e)) throw;
                ++bill.connectionFailures;
                pause();
            }
        }
        throw AppError(QStringLiteral("the server did not come back"));
    }

    // The rates this workstation's lines of the bill (a new one's, or its
    // copy of a stored one) wrote into their batches.
    QString lineRates(const QString& no) {
        // Entries of item, batch, rate and net rate with semicolons between them. The machine name
        // in the WHERE matters for an edited bill, whose stored lines stand under the same number
        // as its copy.
        QStringList parts;
        for (const QVariantList& r : co_.rows(
                 QStringLiteral("SELECT ICode, Bhno, Rate, NetPRate FROM Sld WHERE Billno = ? AND "
                                "SR = ? AND Rec_Type = 'P' AND ComputerName = ?"),
                 {no, kBills, me_}))
            parts << batchKey(NullText(r[0]), NullText(r[1])) + QLatin1Char('|') +
                         ratePair(NullVal(r[2]), NullVal(r[3]));
        return parts.join(QLatin1Char(';'));
    }

    // The question after a refused save: Yes loads the stored bill (left
    // again as it came), No keeps this workstation's lines as a new bill,
    // saved.
    void billChangedElsewhere(const PurchaseHeader& h) {
        // An even chance between the two answers. Loading the stored bill gives up this station's
        // changes and opens the bill only to leave it again, which runs the opening and dropping
        // once more right after a conflict.
        if (rng_.bounded(2) == 0) {
            ++bill.loadedStored;
            again(bill, [&] { DropPurchaseCopy(co_, kBills, h.billNo, me_); });
            held_ = {};
            if (!again(bill, [&] { openBill(h.billNo); })) return;
            leave(bill);
            return;
        }
        ++bill.keptAsNew;
        QString next;
        if (!again(bill, [&] { next = KeepPurchaseAsNew(co_, mainDb_, h, me_).number; })) return;
        // From here the lines belong to a new bill, so what is held changes from a copy to a
        // draft. If the following save fails, leave then discards the draft under the new number.
        held_ = Held{Held::Bill, next, false, {}};
        PurchaseHeader n = h;
        // The header is turned into that of a new bill: new number, not saved, no stamp. With the
        // old stamp left in, the save would be compared with a document it no longer belongs to.
        n.billNo = next;
        n.saved = false;
        n.stamp.reset();
        // The bill goes through the whole save again and is counted under new saves in addition to
        // kept as new.
        saveBill(n);
    }

    // --- Purchase returns -------------------------------------------------------------

    purr::ReturnHeader returnHeader() {
        const SoakSupplier& s = pickSupplier();
        purr::ReturnHeader h;
        h.sr = kReturns;
        h.vdate = kDay;
        h.vdateText = kDay.toString(QStringLiteral("dd/MM/yyyy"));
        h.acno = QLatin1String(s.acno);
        h.acname = QLatin1String(s.name);
        h.custType = purr::SupplierType(QLatin1String(s.ctype));
        h.refNo = QStringLiteral("%1-%2").arg(me_).arg(++keyed_);
        h.refDate = kDay.addDays(-3);
        h.cash = false;
        return h;
    }

    // As the screen opens a stored return: read with its stamp, then this
    // workstation's copy of its lines.
    purr::ReturnHeader openReturn(const QString& no) {
        const auto r = purr::ReadPurReturn(co_, no);
        const auto* x = std::get_if<purr::ReadReturn>(&r);
        // Whatever the read gives instead of a return is treated as an error and ends this
        // opening; failure to connect arrives as an exception and is tried again by the caller.
        if (!x) throw AppError(QStringLiteral("purchase return %1 cannot be opened").arg(no));
        held_ = Held{Held::Return, no, true, x->header};
        purr::OpenReturnCopy(co_, x->header, me_);
        return x->header;
    }

    purr::ReturnLineEntry newReturnLine() {
        const SoakBatch& b = pickBatch();
        purr::ReturnLineEntry e;
        e.icode = b.icode;
        e.iname = b.iname;
        e.bhno = b.bhno;
        // One to five pieces, set against the opening stock of 5,000 a batch, at the purchase rate
        // read when the workstation started.
        e.qty = 1 + rng_.bounded(5);
        e.rate = b.prate;
        e.tax = b.tax;
        return e;
    }

    void addReturnLine(const purr::ReturnHeader& h, const purr::ReturnLineEntry& e) {
        const auto r = purr::AddReturnLine(co_, p_, h, me_, e);
        // As with bills, a refusal is a value: it is counted and the return goes on without the
        // line.
        if (const auto* no = std::get_if<purr::Refusal>(&r)) refusedByCheck(ret, no->text);
    }

    void changeReturnLines(const purr::ReturnHeader& h) {
        QList<purr::ReturnLineRow> lines;
        if (!once(ret, [&] { lines = purr::LoadReturnLines(co_, h, me_); })) return;
        if (!lines.isEmpty()) {
            const purr::ReturnLineRow& l = lines[int(rng_.bounded(quint32(lines.size())))];
            purr::ReturnLineEntry e;
            e.edit = true;
            e.srno = l.srno;
            e.icode = l.icode;
            e.iname = l.iname;
            e.bhno = l.bhno;
            // Two less to two more, but at least 1. The rate is left as it was, unlike a bill's.
            e.qty = std::max(1.0, l.qty + double(rng_.bounded(5)) - 2);
            e.rate = l.rate;
            e.disc = l.disc;
            e.tax = l.tax;
            once(ret, [&] { addReturnLine(h, e); });
        }
        // The same rule as for bills: a return with fewer than two lines gains one, so a removal
        // leaves at least one line.
        if (lines.size() < 2 || rng_.bounded(2) == 0) {
            once(ret, [&] { addReturnLine(h, newReturnLine()); });
        } else {
            const int srno = lines[int(rng_.bounded(quint32(lines.size())))].srno;
            once(ret, [&] {
                const auto r = purr::RemoveReturnLine(co_, h, me_, srno);
                if (const auto* no = std::get_if<purr::Refusal>(&r)) refusedByCheck(ret, no->text);
            });
        }
    }

    void saveReturn(const purr::ReturnHeader& h) {
        QString digest;
        // Read before the save, as for a bill. Returns write no rates to compare, so their journal
        // entries leave that field empty.
        if (!again(ret, [&] { digest = digestOf(purr::LoadReturnLines(co_, h, me_)); }))
            throw AppError(QStringLiteral("the server did not come back"));
        for (int tries = 0; tries < kTries; ++tries) {
            std::variant<purr::SavedReturn, purr::Refusal> r;
            GuardedSave sent;
            try {
                // The guard gives the token and remembers it in pendingReturn_, so a repeat after
                // a lost reply is recognised. The lambda puts the routine's own result into r,
                // which has a meaning only when the kind is Done.
                sent = RunGuardedSave(
                    co_, guarded::purchaseReturn(), pendingReturn_, [&](const QString& token) {
                        r = purr::SaveReturn(co_, mainDb_, p_, h, me_, me_, token);
                    });
            } catch (const DocumentChangedElsewhere&) {
                ++ret.changedElsewhere;
                returnChangedElsewhere(h);
                return;
            } catch (const AppError& e) {
                if (!unreachable(e)) throw;
                ++ret.connectionFailures;
                pause();
                continue;
            }
            switch (sent.kind) {
                // Done says that the call went through, not that the return was stored. The
                // routine may have refused it, and this shows only in r.
                case GuardedSave::Done:
                    if (const auto* no = std::get_if<purr::Refusal>(&r)) {
                        refusedByCheck(ret, no->text);
                        leave(ret);
                        return;
                    } else {
                        const purr::SavedReturn& s = std::get<purr::SavedReturn>(r);
                        ++(h.loaded ? ret.editSaves : ret.newSaves);
                        journal("R", s.billNo, s.stamp, digest);
                        held_ = {};
                        return;
                    }
                // An earlier try had stored the return and lost its reply. Its stamp is unknown,
                // and the number falls back to the header's when the guard has none.
                case GuardedSave::SavedBefore:
                    ++(h.loaded ? ret.editSaves : ret.newSaves);
                    ++ret.lostReplySaves;
                    journal("R", sent.saved ? sent.saved->number : h.billNo, -1, digest);
                    held_ = {};
                    return;
                case GuardedSave::ChangedElsewhere:
                    ++ret.changedElsewhere;
                    returnChangedElsewhere(h);
                    return;
                case GuardedSave::NotSaved:
                case GuardedSave::Unknown:
                    ++ret.connectionFailures;
                    pause();
                    continue;
            }
        }
        throw AppError(QStringLiteral("the server did not come back"));
    }

    void returnChangedElsewhere(const purr::ReturnHeader& h) {
        if (rng_.bounded(2) == 0) {
            ++ret.loadedStored;
            again(ret, [&] { purr::DiscardReturnLines(co_, h, me_); });
            held_ = {};
            if (!again(ret, [&] { openReturn(h.billNo); })) return;
            leave(ret);
            return;
        }
        ++ret.keptAsNew;
        QString next;
        if (!again(ret, [&] { next = purr::KeepReturnLinesAsNew(co_, h, me_); })) return;
        purr::ReturnHeader n = h;
        n.billNo = next;
        n.loaded = false;
        n.stamp.reset();
        // Cleared along with the stamp and the loaded mark, so nothing tied to the stored return
        // goes along with the new number.
        n.droppedSetOffs.clear();
        // Held with the changed header, since leaving a return works from the header and must name
        // the new number, not the stored one's.
        held_ = Held{Held::Return, next, false, n};
        saveReturn(n);
    }

    // --- Stock adjustments ------------------------------------------------------------

    // A batch counted: leaving its box gives its stock, the counted figure
    // is typed near it, then the line.
    void addAdjustmentLine(AdjSession& s, const SoakBatch& b) {
        const AdjBatchStock stock = LeaveAdjBatch(co_, b.icode, b.bhno, QStringLiteral("PRate"));
        // The batch may be gone by the time it is counted. That is treated as a refusal by a
        // check, and the adjustment goes on without the line.
        if (!stock.found) {
            refusedByCheck(adj, UnknownBatchText(b.icode, b.bhno));
            return;
        }
        AdjLineEntry e;
        e.iname = b.iname;
        e.icode = b.icode;
        e.bhno = b.bhno;
        // The stock just read, less 20 to plus 20, but not below zero: a stock of 5 with a draw of
        // 3 gives 5 + 3 - 20 = -12, so 0 is entered.
        e.actual = std::max(0.0, stock.curQty + double(rng_.bounded(41)) - 20);
        e.rate = stock.rate;
        e.vdate = kDay;
        e.remark = QStringLiteral("COUNTED");
        const AdjLineResult r = AddAdjLine(co_, s, e);
        if (!r.error.isEmpty()) refusedByCheck(adj, r.error);
        held_.number = s.billno;  // the number the first line took
    }

    // A counted item counted again (its lines off, a new count), then an
    // item added or another's lines taken off.
    void changeAdjustmentLines(AdjSession& s) {
        QList<AdjLine> lines;
        if (!once(adj, [&] { lines = AdjSessionLines(co_, s); })) return;
        if (!lines.isEmpty()) {
            const AdjLine l = lines[int(rng_.bounded(quint32(lines.size())))];
            // The line gives the codes, while counting needs the name too, so the batch is looked
            // up in the list read at the start. If it is not there, the item's lines are taken off
            // and not counted again.
            const auto b = std::find_if(
                batches_.cbegin(), batches_.cend(),
                [&](const SoakBatch& x) { return x.icode == l.icode && x.bhno == l.bhno; });
            // Takes off the lines of the item in all its batches, but only the batch chosen above
            // is counted again. One edit can therefore remove more lines than it puts back.
            once(adj, [&] { DeleteAdjItemLines(co_, s, l.icode); });
            if (b != batches_.cend()) once(adj, [&] { addAdjustmentLine(s, *b); });
        }
        // The size is that of the list read at the start, before the lines above went. Two lines
        // of one item can both be taken off here, which leaves the adjustment empty;
        // checkInvariants allows for such a save.
        if (lines.size() < 2 || rng_.bounded(2) == 0) {
            once(adj, [&] { addAdjustmentLine(s, pickBatch()); });
        } else {
            const QString icode = lines[int(rng_.bounded(quint32(lines.size())))].icode;
            once(adj, [&] { DeleteAdjItemLines(co_, s, icode); });
        }
    }

    void saveAdjustment(AdjSession& s) {
        QString digest;
        bool changed = true;
        if (!again(adj, [&] {
                // The digest may be empty here, when the edit took off the last line. Such an
                // entry is the proof that the adjustment is rightly missing at the end.
                digest = digestOf(adjDigestLines(AdjSessionLines(co_, s)));
                changed = AdjDocumentChanged(co_, s);
            }))
            throw AppError(QStringLiteral("the server did not come back"));
        // Opened and left as it was: nothing to save.
        if (!changed) {
            ++adj.discards;
            leave(adj);
            return;
        }
        // Number and stored mark are kept from before the save, so the tally and the journal do
        // not depend on what the session holds after it.
        const QString no = s.billno;
        const bool stored = s.stored;
        for (int tries = 0; tries < kTries; ++tries) {
            std::optional<int> stamp;
            GuardedSave sent;
            try {
                sent = RunGuardedSave(
                    co_, guarded::stockAdjustment(), pendingAdjustment_,
                    [&](const QString& token) { stamp = SaveAdjDocument(co_, s, token); });
            } catch (const DocumentChangedElsewhere&) {
                ++adj.changedElsewhere;
                adjustmentChangedElsewhere(s);
                return;
            } catch (const AppError& e) {
                if (!unreachable(e)) throw;
                ++adj.connectionFailures;
                pause();
                continue;
            }
            switch (sent.kind) {
                case GuardedSave::Done:
                    // The call went through but gave no stamp, so no document was written. It is
                    // counted as refused and not journalled, as an entry would claim a save that
                    // did not happen.
                    if (!stamp) {
                        refusedByCheck(adj, QStringLiteral("nothing to save"));
                        leave(adj);
                        return;
                    }
                    ++(stored ? adj.editSaves : adj.newSaves);
                    journal("A", no, *stamp, digest);
                    held_ = {};
                    return;
                case GuardedSave::SavedBefore:
                    ++(stored ? adj.editSaves : adj.newSaves);
                    ++adj.lostReplySaves;
                    journal("A", sent.saved ? sent.saved->number : no, -1, digest);
                    held_ = {};
                    return;
                case GuardedSave::ChangedElsewhere:
                    ++adj.changedElsewhere;
                    adjustmentChangedElsewhere(s);
                    return;
                case GuardedSave::NotSaved:
                case GuardedSave::Unknown:
                    ++adj.connectionFailures;
                    pause();
                    continue;
            }
        }
        throw AppError(QStringLiteral("the server did not come back"));
    }

    void adjustmentChangedElsewhere(AdjSession& s) {
        // Copied out because s is opened again or given a new number below.
        const QString no = s.billno;
        if (rng_.bounded(2) == 0) {
            ++adj.loadedStored;
            again(adj, [&] { LeaveAdjDocument(co_, s); });
            held_ = {};
            if (!again(adj, [&] {
                    held_ = Held{Held::Adjustment, no, true, {}};
                    OpenAdjDocument(co_, s, no);
                }))
                return;
            leave(adj);
            return;
        }
        ++adj.keptAsNew;
        // Gives the session its new number, which is why held_ is filled from s only after it. The
        // session then goes through the full save like any new adjustment.
        if (!again(adj, [&] { KeepAdjAsNew(co_, s); })) return;
        held_ = Held{Held::Adjustment, s.billno, false, {}};
        saveAdjustment(s);
    }

    Db co_, mainDb_;
    QString me_;
    QRandomGenerator rng_;
    QFile journal_;
    SoakPrompts& prompts_;
    Parameters p_;
    std::vector<SoakBatch> batches_;
    QStringList poolBills_, poolReturns_;
    // A token must outlive the single try, so these belong to the workstation. One for each kind
    // keeps a bill's unsettled save from being taken for a return's.
    PendingSave pendingBill_, pendingReturn_, pendingAdjustment_;
    QStringList poolAdjustments_;
    AdjSession adjSession_;  // the adjustment on screen
    Held held_;
    // Running numbers for the whole life of the workstation: supplier references used, errors
    // printed and refusals printed.
    int keyed_ = 0, told_ = 0, refusalsTold_ = 0;
};

// --- The worker's stdin -------------------------------------------------------------

// A line from the parent, waited for.
QString readCommand() {
    // Read byte by byte with no buffer in between. A buffered read could take in a following
    // "stop" together with "go", and the poll in stopAsked would then not see it.
    QByteArray line;
    char c = 0;
    while (::read(0, &c, 1) == 1 && c != '\n') line += c;
    return QString::fromUtf8(line).trimmed();
}

// Whether the parent has said stop (or gone).
bool stopAsked() {
    // A timeout of zero, so the worker is not held up between documents. The command is noticed
    // and not read, so once it has come, later calls answer true as well.
    pollfd p{0, POLLIN, 0};
    if (::poll(&p, 1, 0) <= 0) return false;
    return true;  // "stop", or the end of the stream
}

// --- The parent -----------------------------------------------------------------------

void writeTo(QProcess& p, const QString& line) {
    p.write((line + QLatin1Char('\n')).toUtf8());
    // A QProcess sends its data from the event loop or from such a wait. Without it the command
    // could sit in the parent while the worker waits for it.
    p.waitForBytesWritten(5000);
}

QString readLineOf(QProcess& p, int limitMs) {
    QElapsedTimer t;
    t.start();
    while (!p.canReadLine()) {
        // Looks for a line again after seeing the process stopped, since its last words may have
        // come in between the two tests.
        if (p.state() == QProcess::NotRunning && !p.canReadLine())
            throw AppError(QStringLiteral("a workstation stopped early"));
        if (t.elapsed() > limitMs) throw AppError(QStringLiteral("a workstation did not answer"));
        // Waits in slices of 200 ms, so the limit and the state of the process are looked at in
        // between.
        p.waitForReadyRead(200);
    }
    return QString::fromUtf8(p.readLine()).trimmed();
}

// pg_ctl restart -m fast on the private server's data folder (a server
// that is gone is started again, with the options it last ran with). Gives
// the seconds it took, or nothing when the folder is not known or it failed.
std::optional<double> restartServer(const std::function<void(const QString&)>& say) {
    const QString data = qEnvironmentVariable("RETAIL_BENCH_PG_DATA");
    // Without the data folder the soak still runs, only without this event. The caller prints "no
    // restart" for the missing result.
    if (data.isEmpty()) {
        say(
            QStringLiteral("  no restart: RETAIL_BENCH_PG_DATA does not name the server's data "
                           "folder"));
        return std::nullopt;
    }
    // The program stands first in the argument list, because under root it is itself an argument
    // of runuser. Otherwise it is taken off the front again further down.
    const QString pgCtl = qEnvironmentVariable("RETAIL_BENCH_PG_CTL", QStringLiteral("pg_ctl"));
    QStringList args{pgCtl,
                     QStringLiteral("-D"),
                     data,
                     QStringLiteral("-w"),
                     QStringLiteral("-t"),
                     QStringLiteral("120"),
                     QStringLiteral("-m"),
                     QStringLiteral("fast")};
    const QString log = qEnvironmentVariable("RETAIL_BENCH_PG_LOG");
    if (!log.isEmpty()) args << QStringLiteral("-l") << log;
    args << QStringLiteral("restart");
    // The server refuses to run as root: pg_ctl runs as its owner.
    if (::geteuid() == 0)
        args = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--")} +
               args;
    const QString program = ::geteuid() == 0 ? QStringLiteral("runuser") : args.takeFirst();
    QProcess p;
    p.setWorkingDirectory(QFileInfo(data).absolutePath());
    p.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer t;
    t.start();
    p.start(program, args);
    // 180 seconds here against the 120 given to pg_ctl, so it is pg_ctl that gives up first and
    // its message can still be shown.
    if (!p.waitForFinished(180000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        QString tail;
        // The last 800 bytes of the server's log, or the whole of a shorter one, added to the
        // message because pg_ctl itself says little about why a start failed.
        if (QFile f(log); !log.isEmpty() && f.open(QIODevice::ReadOnly)) {
            f.seek(std::max<qint64>(0, f.size() - 800));
            tail = QStringLiteral(" (the log ends: %1)")
                       .arg(QString::fromUtf8(f.readAll()).simplified());
        }
        say(QStringLiteral("  the restart failed: %1%2")
                .arg(QString::fromUtf8(p.readAll()).simplified(), tail));
        return std::nullopt;
    }
    return t.elapsed() / 1000.0;
}

// The processes whose parent is pid.
QList<qint64> childrenOf(qint64 pid) {
    // Direct children only, found by walking /proc. A process that ends between the listing and
    // the opening of its stat file is passed over.
    QList<qint64> out;
    for (const QFileInfo& fi : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs)) {
        bool number = false;
        const qint64 child = fi.fileName().toLongLong(&number);
        if (!number) continue;
        QFile stat(fi.filePath() + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) continue;
        // "pid (name) state ppid ...": the name may hold blanks.
        const QByteArray text = stat.readAll();
        // The last closing bracket, as the name may hold brackets too. From "812 (postgres) S 800
        // ..." the part after it is "S 800 ...", so the second field, 800, is the parent.
        const int close = int(text.lastIndexOf(')'));
        if (close < 0) continue;
        const QList<QByteArray> f = text.mid(close + 2).split(' ');
        if (f.size() > 1 && f[1].toLongLong() == pid) out << child;
    }
    return out;
}

// kill -9 of the private server (its postmaster, then every process it
// started), then the server started again as it last ran. Gives the
// seconds until it was back, or nothing when it could not be done.
std::optional<double> killServer(const std::function<void(const QString&)>& say) {
    const QString data = qEnvironmentVariable("RETAIL_BENCH_PG_DATA");
    if (data.isEmpty()) {
        say(QStringLiteral(
            "  no kill: RETAIL_BENCH_PG_DATA does not name the server's data folder"));
        return std::nullopt;
    }
    QFile pidFile(QDir(data).filePath(QStringLiteral("postmaster.pid")));
    if (!pidFile.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("  no kill: the server's postmaster.pid cannot be read"));
        return std::nullopt;
    }
    // Its lines: the process, the data folder, the start, the port, the
    // socket folder.
    const QList<QByteArray> lines = pidFile.readAll().split('\n');
    pidFile.close();
    const qint64 postmaster = lines.value(0).trimmed().toLongLong();
    // Lines count from 0 here: 4 is the socket folder and 3 the port. With /tmp and 5433 the name
    // is /tmp/.s.PGSQL.5433.lock.
    const QString socketLock = QStringLiteral("%1/.s.PGSQL.%2.lock")
                                   .arg(QString::fromUtf8(lines.value(4).trimmed()),
                                        QString::fromUtf8(lines.value(3).trimmed()));
    // A line that is no number reads as 0, and kill takes 0 for the caller's own process group, -1
    // for everything it may signal and 1 for init. None of these may reach the calls below.
    if (postmaster <= 1) return std::nullopt;
    QElapsedTimer t;
    t.start();
    // Stopped first, it starts no backend while its children are listed.
    ::kill(pid_t(postmaster), SIGSTOP);
    // Has to be listed before the kill: once the postmaster is gone its children get another
    // parent and could no longer be found by it.
    const QList<qint64> children = childrenOf(postmaster);
    ::kill(pid_t(postmaster), SIGKILL);
    for (const qint64 c : children) ::kill(pid_t(c), SIGKILL);
    // Every one of them gone (a zombie holds nothing), so the new server
    // finds its memory free.
    const auto alive = [](qint64 pid) {
        // A process counts as gone when its stat file cannot be opened or its state is Z. The
        // state is the first character after the name's closing bracket and a blank.
        QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!f.open(QIODevice::ReadOnly)) return false;
        const QByteArray text = f.readAll();
        const int close = int(text.lastIndexOf(')'));
        return close >= 0 && text.mid(close + 2, 1) != "Z";
    };
    QList<qint64> all = children;
    all << postmaster;
    // Waits up to a minute and then goes on all the same; a start that fails because of it is
    // tried again below.
    while (t.elapsed() < 60000 && std::any_of(all.cbegin(), all.cend(), alive))
        QThread::msleep(100);
    // Its lock files name a process that is gone (unreaped, it would still
    // seem to run): pg_ctl then starts it as it last ran.
    QFile::remove(pidFile.fileName());
    // Without a socket folder the name built above would point into the root folder, so nothing is
    // removed then.
    if (!lines.value(4).trimmed().isEmpty()) QFile::remove(socketLock);
    for (int tries = 0; tries < 3; ++tries) {
        // The clock has run since before the kill, so the figure covers the stopping, the waiting
        // and failed tries as well as the start.
        if (restartServer(say)) return t.elapsed() / 1000.0;
        QThread::msleep(2000);
    }
    return std::nullopt;
}

// One invariant: its name, and what breaks it (empty: it holds).
struct Check {
    QString name;
    QStringList broken;
    qint64 broke = 0;  // how many things break it (the list shows the first)
    // Keeps the words of the first ten faults but counts them all. Whether the invariant holds is
    // judged by the count, so both must go through here.
    void add(const QString& what) {
        if (broken.size() < 10) broken << what;
        ++broke;
    }
};

bool paiseDiffer(double a, double b) { return qRound64(a * 100) != qRound64(b * 100); }

QString money(double v) { return QString::number(v, 'f', 2); }

// Runs a read of the check again while the server still comes back.
template <typename Fn>
auto patiently(Fn fn) {
    // Up to 60 repeats a second apart, for a connection lost and for nothing else. fn runs again
    // from its start, so it must reset whatever it adds up outside itself.
    for (int tries = 0;; ++tries) {
        try {
            return fn();
        } catch (const AppError& e) {
            if (!unreachable(e) || tries >= 60) throw;
            QThread::msleep(1000);
        }
    }
}

// The purchase and net rate of each batch of the documents' items.
QHash<QString, QString> batchRates(const Db& co) {
    // Called before the pool is made and again at the end. Both calls must format the figures
    // alike, as the rates are compared as text.
    QHash<QString, QString> out;
    for (const QVariantList& r : co.rows(
             QStringLiteral("SELECT ICode, Bhno, PRate, NRate FROM Batch WHERE ICode IN (SELECT "
                            "ICode FROM Product ORDER BY id LIMIT ?)"),
             {kItems}))
        out.insert(batchKey(NullText(r[0]), NullText(r[1])),
                   ratePair(NullVal(r[2]), NullVal(r[3])));
    return out;
}

// GSTR-3B's inward tax (bills less returns) against the stored bills' and
// returns' headers, read in one snapshot: empty when they agree to the
// paisa, else how they differ.
QString gstr3bAgainstHeaders(const Db& co) {
    // Stays open to the end of the function. Without the one snapshot, a bill saved between the
    // report's reading and the sums below would show up as a difference that is none.
    ReadTransaction snapshot(co);
    DirectReportRead read(co);
    const ReportGrid g = gst::FillGstr3bSummary(read, kDay.addDays(-60), kDay.addDays(60));
    // Adds up the three inward rows from columns 3, 4 and 5. An empty cell counts as 0.
    double shown[3] = {0, 0, 0};  // IGST, CGST, SGST
    for (const int row : {gst::kGstr3bInLocalRow, gst::kGstr3bInInterRow, gst::kGstr3bInOtherRow})
        for (int i = 0; i < 3; ++i) shown[i] += g.value(row, 3 + i).value_or(0);
    // The headers are summed without a date or a series. They can agree with the report only while
    // the stored documents fall inside its 120 days, and while Pur and Purr hold nothing but the
    // soak's own, as RunEditSoak emptied them first.
    const QList<QVariantList> h = co.rows(QStringLiteral(
        "SELECT (SELECT COALESCE(SUM(IGSTAMT), 0) FROM Pur) - (SELECT COALESCE(SUM(IGSTAMT), 0) "
        "FROM Purr), (SELECT COALESCE(SUM(CGSTAMT), 0) FROM Pur) - (SELECT "
        "COALESCE(SUM(CGSTAMT), 0) FROM Purr), (SELECT COALESCE(SUM(SGSTAMT), 0) FROM Pur) - "
        "(SELECT COALESCE(SUM(SGSTAMT), 0) FROM Purr), (SELECT COALESCE(SUM(TaxAmt), 0) FROM "
        "Pur) - (SELECT COALESCE(SUM(TaxAmt), 0) FROM Purr)"));
    const double headers[3] = {NullVal(h[0][0]), NullVal(h[0][1]), NullVal(h[0][2])};
    const double taxAmt = NullVal(h[0][3]);
    const char* names[3] = {"IGST", "CGST", "SGST"};
    QStringList off;
    for (int i = 0; i < 3; ++i)
        if (qRound64(shown[i] * 100) != qRound64(headers[i] * 100))
            off << QStringLiteral("%1 %2, headers %3")
                       .arg(QLatin1String(names[i]), QString::number(shown[i], 'f', 2),
                            QString::number(headers[i], 'f', 2));
    // A second comparison, against the headers' single tax figure. It catches a header whose three
    // parts match the report but do not add up to its own TaxAmt.
    const double total = shown[0] + shown[1] + shown[2];
    if (qRound64(total * 100) != qRound64(taxAmt * 100))
        off << QStringLiteral("tax %1, headers' tax amount %2")
                   .arg(QString::number(total, 'f', 2), QString::number(taxAmt, 'f', 2));
    return off.join(QStringLiteral(", "));
}

// firstBatchAfter: the first batch id the documents could make; opening:
// each batch's rates before the documents; gstr3b: the snapshots taken
// while the workstations keyed (checks, and what broke them).
struct RunSnapshots {
    qint64 taken = 0;
    QStringList broken;
    qint64 broke = 0;
};
std::vector<Check> checkInvariants(const Db& co, const QList<JournalEntry>& journal,
                                   qint64 firstBatchAfter, const QHash<QString, QString>& opening,
                                   const RunSnapshots& gstr3b, qint64* docs) {
    // Expects the workstations to have ended: lines still being keyed would count as left behind.
    // The checks of bills and returns open working copies of their own under kCheckerName and drop
    // them at once, which has to be done before the later check counts working lines. One Check is
    // added for each rule, broken or not, so the report lists them all.
    std::vector<Check> out;
    const Engine e = co.engine();
    {
        // The outer join keeps batches without lines, whose stock must equal the opening. The
        // tolerance of 0.0005 is half a unit in the third decimal, the precision the figures are
        // shown in.
        Check c{QStringLiteral("every batch's stock is its opening plus its lines"), {}};
        for (const QVariantList& r : co.rows(
                 QStringLiteral("SELECT b.ICode, b.Bhno, b.CurQty, COALESCE(b.OpQty, 0) + "
                                "COALESCE(SUM(%1), 0) FROM Batch b LEFT JOIN Sld ON Sld.ICode = "
                                "b.ICode AND Sld.Bhno = b.Bhno GROUP BY b.id, b.ICode, b.Bhno, "
                                "b.CurQty, b.OpQty HAVING b.CurQty IS NULL OR ABS(b.CurQty - "
                                "(COALESCE(b.OpQty, 0) + COALESCE(SUM(%1), 0))) > 0.0005")
                     .arg(StockLineQtySql(e, QStringLiteral("Sld")))))
            c.add(QStringLiteral("batch %1 %2: stock %3, by its lines %4")
                      .arg(NullText(r[0]), NullText(r[1]), figure(NullVal(r[2])),
                           figure(NullVal(r[3]))));
        out.push_back(c);
    }
    {
        // Rests on the check before it: there each batch is held against its lines, here the item
        // against its batches. An item without batches must stand at zero, and a null stock is
        // reported.
        Check c{QStringLiteral("every item's stock is the sum of its batches"), {}};
        for (const QVariantList& r : co.rows(QStringLiteral(
                 "SELECT p.ICode, p.CurQty, COALESCE(SUM(b.CurQty), 0) FROM Product p LEFT JOIN "
                 "Batch b ON b.ICode = p.ICode GROUP BY p.id, p.ICode, p.CurQty HAVING p.CurQty IS "
                 "NULL OR ABS(p.CurQty - COALESCE(SUM(b.CurQty), 0)) > 0.0005")))
            c.add(QStringLiteral("item %1: stock %2, its batches %3")
                      .arg(NullText(r[0]), figure(NullVal(r[1])), figure(NullVal(r[2]))));
        out.push_back(c);
    }
    // A document's lines' GST, as its save settled it.
    const auto linesTax = [&](const QString& sr, const QString& no, const char* recType) {
        // Counts saved lines only, so a working copy under the same number does not double the
        // tax. Without lines the sum is 0.
        return NullVal(co.scalar(
            QStringLiteral("SELECT COALESCE(SUM(COALESCE(IGSTAMT, 0) + COALESCE(SGSTAMT, 0) + "
                           "COALESCE(CGSTAMT, 0)), 0) FROM Sld WHERE Billno = ? AND SR = ? AND "
                           "Rec_Type = ? AND ") +
                SavedLineSql(),
            {no, sr, QString::fromLatin1(recType)}));
    };
    // The document's ledger rows: debits, credits, and the party's own.
    struct Ledger {
        double dr = 0, cr = 0, partyDr = 0, partyCr = 0;
    };
    // Looks up by status and number without a series. This is enough here because the ledger was
    // emptied and each kind uses a single series.
    const auto ledgerOf = [&](const QString& status, const QString& no, const QString& party) {
        const auto r =
            co.rows(QStringLiteral("SELECT COALESCE(SUM(DrAmt), 0), COALESCE(SUM(CrAmt), "
                                   "0), COALESCE(SUM(CASE WHEN Acno = ? THEN DrAmt END), "
                                   "0), COALESCE(SUM(CASE WHEN Acno = ? THEN CrAmt END), "
                                   "0) FROM LedTbl WHERE Sts = ? AND Billno = ?"),
                    {party, party, status, no});
        return Ledger{NullVal(r[0][0]), NullVal(r[0][1]), NullVal(r[0][2]), NullVal(r[0][3])};
    };
    // The lines' tax and the ledger against the header: the ledger balanced,
    // the party's side (its credit for a bill, its debit for a return) the
    // document's amount.
    const auto taxAndLedgerOff = [&](QStringList& off, const QString& sr, const QString& no,
                                     const char* recType, const QString& status,
                                     const QString& party, double tax, double bamt,
                                     bool partyCredited) {
        const double lt = linesTax(sr, no, recType);
        if (paiseDiffer(tax, lt))
            off << QStringLiteral("tax %1, lines %2").arg(money(tax), money(lt));
        const Ledger l = ledgerOf(status, no, party);
        if (paiseDiffer(l.dr, l.cr))
            off << QStringLiteral("ledger debits %1, credits %2").arg(money(l.dr), money(l.cr));
        // The party's own side, net: a bill of 1,050 credits the supplier 1,050 and must give
        // 1,050 here, while a return debits him and is taken the other way round.
        const double owed = partyCredited ? l.partyCr - l.partyDr : l.partyDr - l.partyCr;
        if (paiseDiffer(owed, bamt)) off << QStringLiteral("party's ledger %1").arg(money(owed));
    };
    // The stamp each stored document was left with by its last save, and the
    // lines that save wrote.
    QHash<QString, QList<JournalEntry>> saves;
    // Under a key such as "B|12" stand all the saves of that document, by whichever workstation,
    // since an edited document is saved many times by several of them.
    for (const JournalEntry& j : journal) saves[j.kind + QLatin1Char('|') + j.number] << j;
    // Filled in by the bills, returns and adjustments below and by the documents found missing, so
    // it is added to the result only after all of these.
    Check written{QStringLiteral("every stored document is what its last save wrote"), {}};
    QSet<QString> stored;
    // stampSr: the series the kind's stamps are kept under; sr: its lines'.
    const auto lastSave = [&](const QString& kind, const GuardedKind& gk, const QString& stampSr,
                              const QString& sr, const QString& no, const char* recType) {
        const QString key = kind + QLatin1Char('|') + no;
        // Noted before the comparison, so a document that fails it is not reported a second time
        // as not stored.
        stored.insert(key);
        const int stamp = ReadDocumentStamp(co, gk, stampSr, no);
        const QString lines = storedDigest(co, sr, no, recType);
        const QList<JournalEntry> made = saves.value(key);
        // The stored stamp picks the save that was last. If another save's lines stand under it,
        // an edit was lost or mixed with another one.
        const auto at = std::find_if(made.cbegin(), made.cend(),
                                     [&](const JournalEntry& j) { return j.stamp == stamp; });
        if (at != made.cend()) {
            if (at->digest != lines)
                written.add(QStringLiteral("%1 %2 at stamp %3: stored lines [%4], saved [%5]")
                                .arg(gk.caption, no)
                                .arg(stamp)
                                .arg(lines, at->digest));
            return;
        }
        // A save whose reply was lost does not know its stamp.
        if (std::any_of(made.cbegin(), made.cend(),
                        [&](const JournalEntry& j) { return j.stamp < 0 && j.digest == lines; }))
            return;
        written.add(QStringLiteral("%1 %2 at stamp %3: no save wrote it (lines [%4])")
                        .arg(gk.caption, no)
                        .arg(stamp)
                        .arg(lines));
    };
    {
        Check c{QStringLiteral("every purchase bill's header, lines and ledger agree"), {}};
        const auto bills = co.rows(
            QStringLiteral(
                "SELECT Billno, Acno, Samt, DiscAmt, TaxAmt, Bamt, Pamt_Type FROM Pur WHERE SR = ? "
                "ORDER BY Billno"),
            {kBills});
        for (const QVariantList& r : bills) {
            const QString no = NullText(r[0]), party = NullText(r[1]);
            const double samt = NullVal(r[2]), disc = NullVal(r[3]), tax = NullVal(r[4]),
                         bamt = NullVal(r[5]);
            const auto rec = ReadPurchase(co, kBills, no);
            if (!rec) continue;
            // The bill's totals as its screen works them out over a copy of
            // its stored lines.
            PurchaseHeader h = rec->header;
            h.saved = true;
            // The screen's totals work on a machine's working lines, so the stored ones are first
            // copied for the checker. The copy is dropped before anything is compared.
            OpenPurchaseCopy(co, kBills, no, kCheckerName);
            const PurchaseTotals t = PurchaseBillTotals(co, h, kCheckerName);
            DropPurchaseCopy(co, kBills, no, kCheckerName);
            QStringList off;
            if (paiseDiffer(samt, t.samt))
                off << QStringLiteral("goods %1, lines %2").arg(money(samt), money(t.samt));
            if (paiseDiffer(disc, t.discAmt))
                off << QStringLiteral("discount %1, lines %2").arg(money(disc), money(t.discAmt));
            if (paiseDiffer(bamt, t.bamt))
                off << QStringLiteral("amount %1, lines %2").arg(money(bamt), money(t.bamt));
            taxAndLedgerOff(off, kBills, no, "P", QStringLiteral("P"), party, tax, bamt, true);
            if (!off.isEmpty())
                c.add(QStringLiteral("bill %1 (%2): %3")
                          .arg(no, money(bamt), off.join(QStringLiteral(", "))));
            lastSave(QStringLiteral("B"), guarded::purchaseBill(), kBills, kBills, no, "P");
        }
        *docs += bills.size();
        out.push_back(c);
    }
    {
        Check c{QStringLiteral("every purchase return's header, lines and ledger agree"), {}};
        const auto returns = co.rows(
            QStringLiteral(
                "SELECT Billno, Acno, Samt, TaxAmt, Bamt FROM Purr WHERE SR = ? ORDER BY Billno"),
            {kReturns});
        for (const QVariantList& r : returns) {
            const QString no = NullText(r[0]), party = NullText(r[1]);
            const double samt = NullVal(r[2]), tax = NullVal(r[3]), bamt = NullVal(r[4]);
            const auto read = purr::ReadPurReturn(co, no);
            const auto* x = std::get_if<purr::ReadReturn>(&read);
            // Reported and passed over, since neither totals nor ledger can be worked out without
            // the header. Its saves then have no stored document either, and the check further
            // down names it too.
            if (!x) {
                c.add(QStringLiteral("return %1 cannot be opened").arg(no));
                continue;
            }
            purr::OpenReturnCopy(co, x->header, kCheckerName);
            const purr::ReturnTotals t = purr::CalcReturnTaxesAlone(co, x->header, kCheckerName);
            purr::DiscardReturnLines(co, x->header, kCheckerName);
            QStringList off;
            if (paiseDiffer(samt, t.subTotal))
                off << QStringLiteral("goods %1, lines %2").arg(money(samt), money(t.subTotal));
            if (paiseDiffer(bamt, t.grand))
                off << QStringLiteral("amount %1, lines %2").arg(money(bamt), money(t.grand));
            // A return's ledger rows carry the status U although its lines are of type R. The
            // false says that the party is debited.
            taxAndLedgerOff(off, kReturns, no, "R", QStringLiteral("U"), party, tax, bamt, false);
            if (!off.isEmpty())
                c.add(QStringLiteral("return %1 (%2): %3")
                          .arg(no, money(bamt), off.join(QStringLiteral(", "))));
            lastSave(QStringLiteral("R"), guarded::purchaseReturn(), kReturns, kReturns, no, "R");
        }
        *docs += returns.size();
        out.push_back(c);
    }
    {
        const auto adjustments = co.rows(QStringLiteral("SELECT DISTINCT Billno FROM Sld WHERE "
                                                        "Rec_Type = 'A' AND ") +
                                         SavedLineSql());
        for (const QVariantList& r : adjustments)
            lastSave(QStringLiteral("A"), guarded::stockAdjustment(), kAdjStampSeries, QString(),
                     NullText(r[0]), "A");
        *docs += adjustments.size();
    }
    // A saved document that is not stored: an adjustment exists only while
    // it has lines, so the save that left its stamp took its last line off
    // (a bill or a return with no line is not saved).
    QSet<QString> gone;
    for (const JournalEntry& j : journal) {
        const QString key = j.kind + QLatin1Char('|') + j.number;
        // Goes through the journal entry by entry, but takes up each missing document once,
        // however many saves it had.
        if (stored.contains(key) || gone.contains(key)) continue;
        gone.insert(key);
        const QList<JournalEntry> made = saves.value(key);
        bool emptied = false;
        if (j.kind == QLatin1String("A")) {
            // The stamp outlives the lines, so it can still be asked for. The save that left it
            // must have had an empty digest, or, where that save's reply was lost, some entry
            // without a stamp must have one.
            const int stamp =
                ReadDocumentStamp(co, guarded::stockAdjustment(), kAdjStampSeries, j.number);
            const auto at = std::find_if(made.cbegin(), made.cend(),
                                         [&](const JournalEntry& m) { return m.stamp == stamp; });
            emptied = at != made.cend()
                          ? at->digest.isEmpty()
                          : std::any_of(made.cbegin(), made.cend(), [](const JournalEntry& m) {
                                return m.stamp < 0 && m.digest.isEmpty();
                            });
        }
        if (!emptied)
            written.add(QStringLiteral("%1 %2 was saved (%3 saves) and is not stored")
                            .arg(j.kind, j.number)
                            .arg(made.size()));
    }
    out.push_back(written);
    {
        Check c{QStringLiteral("nothing of an edit or a draft is left"), {}};
        const auto count = [&](const QString& what, const QString& sql) {
            // Anything above zero is one finding with the number of rows in its text, so the count
            // shown for this check is of kinds of leftovers, not of rows.
            const qint64 n = co.scalar(sql).toLongLong();
            if (n > 0) c.add(QStringLiteral("%1 %2").arg(n).arg(what));
        };
        count(QStringLiteral("working copy lines"),
              QStringLiteral("SELECT COUNT(*) FROM Sld WHERE WorkCopy = 1"));
        count(QStringLiteral("working copy lines (RSld)"),
              QStringLiteral("SELECT COUNT(*) FROM RSld WHERE WorkCopy = 1"));
        // Saved lines carry no machine name, so this also finds the lines of new documents, which
        // are not marked as copies.
        count(QStringLiteral("working lines of a workstation"),
              QStringLiteral("SELECT COUNT(*) FROM Sld WHERE COALESCE(ComputerName, '') <> ''"));
        count(QStringLiteral("DRAFTBATCH rows"), QStringLiteral("SELECT COUNT(*) FROM DRAFTBATCH"));
        count(QStringLiteral("LedWork rows"), QStringLiteral("SELECT COUNT(*) FROM LedWork"));
        out.push_back(c);
    }
    {
        Check c{QStringLiteral("no saved line without its header, no header without lines"), {}};
        // Pairs each line type with its header table and looks in both directions: lines without a
        // header, then headers without a line.
        for (const auto& [recType, sr, header] :
             {std::tuple{"P", kBills, "Pur"}, std::tuple{"R", kReturns, "Purr"}}) {
            for (const QVariantList& r :
                 co.rows(QStringLiteral(
                             "SELECT Billno, COUNT(*) FROM Sld WHERE Rec_Type = ? AND SR = ? "
                             "AND %1 AND NOT EXISTS (SELECT 1 FROM %2 h WHERE h.Billno = "
                             "Sld.Billno AND h.SR = Sld.SR) GROUP BY Billno")
                             .arg(SavedLineSql(), QLatin1String(header)),
                         {QString::fromLatin1(recType), sr}))
                c.add(QStringLiteral("%1 saved lines under %2, which %3 does not hold")
                          .arg(r[1].toLongLong())
                          .arg(NullText(r[0]), QLatin1String(header)));
            for (const QVariantList& r : co.rows(
                     QStringLiteral("SELECT Billno FROM %1 h WHERE SR = ? AND NOT EXISTS (SELECT 1 "
                                    "FROM Sld WHERE Sld.Billno = h.Billno AND Sld.SR = h.SR AND "
                                    "Sld.Rec_Type = ? AND %2)")
                         .arg(QLatin1String(header), SavedLineSql()),
                     {sr, QString::fromLatin1(recType)}))
                c.add(QStringLiteral("%1 %2 has no saved line")
                          .arg(QLatin1String(header), NullText(r[0])));
        }
        // Ledger rows are looked at apart from the lines, as a document could lose its header and
        // lines and still leave its posting behind.
        for (const QVariantList& r : co.rows(QStringLiteral(
                 "SELECT Sts, Billno, COUNT(*) FROM LedTbl l WHERE (Sts = 'P' AND NOT "
                 "EXISTS (SELECT 1 FROM Pur h WHERE h.Billno = l.Billno)) OR (Sts = "
                 "'U' AND NOT EXISTS (SELECT 1 FROM Purr h WHERE h.Billno = "
                 "l.Billno)) GROUP BY Sts, Billno")))
            c.add(QStringLiteral("%1 ledger rows of %2 %3, which is not stored")
                      .arg(r[2].toLongLong())
                      .arg(NullText(r[0]) == QLatin1String("P") ? QStringLiteral("bill")
                                                                : QStringLiteral("return"),
                           NullText(r[1])));
        out.push_back(c);
    }
    {
        // A discarded draft or copy puts back what its lines wrote into a
        // batch: no batch keeps the number of a bill that was never stored.
        Check c{QStringLiteral("no batch keeps the number of a bill never stored"), {}};
        // Covers the items the documents are keyed from. An empty number and OPN are passed over,
        // as they name no bill to look for.
        for (const QVariantList& r : co.rows(
                 QStringLiteral("SELECT b.ICode, b.Bhno, b.BILLNO FROM Batch b WHERE b.ICode IN "
                                "(SELECT ICode FROM Product ORDER BY id LIMIT ?) AND "
                                "COALESCE(b.BILLNO, '') NOT IN ('', 'OPN') AND NOT EXISTS (SELECT "
                                "1 FROM Pur WHERE Pur.Billno = b.BILLNO) ORDER BY b.id"),
                 {kItems}))
            c.add(QStringLiteral("batch %1 %2: bill %3")
                      .arg(NullText(r[0]), NullText(r[1]), NullText(r[2])));
        out.push_back(c);
    }
    {
        // Likewise its rates: a batch's purchase and net rate are its
        // opening's or those of a line some save stored on it.
        Check c{QStringLiteral("no batch keeps the rates of a line never stored"), {}};
        // The rate pairs allowed for each batch, the opening's and those of the journalled bill
        // lines. A batch made during the run has no opening, so its rates must come from a
        // journalled line.
        QHash<QString, QSet<QString>> saved;
        for (auto it = opening.cbegin(); it != opening.cend(); ++it) saved[it.key()] << it.value();
        for (const JournalEntry& j : journal)
            for (const QString& line : j.rates.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
                const QStringList f = line.split(QLatin1Char('|'));
                // An entry has exactly four parts: the first two make the key again, the last two
                // the pair of rates, as batchKey and ratePair wrote them.
                if (f.size() == 4)
                    saved[f[0] + QLatin1Char('|') + f[1]] << f[2] + QLatin1Char('|') + f[3];
            }
        const QHash<QString, QString> now = batchRates(co);
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            if (!saved.value(it.key()).contains(it.value()))
                c.add(QStringLiteral("batch %1: rate|net %2").arg(it.key(), it.value()));
        out.push_back(c);
    }
    {
        Check c{QStringLiteral("GSTR-3B's inward tax agrees with the headers (%1 snapshots while "
                               "keying, and the end)")
                    .arg(gstr3b.taken),
                gstr3b.broken, gstr3b.broke};
        if (const QString off = gstr3bAgainstHeaders(co); !off.isEmpty())
            c.add(QStringLiteral("at the end: ") + off);
        out.push_back(c);
    }
    {
        // A batch a line made goes when its line goes before a save names it.
        Check c{QStringLiteral("no batch the documents made is left that nothing names"), {}};
        // The limit is the first new id less one: with 200 as the highest id before the run,
        // firstBatchAfter is 201 and the test reads id > 200. Batches that stood before are not
        // looked at, even if nothing names them.
        for (const QVariantList& r : co.rows(
                 QStringLiteral("SELECT b.ICode, b.Bhno, b.BILLNO FROM Batch b WHERE b.id > ? AND "
                                "COALESCE(b.OpQty, 0) = 0 AND NOT EXISTS (SELECT 1 FROM Sld WHERE "
                                "Sld.ICode = b.ICode AND Sld.Bhno = b.Bhno) ORDER BY b.id"),
                 {firstBatchAfter - 1}))
            c.add(QStringLiteral("batch %1 %2 (made by %3)")
                      .arg(NullText(r[0]), NullText(r[1]), NullText(r[2])));
        out.push_back(c);
    }
    return out;
}

}  // namespace editsoak

using namespace editsoak;

// Prepares the company, has a setup workstation store the pool, starts one process for each
// workstation and lets them key while the server is restarted and killed. Then it stops them, adds
// up their counts and checks what is stored. Gives true when the invariants hold; refusals,
// connection failures and errors counted by the workers are printed but do not change the answer.
bool RunEditSoak(const Db& co, const EditSoakSetup& s,
                 const std::function<void(const QString&)>& say) {
    if (co.engine() != Engine::PostgreSQL) {
        say(
            QStringLiteral("[SQLite] editsoak: skipped: it needs a server many workstations reach "
                           "at once, and one to restart"));
        // Skipping counts as passed, so a bench run over both engines is not failed by SQLite.
        return true;
    }
    say(QStringLiteral("[PostgreSQL] editsoak: %1 s, %2 editing and %3 new-document workstations")
            .arg(s.seconds)
            .arg(s.editing)
            .arg(s.making));
    // The fixture's lines and every document go: the soak makes its own.
    RunMaintenance(
        co, QStringLiteral("TRUNCATE Sld, Pur, Purr, LedTbl, Paym, DRAFTBATCH, DRAFTHEAD, DOCSTAMP, "
                           "DOCTOKEN"));
    // Goes with the emptied tables: stamps and numbers start over, so an old journal would seem to
    // describe the new documents.
    for (const QFileInfo& fi :
         QDir(s.folder).entryInfoList({QStringLiteral("soak-*.journal")}, QDir::Files))
        QFile::remove(fi.filePath());
    {
        UnitOfWork uow(co);
        const auto head = [&](const QString& acno, const QString& name, const QString& type,
                              const QString& ctype) {
            // An account already there is left as it stands, so the soak can run again over the
            // same company.
            co.exec(
                QStringLiteral("INSERT INTO Head (AcNo, ACName, ACType, CType) SELECT ?, ?, ?, ? "
                               "WHERE NOT EXISTS (SELECT 1 FROM Head WHERE AcNo = ?)"),
                {acno, name, type, ctype, acno});
        };
        for (const SoakSupplier& x : kSuppliers)
            head(QLatin1String(x.acno), QLatin1String(x.name), QStringLiteral("S"),
                 QLatin1String(x.ctype));
        const Parameters p = soakParameters();
        const std::pair<QString, QString> accounts[] = {{p.PDiscAcNo, p.PDiscAcName},
                                                        {p.PROffAcNo, p.PROffAcName},
                                                        {p.POtherAcNo, p.POtherAcName},
                                                        {p.TaxAcNo, p.TaxAcName}};
        for (const auto& [acno, name] : accounts) head(acno, name, QStringLiteral("E"), QString());
        // Gives the first kItems products' batches their opening. The stock itself follows in
        // UpdateAllBatchStock, which must run after this and after the lines were emptied.
        co.exec(
            QStringLiteral("UPDATE Batch SET OpQty = ? WHERE ICode IN (SELECT ICode FROM Product "
                           "ORDER BY id LIMIT ?)"),
            {kOpening, kItems});
        uow.commit();
    }
    // Every batch its opening plus its lines, every item its batches: the
    // starting point the end is checked against.
    UpdateAllBatchStock(co);

    // Batches made from here on are the documents' own; the rates of those
    // that stand are their opening's.
    const qint64 firstMade =
        co.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM Batch")).toLongLong();
    // Read before the pool is made, as the pool's bills already write their own rates into the
    // batches.
    const QHash<QString, QString> openingRates = batchRates(co);
    // The pool the editing workstations open, made through the same screens' routines.
    Prompts& before = prompts();
    // Lives to the end of the function, because it answers for the setup workstation here and
    // again for the routines the checks call.
    SoakPrompts setupPrompts;
    setPrompts(&setupPrompts);
    {
        const Db mainDb = OpenDatabase(BenchInstallationSettings(s.folder), s.mainDb,
                                       QStringLiteral("soak_setup_main"));
        // In a block of its own, so the journal and the connection to the main database are closed
        // before the workers start.
        Workstation setup(co, mainDb, kSetupName, 7, journalPath(s.folder, kSetupName),
                          setupPrompts);
        for (int i = 0; i < kPoolBills; ++i) setup.newBill(true);
        for (int i = 0; i < kPoolReturns; ++i) setup.newReturn(true);
        for (int i = 0; i < kPoolAdjustments; ++i) setup.newAdjustment(true);
        setup.readPool();
    }
    setPrompts(&before);
    // The tables were emptied and filled again, so the planner gets fresh figures before the load
    // begins.
    RunMaintenance(co, QStringLiteral("VACUUM ANALYZE"));
    say(QStringLiteral("  pool: %1 purchase bills, %2 purchase returns, %3 stock adjustments")
            .arg(co.scalar(QStringLiteral("SELECT COUNT(*) FROM Pur")).toLongLong())
            .arg(co.scalar(QStringLiteral("SELECT COUNT(*) FROM Purr")).toLongLong())
            .arg(co.scalar(QStringLiteral("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE Rec_Type = "
                                          "'A'"))
                     .toLongLong()));

    struct Worker {
        std::unique_ptr<QProcess> p;
        QString name;
    };
    std::vector<Worker> workers;
    for (int i = 0; i < s.editing + s.making; ++i) {
        const bool edits = i < s.editing;
        // Numbered from 01 within each group: with three editing stations, i = 3 becomes NEW-01.
        // The names must differ, since drafts, copies and journals are kept by them.
        Worker w{std::make_unique<QProcess>(),
                 QStringLiteral("%1-%2")
                     .arg(edits ? QStringLiteral("EDIT") : QStringLiteral("NEW"))
                     .arg(edits ? i + 1 : i - s.editing + 1, 2, 10, QLatin1Char('0'))};
        // Errors go straight to the bench's own error output. Standard output stays a pipe, as it
        // carries the ready and done lines that the parent waits for.
        w.p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // After the option word the order is the one RunEditSoakWorker reads: folder, main
        // database, company, name, seed and kind of work.
        w.p->start(s.program, {QStringLiteral("--edit-soak-worker"), s.folder, s.mainDb,
                               s.companyDb, w.name, QString::number(1000 + i),
                               edits ? QStringLiteral("edit") : QStringLiteral("new")});
        if (!w.p->waitForStarted(30000))
            throw AppError(QStringLiteral("a workstation did not start"));
        workers.push_back(std::move(w));
    }
    // The start word is held back until the last worker is ready, so their starting up takes
    // nothing from the measured time and they set out together.
    for (Worker& w : workers)
        if (readLineOf(*w.p, 120000) != QLatin1String("ready"))
            throw AppError(QStringLiteral("workstation %1 did not get ready").arg(w.name));
    for (Worker& w : workers) writeTo(*w.p, QStringLiteral("go"));

    QElapsedTimer clock;
    clock.start();
    const qint64 windowMs = qint64(s.seconds) * 1000;
    // A third in, the server restarts; two thirds in, it is killed (-9).
    std::optional<double> restartTook, killTook;
    // Set before the attempt, so the restart and the kill are each tried once even when they fail.
    bool restarted = false, killed = false;
    double restartAt = 0, killAt = 0;
    // GSTR-3B against the headers while the workstations key.
    RunSnapshots gstr3b;
    // Counted from the moment a snapshot begins, so a server that is slow to come back does not
    // leave a backlog of them.
    qint64 nextSnapshot = 10000;
    // Once a minute, or four times in a shorter run: a soak of 120 seconds reports every 30.
    qint64 nextProgress = std::min<qint64>(60000, windowMs / 4);
    while (clock.elapsed() < windowMs) {
        QThread::msleep(250);
        for (Worker& w : workers)
            if (w.p->state() == QProcess::NotRunning)
                throw AppError(QStringLiteral("workstation %1 stopped early").arg(w.name));
        if (!restarted && clock.elapsed() >= windowMs / 3) {
            restarted = true;
            restartAt = clock.elapsed() / 1000.0;
            say(QStringLiteral("  %1 s: the server restarts").arg(restartAt, 0, 'f', 0));
            // The loop stands still until the server is back while the clock runs on. A slow
            // restart therefore shortens the time left before the kill.
            restartTook = restartServer(say);
        }
        if (!killed && clock.elapsed() >= windowMs * 2 / 3) {
            killed = true;
            killAt = clock.elapsed() / 1000.0;
            say(QStringLiteral("  %1 s: the server is killed (-9)").arg(killAt, 0, 'f', 0));
            killTook = killServer(say);
        }
        if (clock.elapsed() >= nextSnapshot) {
            nextSnapshot = clock.elapsed() + 10000;
            try {
                const QString off = gstr3bAgainstHeaders(co);
                // Counted once the read has come through, so the number shown with the check is of
                // snapshots really compared.
                ++gstr3b.taken;
                if (!off.isEmpty()) {
                    ++gstr3b.broke;
                    if (gstr3b.broken.size() < 10)
                        gstr3b.broken
                            << QStringLiteral("at %1 s: %2").arg(clock.elapsed() / 1000).arg(off);
                }
            } catch (const AppError&) {
                // The server away: no snapshot this time.
            }
        }
        if (clock.elapsed() >= nextProgress) {
            nextProgress += std::min<qint64>(60000, windowMs / 4);
            try {
                const auto r = co.rows(QStringLiteral(
                    "SELECT (SELECT COUNT(*) FROM Pur), (SELECT COUNT(*) FROM Purr), (SELECT "
                    "COUNT(*) FROM Sld WHERE WorkCopy = 1)"));
                say(QStringLiteral("  %1 s: %2 bills, %3 returns stored, %4 copy lines open")
                        .arg(clock.elapsed() / 1000)
                        .arg(r[0][0].toLongLong())
                        .arg(r[0][1].toLongLong())
                        .arg(r[0][2].toLongLong()));
            } catch (const AppError& e) {
                say(QStringLiteral("  %1 s: %2")
                        .arg(clock.elapsed() / 1000)
                        .arg(e.text().simplified()));
            }
        }
    }
    for (Worker& w : workers) writeTo(*w.p, QStringLiteral("stop"));
    const double ranFor = clock.elapsed() / 1000.0;
    std::map<QString, Tally> tallies;
    qint64 leftAtEnd = 0;
    for (Worker& w : workers) {
        // Up to ten minutes, as a worker first ends the document in hand and then clears what it
        // left, and may have to wait for the server in both.
        const QString done = readLineOf(*w.p, 600000);
        const QStringList words = done.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words[0] != QLatin1String("done"))
            throw AppError(QStringLiteral("workstation %1 gave no count").arg(w.name));
        for (const QString& word : words.mid(1)) {
            // Taken out first: this word has no dot, so addTallyWord would pass over it.
            if (word.startsWith(QLatin1String("left=")))
                leftAtEnd += word.mid(5).toLongLong();
            else
                addTallyWord(tallies, word);
        }
        w.p->waitForFinished(30000);
    }
    const double endedIn = clock.elapsed() / 1000.0 - ranFor;

    // --- The checks -------------------------------------------------------------------
    qint64 docs = 0;
    std::vector<Check> checks;
    // The routines used by the checks may ask something, and nobody is there to answer. The
    // earlier prompts are put back on both ways out, by an exception or without one.
    setPrompts(&setupPrompts);
    try {
        checks = patiently([&] {
            // Set to zero inside the repeated part, since checkInvariants adds to it and a lost
            // connection makes it start again.
            docs = 0;
            return checkInvariants(co, readJournals(s.folder), firstMade, openingRates, gstr3b,
                                   &docs);
        });
    } catch (...) {
        setPrompts(&before);
        throw;
    }
    setPrompts(&before);

    say(QStringLiteral("\nPostgreSQL edit soak: %1 s (the workstations ended in %2 s), %3 editing "
                       "and %4 new-document workstations, %5")
            .arg(ranFor, 0, 'f', 0)
            .arg(endedIn, 0, 'f', 1)
            .arg(s.editing)
            .arg(s.making)
            .arg((restartTook ? QStringLiteral("server restarted at %1 s (pg_ctl took %2 s)")
                                    .arg(restartAt, 0, 'f', 0)
                                    .arg(*restartTook, 0, 'f', 1)
                              : QStringLiteral("no restart")) +
                 QStringLiteral(", ") +
                 (killTook ? QStringLiteral("killed (-9) at %1 s (back in %2 s)")
                                 .arg(killAt, 0, 'f', 0)
                                 .arg(*killTook, 0, 'f', 1)
                           : QStringLiteral("no kill"))));
    QString head = QStringLiteral("| kind |");
    QString rule = QStringLiteral("|---|");
    for (const TallyField& f : kTallyFields) {
        head += QStringLiteral(" %1 |").arg(QLatin1String(f.heading));
        rule += QStringLiteral("---|");
    }
    say(head);
    say(rule);
    // The first of each pair must be the word the worker puts before the dot in its report, or the
    // row would show zeros.
    const std::pair<QString, QString> kinds[] = {
        {QStringLiteral("bill"), QStringLiteral("purchase bill")},
        {QStringLiteral("return"), QStringLiteral("purchase return")},
        {QStringLiteral("adjustment"), QStringLiteral("stock adjustment")}};
    for (const auto& [kind, caption] : kinds) {
        QString row = QStringLiteral("| %1 |").arg(caption);
        // Indexing the map makes an entry of zeros for a kind nobody reported, so the table has
        // its three rows in any case.
        for (const TallyField& f : kTallyFields)
            row += QStringLiteral(" %1 |").arg(tallies[kind].*f.field);
        say(row);
    }
    say(QStringLiteral("%1 documents stored at the end; %2 lines left behind by failures, dropped "
                       "by their workstations at the end")
            .arg(docs)
            .arg(leftAtEnd));
    bool ok = true;
    for (const Check& c : checks) {
        say(QStringLiteral("  [%1] %2%3")
                .arg(c.broke == 0 ? QStringLiteral("ok") : QStringLiteral("BROKEN"), c.name,
                     c.broke == 0 ? QString() : QStringLiteral(" (%1)").arg(c.broke)));
        for (const QString& b : c.broken) say(QStringLiteral("      %1").arg(b));
        // One broken rule fails the soak, but the remaining ones are still printed.
        ok = ok && c.broke == 0;
    }
    return ok;
}

// The other side of the parent's pipe: ready, go, stop and done. Exit code 2 means too few
// arguments or no start word, 1 a failure told on the error output, 0 a finished run.
int RunEditSoakWorker(const QStringList& args) {
    if (args.size() < 6) return 2;
    const QString folder = args[0], mainName = args[1], companyName = args[2], machine = args[3];
    const quint32 seed = args[4].toUInt();
    const bool edits = args[5] == QLatin1String("edit");
    try {
        // The name under which drafts and working copies are kept. Two workers with the same one
        // would take each other's lines for their own.
        SetMachineNameOverride(machine);
        SetWorkstationName(machine);
        const ServerSettings settings = BenchInstallationSettings(folder);
        const Db co = OpenDatabase(settings, companyName, QStringLiteral("soak_company"));
        const Db mainDb = OpenDatabase(settings, mainName, QStringLiteral("soak_main"));
        SoakPrompts answers;
        setPrompts(&answers);
        // The workstation draws from a seed of its own, 1003 * 7919 = 7942757 for instance, so its
        // choices do not run in step with pick, which starts from the plain seed. The same
        // arguments give the same draws, though not the same run, since the other stations differ
        // in timing.
        Workstation ws(co, mainDb, machine, seed * 7919u, journalPath(folder, machine), answers);
        ws.readPool();
        std::fputs("ready\n", stdout);
        // Output to a pipe is held in a buffer, so without the flush the parent would wait in vain
        // for this line.
        std::fflush(stdout);
        if (readCommand() != QLatin1String("go")) return 2;
        QRandomGenerator pick(seed);
        // Looked at between documents only. A document begun is brought to its end before the
        // worker stops, and with the server away this can take a while.
        while (!stopAsked()) {
            switch (pick.bounded(3)) {
                case 0:
                    edits ? ws.editBill() : ws.newBill();
                    break;
                case 1:
                    edits ? ws.editReturn() : ws.newReturn();
                    break;
                default:
                    edits ? ws.editAdjustment() : ws.newAdjustment();
                    break;
            }
        }
        // Runs before the counts are put together, as clearing up can add connection failures to
        // them.
        const int left = ws.finish();
        // One line, starting with the word the parent looks for. Nothing else may be written to
        // standard output after ready, or the parent would take it for the report.
        const QString done = QStringLiteral("done %1 %2 %3 left=%4\n")
                                 .arg(tallyWords("bill", ws.bill), tallyWords("return", ws.ret),
                                      tallyWords("adjustment", ws.adj))
                                 .arg(left);
        std::fputs(done.toUtf8().constData(), stdout);
        std::fflush(stdout);
        // The object is about to go out of scope, so the global pointer to it is taken back first.
        setPrompts(nullptr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "workstation %s failed: %s\n", machine.toUtf8().constData(), e.what());
        return 1;
    }
    return 0;
}
