/*
 * Describes a register of proforma documents as data and leaves the reading to
 * LoadDocumentRegister. Both public loaders go through proformaRegister and differ only in the
 * series and line kind they pass, so a change to the spec reaches the two registers alike.
 * ProformaTextLayout stands apart and needs no database.
 */
#include "reports/proforma_register.h"

#include "common/document_number.h"
#include "db/like.h"
#include "reports/document_register.h"

namespace {

ReportGrid proformaRegister(const QString& series, const QString& lineKind,
                            const ReportCriteria& criteria, ReportRead& read) {
    DocumentRegisterSpec spec;
    spec.codeHeading = QStringLiteral("Code");
    spec.codeSql = QStringLiteral("d.Acno");
    spec.nameSql = QStringLiteral("d.Acname");
    spec.discountSql = QStringLiteral("d.Discount");
    spec.from = QStringLiteral("PerForma d");
    // Lines still being typed at a workstation carry its name.
    spec.lineJoin = {QStringLiteral("l.Billno = d.Billno AND l.Rec_Type = ? AND ") + SavedLineSql("l"),
                     {lineKind}};
    spec.where = {QStringLiteral(" AND d.SR = ?"), {series}};
    const QString filter = criteria.filter.trimmed();
    if (!filter.isEmpty()) {
        // Text and parameter grow together: the series binds first, the name pattern after it, so
        // a further condition must append both in the same order. A blank filter adds neither.
        spec.where.sql += QStringLiteral(" AND ") + LikeSql(read.db().engine(), QStringLiteral("d.Acname"));
        spec.where.params << LikePattern(filter, LikeMatch::StartsWith);
    }
    spec.lines = criteria.has(kProformaItemDetail);
    return LoadDocumentRegister(spec, criteria, read);
}

}  // namespace

ReportGrid LoadDateWiseDateSale(const ReportCriteria& criteria, ReportRead& read) {
    return proformaRegister(QStringLiteral("S"), QStringLiteral("M"), criteria, read);
}

ReportGrid LoadPerformaPurRegister(const ReportCriteria& criteria, ReportRead& read) {
    return proformaRegister(QStringLiteral("P"), QStringLiteral("K"), criteria, read);
}

GridTextLayout ProformaTextLayout(const QString& caption) {
    GridTextLayout layout;
    layout.width = 77;
    layout.title = caption;
    layout.fields = BillListFields();
    return layout;
}
