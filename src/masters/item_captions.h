#pragma once
// Captions the user gives to labels of a form (CAPMASTER in the main
// database, so every company of the installation shows them), and the names
// of the five further sale rates of the item form.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "db/database.h"

// The item form's page in CAPMASTER.
inline const QString kProductCaptionPage = QStringLiteral("PRODUCT");

// Stores the caption of the page's label, replacing one stored before, under
// the label's look-up key.
void SaveLabelCaption(const Db& mainDb, UnitOfWork& uow, const QString& page, const QString& label,
                      const QString& caption);
void SaveLabelCaption(const Db& mainDb, const QString& page, const QString& label,
                      const QString& caption);
// The page's stored captions: label name, caption.
QList<QPair<QString, QString>> LabelCaptions(const Db& mainDb, const QString& page);
// Captions of the five further rates from the installation's parameter row;
// empty when the installation has none (the form keeps its own captions).
QStringList RateCaptions(const Db& mainDb, const QString& instDir);
