// The GST step of the report fixture. Customers CU001..CU200 take turns at
// being registered inside the state, registered outside it, consumers and
// unregistered shops outside the state; the counter sale account stays a
// local consumer; suppliers are registered, one in five outside the state.
// A line's split follows its party's state: IGST whole, or CGST and SGST
// halves, each rounded to the paisa as the saves store them.
#include "gst_fixture.h"

#include <QElapsedTimer>

namespace {

QString gfRound2(bool pg, const QString& e) {
    return pg ? QStringLiteral("ROUND(CAST((%1) AS NUMERIC), 2)").arg(e)
              : QStringLiteral("ROUND((%1), 2)").arg(e);
}

// The rate of the line's code (the fixture's codes are S/P 0, 5, 12, 18).
QString gfLineRate(bool pg) {
    const QString tax = pg ? QStringLiteral("CAST(Tax AS TEXT)") : QStringLiteral("Tax");
    return QStringLiteral(
               "(CASE WHEN %1 IN ('S5%', 'P5%') THEN 5 WHEN %1 IN ('S12%', 'P12%') THEN 12 "
               "WHEN %1 IN ('S18%', 'P18%') THEN 18 ELSE 0 END)")
        .arg(tax);
}

}  // namespace

GstFixtureCounts MakeGstFixture(const Db& co, const std::function<void(const QString&)>& say) {
    const bool pg = co.isPg();
    QElapsedTimer step;
    step.start();
    const auto done = [&](const char* what) {
        say(QStringLiteral("  gst fixture: %1 in %2 ms")
                .arg(QLatin1String(what))
                .arg(step.restart()));
    };
    UnitOfWork uow(co);

    const QString n = QStringLiteral("CAST(substr(Acno, 3) AS INTEGER)");
    co.exec(QStringLiteral(
                "UPDATE Head SET "
                "Registationtype = CASE %1 % 4 WHEN 2 THEN 'Consumer' WHEN 3 THEN 'Unregistered' "
                "ELSE 'Regular' END, "
                "VATNo = CASE WHEN %1 % 4 = 0 THEN '27AAACU' || substr(Acno, 3) || 'A1Z1' "
                "WHEN %1 % 4 = 1 THEN '29AAACU' || substr(Acno, 3) || 'B1Z2' ELSE '' END, "
                "Fax = CASE %1 % 4 WHEN 1 THEN '29-Karnataka' WHEN 3 THEN '24-Gujarat' "
                "ELSE '27-Maharashtra' END, "
                "CType = CASE WHEN %1 % 4 IN (1, 3) THEN 'Out of State' ELSE 'Local' END "
                "WHERE substr(Acno, 1, 2) = ? AND length(Acno) = 5")
                .arg(n),
            {QStringLiteral("CU")});
    co.exec(
        QStringLiteral("UPDATE Head SET Registationtype = 'Regular', "
                       "VATNo = CASE WHEN %1 % 5 = 0 THEN '29' ELSE '27' END || 'AAACS' || "
                       "substr(Acno, 3) || 'C1Z3', "
                       "Fax = CASE WHEN %1 % 5 = 0 THEN '29-Karnataka' ELSE '27-Maharashtra' END, "
                       "CType = CASE WHEN %1 % 5 = 0 THEN 'Out of State' ELSE 'Local' END "
                       "WHERE substr(Acno, 1, 2) = ? AND length(Acno) = 4")
            .arg(n),
        {QStringLiteral("SU")});
    co.exec(QStringLiteral("UPDATE Head SET Registationtype = 'Consumer', VATNo = '', "
                           "Fax = '27-Maharashtra', CType = 'Local' WHERE Acno = ?"),
            {QStringLiteral("CSALE")});
    done("the parties");

    // One statement a kind; the lines' party is the one their header names.
    const QString rate = gfLineRate(pg);
    const QString inter =
        QStringLiteral("Acno IN (SELECT Acno FROM Head WHERE CType = 'Out of State')");
    const QString whole = gfRound2(pg, QStringLiteral("COALESCE(NetSAmt, 0) * %1 / 100").arg(rate));
    const QString half = gfRound2(pg, QStringLiteral("COALESCE(NetSAmt, 0) * %1 / 200").arg(rate));
    for (const char* kind : {"S", "L", "P", "R"})
        co.exec(QStringLiteral("UPDATE Sld SET TaxValue = COALESCE(NetSAmt, 0), "
                               "IGSTRATE = CASE WHEN %1 THEN %2 ELSE 0 END, "
                               "IGSTAMT = CASE WHEN %1 THEN %3 ELSE 0 END, "
                               "CGSTRATE = CASE WHEN %1 THEN 0 ELSE %2 / 2.0 END, "
                               "CGSTAMT = CASE WHEN %1 THEN 0 ELSE %4 END, "
                               "SGSTRATE = CASE WHEN %1 THEN 0 ELSE %2 / 2.0 END, "
                               "SGSTAMT = CASE WHEN %1 THEN 0 ELSE %4 END, "
                               "TaxAmt = CASE WHEN %1 THEN %3 ELSE 2 * %4 END "
                               "WHERE Rec_Type = ?")
                    .arg(inter, rate, whole, half),
                {QLatin1String(kind)});
    done("the lines' figures");
    uow.commit();

    GstFixtureCounts c;
    const auto count = [&](const char* sql) { return co.scalar(QLatin1String(sql)).toInt(); };
    c.registered =
        count("SELECT COUNT(*) FROM Head WHERE VATNo <> '' AND Registationtype = 'Regular'");
    c.interState = count("SELECT COUNT(*) FROM Head WHERE CType = 'Out of State'");
    c.lines = count("SELECT COUNT(*) FROM Sld WHERE Rec_Type IN ('S', 'L', 'P', 'R')");
    c.zeroRated = count(
        "SELECT COUNT(*) FROM Sld WHERE Rec_Type IN ('S', 'L', 'P', 'R') AND Tax IN ('S0%', "
        "'P0%')");
    return c;
}
