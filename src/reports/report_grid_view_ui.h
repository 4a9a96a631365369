#pragma once
// The report grid on screen: a table view over a ReportGrid, row 0 as the
// column headings and rows 1.. as the rows, in the loader's order. The model
// reads the grid's cells as they are asked for, so a grid of any size shows
// at once.
#include <QAbstractTableModel>
#include <QTableView>

#include "reports/report_grid.h"

class ReportGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ReportGridModel(QObject* parent = nullptr);

    void setGrid(ReportGrid grid);
    const ReportGrid& grid() const { return grid_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    ReportGrid grid_;
};

// Double click and Enter on a row give rowActivated with its grid row (1..);
// the right button asks for the screen's popup; Esc is handed to the screen.
// Heading clicks sort nothing.
class ReportGridView : public QTableView {
    Q_OBJECT
public:
    explicit ReportGridView(QWidget* parent = nullptr, const char* name = "MSGrid");

    // Shows the grid: its cells, column widths (twips; hidden at 1 or less)
    // and font.
    void setGrid(ReportGrid grid);
    const ReportGrid& grid() const { return model_->grid(); }
    // Frees the rows, keeping the headings and columns (while a new grid is
    // being written).
    void releaseRows();
    ReportGridModel* reportModel() const { return model_; }
    // The grid row of the current cell (0 when none).
    int currentGridRow() const;

signals:
    void rowActivated(int gridRow);
    void popupRequested(QPoint globalPos);
    void escapePressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Each shown column at least as wide as the texts of its rows.
    void widenToTexts();
    // A font set later (the form's style) widens them again.
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ReportGridModel* model_;
};
