#pragma once
// "Scheme Entry": free goods and discount schemes of items for a period, per
// item and batch.
#include <QHash>
#include <QString>
#include <QWidget>

#include "masters/item_schemes.h"

class DateBox;
class EntryWatch;
class NumberBox;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

class frmScheme : public QWidget {
    Q_OBJECT
public:
    explicit frmScheme(QWidget* parent = nullptr);

    // Refills the scheme list LV1.
    void loadScheme();
    // Refills the item list from the filter box.
    void FillItemList();
    // Calls up and hides the item list (shown over the scheme list).
    void ShowItemList();
    void HideItemList();
    const QString& mode() const { return mode_; }

    QLineEdit* txtfilter = nullptr;
    QComboBox* txtIName = nullptr;
    QLineEdit* txtICode = nullptr;
    QComboBox* txtBHNo = nullptr;
    QListWidget* ListofBatch = nullptr;
    QCheckBox* ChkOnBatch = nullptr;
    DateBox* aFrom = nullptr;
    DateBox* aUpto = nullptr;
    NumberBox* txtOnQty = nullptr;
    NumberBox* txtSQty = nullptr;
    NumberBox* txtOnQty1 = nullptr;
    NumberBox* txtDisc = nullptr;
    QCheckBox* chkall = nullptr;
    QTreeWidget* ListofItem = nullptr;
    QTreeWidget* LV1 = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* Command1 = nullptr;

public slots:
    void cmdEdit_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void Command1_Click();
    void chkall_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void txtIName_LostFocus();
    void txtBHNo_Change(const QString& text);
    void takeBatchFromList();
    bool filterKey(QKeyEvent* key);
    bool batchKey(QKeyEvent* key);
    // Escape: asks before emptying what was typed; closes when nothing was.
    void cancelOrClose();
    // A new entry: the item and its terms emptied, the dates and ticks kept.
    void clearItemAndTerms();
    void clearEntry();

    QString mode_ = QStringLiteral("NEW");
    QHash<qint64, SchemeRow> schemes_;
    EntryWatch* entry_ = nullptr;
};
