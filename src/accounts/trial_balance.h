#pragma once
// The trial balance as on a day, written as text into gReportStream: one
// group's accounts, one line per group, or every group with its accounts.
//
// The figures are read first, inside a report's snapshot (ReadTrialFigures,
// run by the screen's reader), and only then written, so DEV.txt is replaced
// whole or stays as it was (WriteTrialBalance).
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "accounts/ledger_figures.h"

namespace acc {

enum class TrialKind {
    OneGroup,   // the accounts of one group
    Summary,    // one line per group
    AllGroups,  // every group with its accounts
};

struct TrialFigures {
    TrialKind kind = TrialKind::OneGroup;
    QDate asOn;
    QString group;                  // the one group's name
    QList<AccountFigure> accounts;  // the one group's, or every account, in the order made
    QStringList groups;             // Grp's names in name order (not for one group)
};

// The trial balance screen's choice: the summary when asked, else the
// group chosen, or every group with its accounts when none is.
TrialKind TrialKindChosen(bool summary, const QString& group);

// Grp's group names in name order, each once: the group list of the screen.
QStringList TrialGroupNames(const Db& db);

// One statement for one group; two for the others (every account, the groups).
TrialFigures ReadTrialFigures(ReportRead& read, TrialKind kind, const QDate& asOn,
                              const QString& group = QString());

// The one-group report of a group holding no account has nothing to write.
bool TrialHasNoEntry(const TrialFigures& f);

// Line count and number of the page being written.
struct TrialPage {
    int line = 7;  // the heading block
    int pageNo = 1;
};
// Above 64 lines: the end and start of page lines, and the count starts again.
void PageBreak1(TrialPage& page);

// The summary's figures, as its lines show them.
struct TrialGroupLine {
    QString group;
    double dr = 0, cr = 0;  // sums of the debit and of the credit balances, both >= 0
};
struct TrialSummary {
    QList<TrialGroupLine> lines;  // groups whose balances do not net to nil
    double openingDiff = 0;       // Head.Dr - Head.Cr over every account
    double drTotal = 0, crTotal = 0;
};
TrialSummary SummarizeTrial(const TrialFigures& f);

// The writers, each one whole report into the open gReportStream, the
// company lines from gCompanyName and gCompanyAdd1.
void Group_trial_bal(const TrialFigures& f);
void Group_Trial_Summary(const TrialFigures& f);
void Group_Trial(const TrialFigures& f);

// The kind's report replacing DEV.txt whole; a failure leaves DEV.txt as it was.
void WriteTrialBalance(const TrialFigures& f);

}  // namespace acc
