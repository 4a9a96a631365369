#pragma once
// Working lines: the lines a document screen writes into a shared table as
// they are keyed in, before the document is saved. Each carries the
// workstation that wrote it (ComputerName) until its document is saved. A
// workstation lists, totals, numbers, moves and saves only its own working
// lines, and a saved document is its saved lines only: another workstation's
// unsaved lines under the same number are never part of it. One description
// per document kind, one set of routines for every kind.
#include <QString>
#include <QStringList>
#include <functional>

#include "db/database.h"

struct LockKey;

struct WorkingLineKind {
    QString table = QStringLiteral("Sld");  // where the lines live (Billno, Rec_Type, SR)
    // The lines' serial, shifted when lines join another number's (empty:
    // the serial is text and lines keep theirs).
    QString srnoColumn = QStringLiteral("Srno");
    // The kind's Rec_Type values; a document is gathered by the first.
    QStringList recTypes;
    QString headerTable;  // the saved document's header (Billno, SR)
    // How a saved line is told from a working one: the sale side stamps its
    // saved lines counter "B" and they keep their workstation's name; every
    // other kind's save clears ComputerName.
    bool savedByCounter = false;
    // Lines of no workstation under a number no header holds are everyone's
    // (they were written before lines had owners).
    bool ownerlessUnsaved = false;
    // Tables holding a copy of each working line (same number, kind, series,
    // counter, serial and workstation) that moves with it.
    QStringList copyTables;
};

// "alias.Rec_Type IN (?, …) [AND alias.SR = ?]": the kind's lines (of the
// series, when given), their values added to params.
QString WorkingKindLinesSql(const WorkingLineKind& k, const QString& alias, const QString& series,
                            QVariantList& params);
// The workstation's own working lines (one value: the workstation). alias
// names the line table in the statement.
QString OwnWorkingLineSql(const WorkingLineKind& k, const QString& alias);
// Lines that belong to a saved document, whoever wrote them (no value).
QString SavedDocumentLineSql(const WorkingLineKind& k, const QString& alias);
// The lines a workstation sees under a number (one value: the workstation):
// its own working lines and, when the screen shows the saved document, the
// document's lines.
QString WorkingLinesSeenSql(const WorkingLineKind& k, bool savedDocument, const QString& alias);

// Whether a line table marks a working copy's lines (WorkCopy).
bool HasWorkCopyColumn(const QString& table);

// "COALESCE(alias.WorkCopy, 0) <> 1" (no value): the row is no workstation's
// working copy of a stored row (a line of Sld or RSld, an allocation of Paym
// or Recv). A copy stands beside the stored row it copies until its save, so
// a reader that takes every row of a document counts it once this way. Rows
// written before the mark may hold '' on SQLite: only 1 marks a copy.
QString NoWorkCopySql(const QString& alias);

// Inside the save's unit of work, for a kind whose save clears the mark: the
// workstation's working lines under the number become the document's (a
// working copy's mark cleared too), and what they wrote into batches stays
// (draft_batches.h). The series is the lines' SR (empty: not compared).
// Gives the lines marked.
int MarkWorkingLinesSaved(const Db& db, const WorkingLineKind& k, const QString& series,
                          const QString& number, const QString& computer);

// Inside a sale bill's save, once its lines are stamped saved (counter "B"):
// its return lines are Rec_Type "L", as a sale return's lines are, and lose
// their workstation as every saved "L" line does, so no return screen takes
// them for its working lines. Gives the lines marked.
int MarkSaleBillReturnLinesSaved(const Db& db, const QString& series, const QString& billNo);
// The same rule for a line as it is written saved, over a source row's
// REC_TYPE and ComputerName: the workstation it keeps.
QString SavedSaleBillLineComputerSql();

// Moves the workstation's working lines (and their copies, and the journal
// of what they wrote into batches) from one number to another, their
// serials after the lines it sees there, so no two lines of the document
// share one. The caller holds the series lock.
void MoveWorkingLines(const Db& db, const WorkingLineKind& k, const QString& series,
                      const QString& computer, const QString& from, const QString& to);
// Inside the caller's action, holding both series' locks: the workstation's
// working lines under the number (and their copies, and the journal of what
// they wrote into batches) move from one series to another.
void MoveWorkingLinesToSeries(const Db& db, const WorkingLineKind& k, const QString& computer,
                              const QString& number, const QString& from, const QString& to);

// New: every working line the workstation left under another number of the
// series (saved meanwhile by another workstation, or passed over) moves to
// next (a working copy of a stored document stays where it is); alsoMove, when given, is called with each number the lines left, for
// rows of the document's own that follow them. The caller holds the series
// lock.
void GatherWorkingLines(const Db& db, const WorkingLineKind& k, const QString& series,
                        const QString& computer, const QString& next,
                        const std::function<void(const QString& from)>& alsoMove = {});

// The number New shows, in one action under the series lock: what propose
// gives, with the workstation's working lines gathered under it.
QString NewWorkingNumber(const Db& db, const LockKey& seriesLock, const WorkingLineKind& k,
                         const QString& series, const QString& computer,
                         const std::function<QString()>& propose);
