// Every return counted once in GSTR-1: a consumer's credit note comes off
// b2cs (by place and rate) and the hsn sheet, or goes to cdnur when it is of
// a large inter-state bill; a registered party's notes go to cdnr, and so do
// the goods a b2b bill took back beyond what it sold of a rate, never as a
// negative b2b row. The sheets then add up to GSTR-3B's outward supplies.
#include "common/text_format.h"
#include "gst/gstr1_layout.h"
#include "gst/gstr1_workbook.h"
#include "gst/gstr3b.h"
#include "gst_april_fixture.h"
#include "reports/report_reader.h"

namespace {

struct Gstr1Returns : GstAprilFixture {
    void SetUp() override {
        GstAprilFixture::SetUp();
        clearDocuments();
        // A local cash bill and its return of 150 + 7.50.
        bill("S000000011", 5, "C01", 2205, {"I1", "PCS", 14, "S5%", 2100, 0, 52.5, 52.5});
        note("L0000021", 20, "C01", "S000000011", {"I1", "PCS", 1, "S5%", 150, 0, 3.75, 3.75});
        // A large inter-state consumer bill and a note against it.
        bill("S000000012", 6, "C02", 262500, {"I2", "PCS", 500, "S5%", 250000, 12500, 0, 0});
        note("L0000022", 21, "C02", "S000000012", {"I2", "PCS", 2, "S5%", 1000, 50, 0, 0});
        // A small inter-state consumer bill and a note against it.
        bill("S000000013", 7, "C02", 1050, {"I2", "PCS", 2, "S5%", 1000, 50, 0, 0});
        note("L0000023", 22, "C02", "S000000013", {"I2", "PCS", 1, "S5%", 500, 25, 0, 0});
        // A registered party's bill that sold at 12 % and took back at 18 %,
        // and a note of its own.
        bill("S000000014", 8, "R01", 530, {"I1", "PCS", 10, "S12%", 1000, 0, 60, 60});
        line("L", "S000000014", "S", april(8), "R01", {"I2", "PCS", 1, "S18%", 500, 0, 45, 45},
             QStringLiteral("B"), QVariant());
        note("L0000024", 23, "R01", "S000000014", {"I1", "PCS", 1, "S12%", 100, 0, 6, 6});
        book =
            gst::BuildGstr1Workbook(db, aprilFrom(), aprilUpto(), QStringLiteral("27-Maharashtra"));
    }
    void bill(const char* no, int day, const char* acno, double bamt, const GstAprilLine& l) {
        header("Sale", no, "S", april(day), acno, bamt);
        line("S", no, "S", april(day), acno, l, QStringLiteral("B"), QVariant());
    }
    void note(const char* no, int day, const char* acno, const char* ref, const GstAprilLine& l) {
        header("SalR", no, "L", april(day), acno, l.taxable + l.igst + l.cgst + l.sgst);
        db.exec(QStringLiteral("UPDATE SalR SET REFNO = ?, REFDATE = (SELECT Vdate FROM Sale "
                               "WHERE Billno = ?) WHERE Billno = ?"),
                {QLatin1String(ref), QLatin1String(ref), QLatin1String(no)});
        line("L", no, "L", april(day), acno, l, QStringLiteral("B"), QVariant());
    }

    // A sheet's data rows, cells joined by " | ", numbers to two places.
    QStringList rows(const char* name) const {
        const TypedSheet* s = book.sheet(QLatin1String(name));
        QStringList out;
        for (qsizetype r = gst::kGstr1TitleRow; s && r < s->rows.size(); ++r) {
            QStringList cells;
            for (const SheetCell& c : s->rows[r])
                cells << (c.kind == SheetCell::Kind::Number ? QString::number(c.number, 'f', 2)
                          : c.kind == SheetCell::Kind::Date ? c.date.toString(Qt::ISODate)
                                                            : c.text);
            out << cells.join(QStringLiteral(" | "));
        }
        return out;
    }
    // The paise of a column of a sheet, by its title, over its data rows.
    qint64 column(const char* name, const char* title) const {
        const TypedSheet* s = book.sheet(QLatin1String(name));
        if (!s) return 0;
        const QList<SheetCell>& titles = s->rows[gst::kGstr1TitleRow - 1];
        qint64 sum = 0;
        for (qsizetype c = 0; c < titles.size(); ++c) {
            if (titles[c].text != QLatin1String(title)) continue;
            for (qsizetype r = gst::kGstr1TitleRow; r < s->rows.size(); ++r)
                if (s->rows[r].size() > c && s->rows[r][c].kind == SheetCell::Kind::Number)
                    sum += Paise(s->rows[r][c].number);
        }
        return sum;
    }

    gst::Gstr1Workbook book;
};

}  // namespace

TEST_F(Gstr1Returns, EachReturnGoesWhereThePortalTakesIt) {
    EXPECT_EQ(rows("b2cs"), (QStringList{"OE | 24-Gujarat | 5.00 | 500.00 | 25.00 | 0.00 | 0.00",
                                         "OE | 27-Maharashtra | 5.00 | 1950.00 | 0.00 | 48.75 | "
                                         "48.75"}));
    EXPECT_EQ(rows("b2cl"),
              QStringList{"S000000012 | 2024-04-06 | 262500.00 | 24-Gujarat | 5.00 | 250000.00 | "
                          "12500.00 | 0.00 | 0.00 | 0.00 | "});
    EXPECT_EQ(rows("cdnur"),
              QStringList{"B2CL | L0000022 | 2024-04-21 | Credit note | S000000012 | 2024-04-06 | "
                          " | 24-Gujarat | 1050.00 | 5.00 | 1000.00 | 0.00 | "});
    // The b2b bill keeps what it sold; what it took back at 18 % is a note.
    EXPECT_EQ(rows("b2b"),
              QStringList{"27AAACR1234A1Z1 | S000000014 | 2024-04-08 | 530.00 | 27-Maharashtra | "
                          "N | Regular |  | 12.00 | 1000.00 | 0.00 | 60.00 | 60.00 | 0.00"});
    EXPECT_EQ(rows("cdnr"),
              (QStringList{"27AAACR1234A1Z1 | S000000014 | 2024-04-08 | L0000024 | 2024-04-23 | "
                           "Credit note |  | 27-Maharashtra | 112.00 | 12.00 | 100.00 | 0.00 | "
                           "6.00 | 6.00 | 0.00",
                           "27AAACR1234A1Z1 | S000000014 | 2024-04-08 | S000000014 | 2024-04-08 | "
                           "Credit note |  | 27-Maharashtra | 590.00 | 18.00 | 500.00 | 0.00 | "
                           "45.00 | 45.00 | 0.00"}));
    // One row per rate of 6109, each net of what came back: at 5 % the shirts
    // (500 + 2 sold, 3 back) with the T-shirts (14 sold, 1 back); at 12 % 10
    // T-shirts less 1; at 18 % the shirt the registered bill took back.
    EXPECT_EQ(rows("hsn"),
              (QStringList{"6109 | SHIRT | PCS-PIECES | 512.00 | 264022.50 | 5.00 | 251450.00 | "
                           "12475.00 | 48.75 | 48.75",
                           "6109 | T-SHIRT | PCS-PIECES | 9.00 | 1008.00 | 12.00 | 900.00 | 0.00 | "
                           "54.00 | 54.00",
                           "6109 | SHIRT | PCS-PIECES | -1.00 | -590.00 | 18.00 | -500.00 | 0.00 | "
                           "-45.00 | -45.00"}));
}

// GSTR-1's outward supplies (the invoice sheets less the note sheets; cdnur's
// tax is its rate of its taxable value) are GSTR-3B's, and the hsn sheet
// holds the same.
TEST_F(Gstr1Returns, Gstr1AddsUpToGstr3b) {
    const ReportGrid g = RunReportNow(
        [&](const ReportCriteria&, ReportRead& read) {
            return gst::FillGstr3bSummary(read, aprilFrom(), aprilUpto());
        },
        {}, db);
    const int total = gst::kGstr3bOutTotalRow;
    const auto sales = [&](const char* title) {
        return column("b2b", title) + column("b2cl", title) + column("b2cs", title) -
               column("cdnr", title);
    };
    const qint64 taxable = sales("Taxable Value") + column("exemp", "Nil Rated Supplies") -
                           column("cdnur", "Taxable Value");
    EXPECT_EQ(taxable, 25185000);
    EXPECT_EQ(taxable, Paise(g.text(total, 2).toDouble()));
    // The one cdnur note is at 5 %, inter-state.
    const qint64 cdnurIgst = column("cdnur", "Taxable Value") * 5 / 100;
    EXPECT_EQ(sales("Integrated Tax Amount") - cdnurIgst, Paise(g.text(total, 3).toDouble()));
    EXPECT_EQ(sales("Central Tax Amount"), Paise(g.text(total, 4).toDouble()));
    EXPECT_EQ(sales("State/UT Tax Amount"), Paise(g.text(total, 5).toDouble()));
    EXPECT_EQ(sales("Central Tax Amount"), 5775);
    EXPECT_EQ(column("hsn", "Taxable Value"), taxable);
    EXPECT_EQ(column("hsn", "Integrated Tax Amount"), Paise(g.text(total, 3).toDouble()));
}
