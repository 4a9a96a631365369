/*
 * Opens a scratch company and a temp connection, fills the globals that hold the company's name
 * and the left margin, and swaps the sheet opener and the viewer for hooks that only record. A
 * test drives its screen by keys with showApril or spaceOn and then reads the effect from
 * stagedRows, devLines, closePreview, opened or viewerShown. The hooks hold a pointer to the
 * fixture, so TearDown must take them off before it is destroyed.
 */
#pragma once
// The screens of the line analyses on the shop of line_analyses_fixture.h,
// with the company's name, the viewer and the sheet opener caught.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintPreviewDialog>

#include "common/clock.h"
#include "common/parameters.h"
#include "db/app_context.h"
#include "form_keys.h"
#include "line_analyses_fixture.h"
#include "printing/report_stream.h"
#include "schema/staging_file.h"
#include "test_env.h"
#include "ui/open_document_ui.h"

struct LineAnalysisScreen : ::testing::Test {
    TestInstallation inst;
    ScopedClock clock{QDateTime(QDate(2024, 5, 10), QTime(10, 0))};
    QStringList opened;
    int viewerShown = 0;

    void SetUp() override {
        OpenScratchCompany(inst);
        OpenTempConnection();
        gCompanyName = QStringLiteral("SHREE GANESH STORES");
        gCompanyAdd1 = QStringLiteral("MG ROAD, PUNE");
        gCompanyAdd2 = QString();
        gLeftMargin = 0;
        SetOpenDocumentHook([this](const QString& t) {
            opened << t;
            return true;
        });
        SetViewerHook([this](const QString&) { ++viewerShown; });
        SeedLineAnalysisShop(gCompanyConn);
    }
    void TearDown() override {
        Db::setStatementObserver(nullptr);
        SetOpenDocumentHook(nullptr);
        SetViewerHook(nullptr);
        gTempConn.close();
        gCompanyName.clear();
        gCompanyAdd1.clear();
        gFormMode.clear();
    }

    // The period typed by keys from the From box, then the button's Alt key.
    template <class Screen>
    static bool showApril(Screen& f, Qt::Key alt = Qt::Key_S) {
        using namespace form_keys;
        fill(f.txtFrom, QStringLiteral("01/04/2024"));
        press(Qt::Key_Tab);
        // type names no widget, so the end date goes wherever the focus is; the check stops it
        // from landing in another box. False therefore means either a wrong tab order or a load
        // still running when the wait gave up.
        if (focus() != f.txtUpto) return false;
        type(QStringLiteral("30/04/2024"));
        press(Qt::Key_Tab);
        altKey(&f, alt);
        return waitUntil([&] { return !f.running(); });
    }
    // A key on a check box or option button as staff reach it.
    static void spaceOn(QWidget* w) {
        form_keys::into(w);
        form_keys::press(Qt::Key_Space);
    }
    // TEMPREP's data rows: COL1..COLn by "|", in staging order.
    static QStringList stagedRows(int cols, QString* account = nullptr, QString* last = nullptr,
                                  int lastCol = 0) {
        QStringList names;
        for (int c = 1; c <= cols; ++c) names << QStringLiteral("COL%1").arg(c);
        QStringList out;
        // ACCOUNT is at index 0, so COLn sits at index n and the extra column at cols + 1: with
        // cols 3 and lastCol 7 it is r[4]. Each row overwrites account and last, so they end with
        // the last row's values and stay untouched when nothing is staged.
        for (const QVariantList& r : gTempConn.rows(
                 QStringLiteral("SELECT ACCOUNT, %1%2 FROM TEMPREP WHERE DATEPERIOD IS NOT NULL "
                                "ORDER BY rowid")
                     .arg(names.join(u','),
                          lastCol ? QStringLiteral(", COL%1").arg(lastCol) : QString()))) {
            QStringList cells;
            for (int c = 1; c <= cols; ++c) cells << r[c].toString();
            out << cells.join(u'|');
            if (account) *account = r[0].toString();
            if (last && lastCol) *last = r[cols + 1].toString();
        }
        return out;
    }
    // Closes the template's preview; its title.
    static QString closePreview() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QPrintPreviewDialog*>(w); d && d->isVisible()) {
                // Read before the close, as a dialog may be deleted once it is closed.
                const QString title = d->windowTitle();
                d->close();
                return title;
            }
        return QString();
    }
    static QStringList devLines() {
        QFile dev(DevTxtPath());
        if (!dev.open(QIODevice::ReadOnly)) return {};
        return QString::fromLatin1(dev.readAll()).split(QStringLiteral("\r\n"));
    }
};
