#pragma once
// "Size Category " / "Price Markup ": the sizes of a size category and the
// figures of a price category, read by the multi-size purchase grid.
#include <QString>
#include <QWidget>

class EntryWatch;
class NumberBox;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

class frmSSize : public QWidget {
    Q_OBJECT
public:
    explicit frmSSize(QWidget* parent = nullptr);

    // Places the cell editor over the grid's current cell with the cell's text.
    void move_textbox();
    bool priceMode() const { return priceMode_; }
    void LoadCategory();

    QGroupBox* Frame1 = nullptr;
    QComboBox* txtCategory = nullptr;
    QTableWidget* MSGrid = nullptr;
    QLineEdit* Text1 = nullptr;
    QCheckBox* ChkbyRow = nullptr;
    QGroupBox* fraPrices = nullptr;
    NumberBox* txtMRP = nullptr;
    NumberBox* txtSRate = nullptr;
    NumberBox* txtPRate = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* Command1 = nullptr;

public slots:
    void cmdUpdate_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void layoutControls();
    void prepareGrid();
    void fillCategoryList();
    void openEditor();
    void editorEnter();

    bool priceMode_ = false;
    // Sizes or figures typed since the category was loaded or updated.
    EntryWatch* watch_ = nullptr;
};
