#pragma once
// The voucher lists: frmAccountList (menu "Voucher List": by day, kind or
// account, every status) and frmAccountlisthelp (a voucher screen's "&List of
// Voucher": its kind, accounts vouchers only, narrowed by a text). One read
// per Filter on the report reader, with progress and Cancel; the rules are in
// voucher_list.h.
#include <QAbstractTableModel>
#include <QWidget>
#include <memory>

#include "accounts/voucher_list.h"
#include "ui/form_manager_ui.h"

class DateBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;
class ReportReader;

// The rows of one read as LV1 shows them; a heading sorts by its column
// (-1: the order read).
class VoucherListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit VoucherListModel(QObject* parent = nullptr);

    void setRows(QList<acc::VoucherListRow> rows);
    // The row shown at a view row.
    const acc::VoucherListRow& row(int viewRow) const { return rows_.at(order_.at(viewRow)); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    QList<acc::VoucherListRow> rows_;
    QList<int> order_;
    QStringList headings_;
};

class VoucherListScreen : public QWidget, public ModeForm {
    Q_OBJECT
public:
    ~VoucherListScreen() override;

    QFrame* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QComboBox* txtAccount = nullptr;
    QFrame* Frame2 = nullptr;
    QPushButton* cmdEdit = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdExit = nullptr;
    QPushButton* cmdPrint = nullptr;
    QPushButton* cmdExport = nullptr;
    QPushButton* cmdFilter = nullptr;
    QTreeView* LV1 = nullptr;
    QWidget* progressRow = nullptr;
    QProgressBar* PB1 = nullptr;
    QPushButton* cmdCancel = nullptr;

    VoucherListModel* model() const { return model_; }
    // A Filter's read is running.
    bool running() const { return running_; }

    bool hasUnsavedEntry() const override { return false; }
    void applyMode() override {}

public slots:
    // Empties the list and reads the filter's rows.
    void Filter();
    void Edit();
    void Delete();
    void Print();
    void Export();
    void Cancel();

protected:
    VoucherListScreen(const char* name, QWidget* parent);
    // Lays the filter controls the screen built into Frame1, then the rest.
    void build(const QList<QWidget*>& filterControls);
    // The filter as the controls hold it.
    virtual acc::VoucherListFilter currentFilter() const = 0;
    // The help list closes once a voucher is opened.
    virtual bool closesAfterOpening() const = 0;

    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The listed voucher of the current row, when there is one.
    std::optional<acc::ListedVoucher> currentVoucher() const;
    bool refused(const acc::ListedVoucher& v);
    void setRunning(bool on);

    VoucherListModel* model_ = nullptr;
    ReportReader* reader_ = nullptr;
    std::shared_ptr<QList<acc::VoucherListRow>> sink_;
    DocumentStamps stamps_;  // the vouchers' stamps as the rows were read
    PendingSave pending_;    // a delete whose reply was lost
    bool running_ = false;
};

class frmAccountList : public VoucherListScreen {
    Q_OBJECT
public:
    explicit frmAccountList(QWidget* parent = nullptr);

    QComboBox* txtFilter = nullptr;  // "Date", "Voucher Type", "Account"
    DateBox* aVdate = nullptr;

protected:
    acc::VoucherListFilter currentFilter() const override;
    bool closesAfterOpening() const override { return false; }

private:
    // Shows the date box or txtAccount (kinds or account names) by the choice.
    void filterChosen();
};

class frmAccountlisthelp : public VoucherListScreen {
    Q_OBJECT
public:
    explicit frmAccountlisthelp(QWidget* parent = nullptr);

    QLineEdit* txtFilter = nullptr;  // narrows the kind's rows

    // A voucher screen's kind (txtAccount's entry): chosen, then listed.
    bool applyPreset(const FormPreset& preset) override;

protected:
    acc::VoucherListFilter currentFilter() const override;
    bool closesAfterOpening() const override { return true; }
};
