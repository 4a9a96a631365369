#pragma once
// A report's bar chart: one bar per label, in the order given.
#include <QChartView>
#include <QList>
#include <QStringList>

class QBarSeries;
class QBarSet;
class QBarCategoryAxis;
class QValueAxis;

class ReportChart : public QChartView {
    Q_OBJECT
public:
    explicit ReportChart(QWidget* parent = nullptr, const char* name = "Chart");

    // One bar per label; no points leave an empty chart.
    void setPoints(const QStringList& labels, const QList<double>& values);

    QBarSeries* series() const { return series_; }
    QBarSet* barSet() const { return set_; }
    QBarCategoryAxis* categoryAxis() const { return categories_; }

signals:
    void popupRequested(QPoint globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QBarSeries* series_ = nullptr;
    QBarSet* set_ = nullptr;
    QBarCategoryAxis* categories_ = nullptr;
    QValueAxis* values_ = nullptr;
};
