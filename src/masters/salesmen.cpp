#include "masters/salesmen.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

#include "common/code_page.h"
#include "common/entry_values.h"
#include "common/nulls.h"
#include "db/app_error.h"
#include "masters/master_code.h"
#include "printing/labels/label_fields.h"
#include "printing/report_stream.h"

namespace {

const char* kSmanColumns =
    "SCode, SName, Add1, Add2, Phone, Mobile, Target, Commission, BarCode, id";
constexpr MasterTable kSalesmen{"SMan", "SCode", "SName", "Salesman"};

SalesmanEntry readSalesman(const QSqlQuery& q) {
    SalesmanEntry e;
    e.code = q.value(0).toString();
    e.name = q.value(1).toString();
    e.add1 = q.value(2).toString();
    e.add2 = q.value(3).toString();
    e.phone = q.value(4).toString();
    e.mobile = q.value(5).toString();
    e.target = q.value(6).toDouble();
    e.commission = q.value(7).toDouble();
    e.barCode = q.value(8).toString();
    e.id = q.value(9).toLongLong();
    return e;
}

QString cardValue(const QString& v, QChar quote) { return Epl2Quoted(v.trimmed(), QString(quote)); }

Refusal refused(const QString& message, SalesmanField field) { return {message, int(field)}; }

}  // namespace

std::optional<Refusal> SalesmanRefusal(const SalesmanEntry& e) {
    const QString name = KeyText(e.name);
    const QString code = KeyText(e.code);
    if (name.isEmpty()) return refused(kSmanInvalidName, SalesmanField::Name);
    if (code.isEmpty()) return refused(kSmanInvalidCode, SalesmanField::Code);
    if (e.commission > 100) return refused(kSmanInvalidCommission, SalesmanField::Commission);
    if (const auto r = TooLong(QStringLiteral("Name"), name, {{"SMan", "SName"}}))
        return refused(*r, SalesmanField::Name);
    // Bills and their lines carry the code.
    if (const auto r = TooLong(QStringLiteral("Code"), code,
                               {{"SMan", "SCode"}, {"Sld", "SMan"}, {"Sale", "SMan"}}))
        return refused(*r, SalesmanField::Code);
    return std::nullopt;
}

std::optional<Refusal> SaveSalesman(const Db& db, UnitOfWork& uow, SalesmanEntry& e,
                                    const QString& pendingBarCode) {
    if (auto r = SalesmanRefusal(e)) return r;
    const QString name = KeyText(e.name).toUpper();
    e.code = KeyText(e.code);
    for (QString* t : {&e.add1, &e.add2, &e.phone, &e.mobile}) *t = CleanTypedText(*t);
    LockMasterCodeSeries(uow, MasterCode::Salesman);
    QString barCode = pendingBarCode;
    const bool isNew = e.id == 0;
    // A proposed code that another workstation saved meanwhile: this is still
    // a new salesman, so he gets the next free code rather than their row.
    if (isNew && !pendingBarCode.isEmpty() &&
        e.code.compare(pendingBarCode, Qt::CaseInsensitive) == 0 &&
        MasterCodeTaken(db, MasterCode::Salesman, e.code))
        e.code = barCode = TakeMasterCode(db, uow, MasterCode::Salesman, name);
    if (const auto held = HeldInTable(db, kSalesmen, isNew ? e.code : QString(), name, e.id))
        return refused(held->message, held->code ? SalesmanField::Code : SalesmanField::Name);
    if (isNew) {
        e.id = db.insertReturning(
            QStringLiteral("INSERT INTO SMan (SName, SCode, Add1, Add2, Phone, Mobile, Target, "
                           "BarCode, Commission) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"),
            {name, e.code, e.add1, e.add2, e.phone, e.mobile, e.target, barCode, e.commission});
    } else {
        // The code stays: bills and lines carry it.
        db.exec(QStringLiteral("UPDATE SMan SET SName = ?, Add1 = ?, Add2 = ?, Phone = ?, "
                               "Mobile = ?, Target = ?, Commission = ? WHERE id = ?"),
                {name, e.add1, e.add2, e.phone, e.mobile, e.target, e.commission, e.id});
    }
    return std::nullopt;
}

std::optional<Refusal> SaveSalesman(const Db& db, SalesmanEntry& e, const QString& pendingBarCode) {
    // Refused before the action starts: nothing to open a transaction for.
    if (auto r = SalesmanRefusal(e)) return r;
    return SaveOrSayTaken(
        db, [&](UnitOfWork& uow) { return SaveSalesman(db, uow, e, pendingBarCode); },
        [&] {
            return std::optional<Refusal>(
                refused(TakenAfterAll(db, kSalesmen, KeyText(e.code), KeyText(e.name).toUpper()),
                        SalesmanField::Code));
        });
}

std::optional<SalesmanEntry> LoadSalesman(const Db& db, qint64 id) {
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1 FROM SMan WHERE id = ?").arg(QLatin1String(kSmanColumns)), {id});
    if (!NextRow(q)) return std::nullopt;
    return readSalesman(q);
}

std::optional<SalesmanEntry> FindSalesman(const Db& db, const QString& code) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM SMan WHERE SCode = ? ORDER BY id LIMIT 1")
                              .arg(QLatin1String(kSmanColumns)),
                          {KeyText(code)});
    if (!NextRow(q)) return std::nullopt;
    return readSalesman(q);
}

QList<SalesmanEntry> LoadSalesmen(const Db& db) {
    QList<SalesmanEntry> all;
    QSqlQuery q = db.exec(
        QStringLiteral("SELECT %1 FROM SMan ORDER BY SName, id").arg(QLatin1String(kSmanColumns)));
    while (NextRow(q)) all << readSalesman(q);
    return all;
}

bool SalesmanHasLines(const Db& db, const QString& code) {
    return db.scalar(QStringLiteral("SELECT 1 FROM Sld WHERE SMan = ? LIMIT 1"), {code}).isValid();
}

QString SalesmanLinesRefusal(const Db& db, qint64 id) {
    const QString code =
        db.scalar(QStringLiteral("SELECT SCode FROM SMan WHERE id = ?"), {id}).toString();
    // Another row of the same code still answers for the lines.
    if (code.trimmed().isEmpty() || CodeHeldElsewhere(db, kSalesmen, id)) return {};
    Users users;
    AddUsers(users, db,
             QStringLiteral("SELECT DISTINCT 'bill ' || Billno FROM Sld WHERE SMan = ? "
                            "ORDER BY 1 LIMIT 3"),
             QStringLiteral("SELECT COUNT(DISTINCT Billno) FROM Sld WHERE SMan = ?"), {code});
    if (users.total == 0) return {};
    return kSmanHasLines + QStringLiteral("\nUsed by ") + UsersText(users) + QStringLiteral(".");
}

SalesmanDelete DeleteSalesman(const Db& db, UnitOfWork&, qint64 id) {
    const QString code =
        db.scalar(QStringLiteral("SELECT SCode FROM SMan WHERE id = ?"), {id}).toString();
    if (code.trimmed().isEmpty()) return SalesmanDelete::NoCode;
    if (!SalesmanLinesRefusal(db, id).isEmpty()) return SalesmanDelete::HasLines;
    db.exec(QStringLiteral("DELETE FROM SMan WHERE id = ?"), {id});
    return SalesmanDelete::Deleted;
}

SalesmanDelete DeleteSalesman(const Db& db, qint64 id) {
    if (id == 0) return SalesmanDelete::NoCode;
    return RunAction(db, [&](UnitOfWork& uow) { return DeleteSalesman(db, uow, id); });
}

QString EnsureSalesmanCardCode(const Db& db, UnitOfWork& uow, const QString& code) {
    // Read, then written: under the card series, so two workstations printing
    // one card store one code.
    LockMasterCodeSeries(uow, MasterCode::SalesmanCard);
    const QString current =
        db.scalar(QStringLiteral("SELECT BarCode FROM SMan WHERE SCode = ?"), {code}).toString();
    if (!current.trimmed().isEmpty()) return current;
    const QString name =
        db.scalar(QStringLiteral("SELECT SName FROM SMan WHERE SCode = ?"), {code}).toString();
    const QString card = TakeMasterCode(db, uow, MasterCode::SalesmanCard, name.toUpper());
    db.exec(QStringLiteral("UPDATE SMan SET BarCode = ? WHERE SCode = ?"), {card, code});
    return card;
}

QString EnsureSalesmanCardCode(const Db& db, const QString& code) {
    return RunAction(db, [&](UnitOfWork& uow) { return EnsureSalesmanCardCode(db, uow, code); });
}

bool WriteSalesmanCard(const Db& db, const QString& folder, const QString& barCode,
                       const QString& heading, QChar quote) {
    QSqlQuery q = db.exec(QStringLiteral("SELECT %1 FROM SMan WHERE BarCode = ? LIMIT 1")
                              .arg(QLatin1String(kSmanColumns)),
                          {barCode});
    // Written whole or not at all, as every DEV.txt document; an unknown
    // card leaves it empty, so no earlier card is printed by mistake.
    ReportStream card;
    card.open(QDir(folder).filePath(QStringLiteral("DEV.txt")));
    if (!NextRow(q)) {
        card.close();
        return false;
    }
    const SalesmanEntry s = readSalesman(q);
    const QStringList lines = {
        QStringLiteral("ON,D"),
        QStringLiteral("Q304,1"),
        QStringLiteral("q405"),
        QStringLiteral("S2"),
        QStringLiteral("D7"),
        QStringLiteral("ZT"),
        QStringLiteral("JF"),
        QStringLiteral("N"),
        QStringLiteral("A18,6,0,4,2,2,N,") + cardValue(heading, quote),
        QStringLiteral("B13,107,0,1,2,0,59,B,") + cardValue(s.barCode, quote),
        QStringLiteral("A13,70,0,1,2,2,N,") + cardValue(s.name, quote),
        QStringLiteral("A17,197,0,2,1,1,N,") + cardValue(s.add1, quote),
        QStringLiteral("A17,224,0,2,1,1,N,") + cardValue(s.add2, quote),
        QStringLiteral("A18,249,0,2,1,1,N,") +
            cardValue(s.phone + QStringLiteral(", ") + s.mobile, quote),
        QStringLiteral("P1"),
        QStringLiteral("N"),
    };
    for (const QString& l : lines) card.writeLine(l);
    card.close();
    return true;
}

CommissionReport SalesmanCommission(const Db& db, const QString& code, const QDate& from,
                                    const QDate& upto) {
    QString sql = QStringLiteral(
        "SELECT Sld.Billno, Sld.Vdate, Sld.Iname, Sld.Qnty, Sld.Rate, Sld.Total, "
        "(Sld.Total - Sld.Total * COALESCE(Sld.Disc, 0) * 0.01) * "
        "(1 - COALESCE(Sale.DiscRate, 0) * 0.01) AS NTotal, "
        "Sld.ICOMM, Sld.SCOMM, SMan.SName, SMan.Commission "
        "FROM Sld LEFT JOIN Sale ON Sale.Billno = Sld.Billno "
        "LEFT JOIN SMan ON SMan.SCode = Sld.SMan "
        "WHERE Sld.Rec_Type = 'S' AND Sld.COUNTERNO = 'B' AND Sld.Vdate >= ? AND Sld.Vdate <= ?");
    QVariantList params{SqlDateParam(from), SqlDateParam(upto)};
    if (!code.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND (Sld.SMan = ? OR Sale.SMan = ?)");
        params << code << code;
    }
    sql += QStringLiteral(" ORDER BY Sld.Billno, Sld.id");
    CommissionReport r;
    QSqlQuery q = db.exec(sql, params);
    while (NextRow(q)) {
        CommissionLine l;
        l.billNo = q.value(0).toString();
        const QVariant d = q.value(1);
        l.date = d.metaType().id() == QMetaType::QDate
                     ? d.toDate()
                     : QDate::fromString(d.toString().left(10), QStringLiteral("yyyy-MM-dd"));
        l.itemName = q.value(2).toString();
        l.qty = q.value(3).toDouble();
        if (!q.value(4).isNull()) l.rate = q.value(4).toDouble();
        const double net = q.value(6).toDouble();
        if (!q.value(5).isNull()) l.netAmount = net;
        const double icomm = q.value(7).toDouble();
        l.commissionPercent = icomm > 0 ? icomm : q.value(10).toDouble();
        l.commissionByPercent = net * l.commissionPercent / 100.0;
        l.commissionFixed = q.value(8).toDouble();
        l.commissionTotal = l.commissionByPercent + l.commissionFixed;
        l.salesmanName = q.value(9).toString();
        r.totals.qty += l.qty;
        r.totals.netAmount += net;
        r.totals.commissionPercent += l.commissionPercent;
        r.totals.commissionByPercent += l.commissionByPercent;
        r.totals.commissionFixed += l.commissionFixed;
        r.totals.commissionTotal += l.commissionTotal;
        r.lines << l;
    }
    return r;
}

QStringList SalesmanCodes(const Db& company) {
    QStringList out;
    for (const QVariantList& r :
         company.rows(QStringLiteral("SELECT SCode FROM SMan ORDER BY SCode")))
        out << NullText(r[0]);
    return out;
}
