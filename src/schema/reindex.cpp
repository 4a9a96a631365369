#include "schema/reindex.h"

#include "schema/schema_engine.h"
#include "db/app_context.h"
#include "schema/staging_file.h"

namespace schema {

void RunReIndex(const ReIndexProgress& progress) {
    auto overall = [&](int v) {
        if (progress.overall) progress.overall(v, 3);
    };
    int stepValue = 0;
    auto step = [&] {
        if (progress.step) progress.step(++stepValue, 50);
    };
    overall(0);
    if (progress.step) progress.step(0, 50);
    overall(1);

    // Tables, their columns, row identity and SYNID, indexes and starting rows:
    // all of them are catalogue entries, so one pass per database does them.
    const bool companyOpen = gCompanyConn.valid();
    if (companyOpen) EnsureStore(gCompanyConn, Store::Company);
    step();
    EnsureStore(gMainConn, Store::Main);
    step();
    // Without a company there is no company folder: only the application
    // folder's staging file.
    if (!gInstDir.isEmpty())
        CheckTempDb();
    else
        OpenTempConnection();
    step();
    overall(2);

    if (companyOpen) RecreateViews(gCompanyConn, Store::Company);
    step();
    overall(3);
}

}  // namespace schema
