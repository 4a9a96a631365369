#include "accounts/trial_balance.h"

#include <QHash>
#include <cmath>

#include "accounts/account_balance.h"
#include "common/nulls.h"
#include "common/text_format.h"
#include "db/app_context.h"
#include "printing/report_stream.h"
#include "printing/text_document_frame.h"

namespace acc {

namespace {

// Accounts belong to a group by name, compared as the database compares it.
QString trialGroupKey(const QString& name) { return name.trimmed().toCaseFolded(); }

const QString kTrialGroupsSql = QStringLiteral("SELECT DISTINCT GName FROM Grp ORDER BY GName");

QStringList trialGroupNamesOf(const QList<QVariantList>& rows) {
    QStringList out;
    for (const QVariantList& r : rows) {
        const QString name = NullText(r.at(0)).trimmed();
        if (!name.isEmpty()) out << name;
    }
    return out;
}

QString trialDate(const QDate& d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// Blank line, company, address and title centred in the width, rule, column
// heading, rule: the seven lines the page count starts from.
void writeTrialHeading(int width, const QString& title, const QString& rule,
                       const QString& columns) {
    ReportStream& s = gReportStream;
    s.writeLine();
    for (const QString& t : {gCompanyName, gCompanyAdd1, title}) {
        CenterStr(t, width);
        s.writeLine();
    }
    s.writeLine(rule);
    s.writeLine(columns);
    s.writeLine(rule);
}

void writeTrialEnd() {
    gReportStream.writeLine();
    gReportStream.writeLine(kFF);
}

// An amount under Debit (right 15) or under Credit (right 30).
QString trialAmount(double balance) {
    return RightIn(Money(std::abs(balance)), IsCreditBalance(balance) ? 30 : 15);
}

// The opening difference goes to the side that levels the openings.
void writeTrialOpeningDifference(double diff, int textWidth, double& drTotal, double& crTotal,
                                 TrialPage& page) {
    if (IsNilBalance(diff)) return;
    if (IsCreditBalance(diff))
        drTotal += std::abs(diff);
    else
        crTotal += std::abs(diff);
    gReportStream.writeLine();
    // Below zero the amount stands under Debit: the other side of the balance.
    gReportStream.writeLine(Blanks(4) +
                            LeftIn(QStringLiteral("Deff. In Opening Balance"), textWidth) +
                            RightIn(Money(std::abs(diff)), IsCreditBalance(diff) ? 15 : 30));
    ++page.line;
    PageBreak1(page);
}

double trialOpeningDifference(const TrialFigures& f) {
    double dr = 0, cr = 0;
    for (const AccountFigure& a : f.accounts) {
        dr += a.headDr;
        cr += a.headCr;
    }
    return dr - cr;
}

// The accounts of each of Grp's groups, in the order made.
QList<QList<const AccountFigure*>> trialAccountsByGroup(const TrialFigures& f) {
    QHash<QString, qsizetype> index;
    for (qsizetype i = 0; i < f.groups.size(); ++i) index.insert(trialGroupKey(f.groups[i]), i);
    QList<QList<const AccountFigure*>> out(f.groups.size());
    for (const AccountFigure& a : f.accounts) {
        const auto it = index.constFind(trialGroupKey(a.group));
        if (it != index.constEnd()) out[*it] << &a;
    }
    return out;
}

}  // namespace

TrialFigures ReadTrialFigures(ReportRead& read, TrialKind kind, const QDate& asOn,
                              const QString& group) {
    TrialFigures f;
    f.kind = kind;
    f.asOn = asOn;
    if (kind == TrialKind::OneGroup) {
        f.group = group;
        f.accounts = AccountFiguresAsOn(read, asOn, group.trimmed());
        return f;
    }
    f.accounts = AccountFiguresAsOn(read, asOn);
    f.groups = trialGroupNamesOf(read.rows(kTrialGroupsSql));
    return f;
}

TrialKind TrialKindChosen(bool summary, const QString& group) {
    if (summary) return TrialKind::Summary;
    return group.trimmed().isEmpty() ? TrialKind::AllGroups : TrialKind::OneGroup;
}

QStringList TrialGroupNames(const Db& db) { return trialGroupNamesOf(db.rows(kTrialGroupsSql)); }

bool TrialHasNoEntry(const TrialFigures& f) {
    return f.kind == TrialKind::OneGroup && f.accounts.isEmpty();
}

void PageBreak1(TrialPage& page) {
    if (page.line <= 64) return;
    ReportStream& s = gReportStream;
    s.writeLine(RightIn(QStringLiteral("End of Page %1").arg(page.pageNo), 79));
    s.writeBlankLines(5);
    ++page.pageNo;
    s.writeLine(RightIn(QStringLiteral("Start of Page %1").arg(page.pageNo), 79));
    page.line = 0;
}

TrialSummary SummarizeTrial(const TrialFigures& f) {
    TrialSummary out;
    const QList<QList<const AccountFigure*>> byGroup = trialAccountsByGroup(f);
    for (qsizetype g = 0; g < f.groups.size(); ++g) {
        double dr = 0, cr = 0;
        for (const AccountFigure* a : byGroup[g]) {
            const double b = a->balance();
            if (IsNilBalance(b)) continue;
            (IsCreditBalance(b) ? cr : dr) += b;
        }
        // A group whose balances net to nil has no line and adds nothing.
        if (IsNilBalance(dr + cr)) continue;
        out.lines << TrialGroupLine{f.groups[g], std::abs(dr), std::abs(cr)};
        out.drTotal += std::abs(dr);
        out.crTotal += std::abs(cr);
    }
    out.openingDiff = trialOpeningDifference(f);
    return out;
}

void Group_trial_bal(const TrialFigures& f) {
    ReportStream& s = gReportStream;
    const QString rule = Blanks(1) + Replicate(QStringLiteral("="), 78);
    writeTrialHeading(
        79, QStringLiteral(" Balances As On ") + trialDate(f.asOn), rule,
        Blanks(1) + LeftIn(QStringLiteral("A/c No."), 10) + LeftIn(QStringLiteral("A/c Name"), 36) +
            RightIn(QStringLiteral("Debit"), 15) + RightIn(QStringLiteral("Credit"), 15));
    TrialPage page;
    double drTotal = 0, crTotal = 0;
    for (const AccountFigure& a : f.accounts) {
        const double b = a.balance();
        if (!IsNilBalance(b)) {
            (IsCreditBalance(b) ? crTotal : drTotal) += std::abs(b);
            s.writeLine(Blanks(1) + LeftIn(FirstOf(a.acno, 9), 10) +
                        LeftIn(FirstOf(a.name, 35), 36) + trialAmount(b));
            ++page.line;
        }
        PageBreak1(page);
    }
    s.writeLine(rule);
    s.writeLine(Blanks(11) + LeftIn(QStringLiteral("Total :"), 36) + RightIn(Money(drTotal), 15) +
                RightIn(Money(crTotal), 15));
    s.writeLine(rule);
    // The group's balance on its own side: more debit than credit is "Dr".
    s.writeLine(Blanks(11) + LeftIn(QStringLiteral("Balance"), 20) +
                RightIn(MoneyBalanceText(drTotal - crTotal), 23));
    s.writeLine(rule);
    writeTrialEnd();
}

void Group_Trial_Summary(const TrialFigures& f) {
    ReportStream& s = gReportStream;
    const QString rule = Blanks(1) + Replicate(QStringLiteral("="), 80);
    writeTrialHeading(80, QStringLiteral("Group Trial Balance"), rule,
                      Blanks(4) + LeftIn(QStringLiteral("Ledger Group"), 36) +
                          RightIn(QStringLiteral("Debit"), 15) +
                          RightIn(QStringLiteral("Credit"), 15));
    const TrialSummary sum = SummarizeTrial(f);
    TrialPage page;
    for (const TrialGroupLine& g : sum.lines) {
        s.writeLine(Blanks(4) + LeftIn(FirstOf(g.group, 35), 36) + RightIn(Money(g.dr), 15) +
                    RightIn(Money(g.cr), 15));
        ++page.line;
        PageBreak1(page);
    }
    double drTotal = sum.drTotal, crTotal = sum.crTotal;
    writeTrialOpeningDifference(sum.openingDiff, 36, drTotal, crTotal, page);
    s.writeLine(rule);
    s.writeLine(Blanks(4) + LeftIn(QStringLiteral("Total :"), 36) +
                RightIn(GroupedMoney(drTotal), 15) + RightIn(GroupedMoney(crTotal), 15));
    s.writeLine(rule);
    writeTrialEnd();
}

void Group_Trial(const TrialFigures& f) {
    ReportStream& s = gReportStream;
    const QString rule = Blanks(1) + Replicate(QStringLiteral("="), 79);
    writeTrialHeading(79, QStringLiteral("Group Trial Balances As On ") + trialDate(f.asOn), rule,
                      Blanks(4) + LeftIn(QStringLiteral("A/c Code"), 10) +
                          LeftIn(QStringLiteral("A/c Name"), 36) +
                          RightIn(QStringLiteral("Debit"), 15) +
                          RightIn(QStringLiteral("Credit"), 15));
    TrialPage page;
    double drTotal = 0, crTotal = 0;
    const QList<QList<const AccountFigure*>> byGroup = trialAccountsByGroup(f);
    for (qsizetype g = 0; g < f.groups.size(); ++g) {
        bool headed = false;
        for (const AccountFigure* a : byGroup[g]) {
            const double b = a->balance();
            if (!IsNilBalance(b)) {
                if (!headed) {
                    s.writeLine();
                    s.writeLine(Blanks(4) + LeftIn(f.groups[g], 30));
                    s.writeLine(Blanks(2) + Replicate(QStringLiteral("*"), 30));
                    page.line += 3;
                    headed = true;
                }
                (IsCreditBalance(b) ? crTotal : drTotal) += std::abs(b);
                s.writeLine(Blanks(4) + LeftIn(FirstOf(a->acno, 9), 10) +
                            LeftIn(FirstOf(a->name, 35), 36) + trialAmount(b));
                ++page.line;
            }
            PageBreak1(page);
        }
    }
    writeTrialOpeningDifference(trialOpeningDifference(f), 46, drTotal, crTotal, page);
    s.writeLine(rule);
    s.writeLine(Blanks(14) + LeftIn(QStringLiteral("Total :"), 36) + RightIn(Money(drTotal), 15) +
                RightIn(Money(crTotal), 15));
    s.writeLine(rule);
    writeTrialEnd();
}

void WriteTrialBalance(const TrialFigures& f) {
    ReplaceDevTxt([&] {
        switch (f.kind) {
            case TrialKind::OneGroup:
                Group_trial_bal(f);
                break;
            case TrialKind::Summary:
                Group_Trial_Summary(f);
                break;
            case TrialKind::AllGroups:
                Group_Trial(f);
                break;
        }
    });
}

}  // namespace acc
