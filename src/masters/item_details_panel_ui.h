#pragma once
// The item form's "Other details / nutrition facts" panel: age category,
// product for, six extra texts whose captions the user names (a double click
// on one opens it for typing; Enter keeps the new caption for every item,
// Escape drops it) and five more rates.
#include <QGroupBox>
#include <array>

#include "ui/entry_boxes_ui.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class ItemDetailsPanel : public QGroupBox {
public:
    // keys: the form's own key filter, which sees the panel's keys after the
    // panel.
    ItemDetailsPanel(QObject* keys, QWidget* parent);

    QComboBox* txtAgeCategory = nullptr;
    QComboBox* txtProductfor = nullptr;
    // Label25, Label24, Label20, Label23, Label22, Label21 over Extra1..Extra6.
    std::array<QLabel*, 6> extraLabels{};
    std::array<QLineEdit*, 6> txtExtra{};
    std::array<QLabel*, 5> txtCRate{};
    std::array<NumberBox*, 5> txtRate{};
    QLineEdit* txtCap = nullptr;      // the caption being typed
    QPushButton* Command6 = nullptr;  // Close

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void editCaption(QLabel* label);
    void saveCaption();

    QLabel* captionLabel_ = nullptr;  // whose caption is typed
};
