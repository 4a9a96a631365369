/*
 * Draws one set of bars over a category axis and a value axis. The constructor wires set, series
 * and axes to the chart once, and setPoints then refills those same objects.
 */
#include "reports/report_chart_ui.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QMouseEvent>
#include <QValueAxis>
#include <algorithm>

ReportChart::ReportChart(QWidget* parent, const char* name) : QChartView(parent) {
    setObjectName(QString::fromLatin1(name));
    auto* chart = new QChart;
    chart->legend()->hide();
    series_ = new QBarSeries(chart);
    set_ = new QBarSet(QString());
    series_->append(set_);
    chart->addSeries(series_);
    categories_ = new QBarCategoryAxis(chart);
    values_ = new QValueAxis(chart);
    chart->addAxis(categories_, Qt::AlignBottom);
    chart->addAxis(values_, Qt::AlignLeft);
    // An axis can be attached only once the chart holds both it and the series, so addSeries and
    // addAxis come first.
    series_->attachAxis(categories_);
    series_->attachAxis(values_);
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
    setPoints({}, {});
}

void ReportChart::setPoints(const QStringList& labels, const QList<double>& values) {
    const qsizetype n = std::min(labels.size(), values.size());
    set_->remove(0, set_->count());
    categories_->clear();
    // Both start at 0, so the range takes in the zero line: 3 and 5 give 0..5, -4 and -2 give
    // -4..0.
    double low = 0, high = 0;
    for (qsizetype i = 0; i < n; ++i) {
        set_->append(values[i]);
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
    }
    categories_->append(labels.mid(0, n));
    // An empty or all-zero chart still has an axis to stand on.
    values_->setRange(low, high > low ? high : low + 1);
    values_->applyNiceNumbers();
}

void ReportChart::mousePressEvent(QMouseEvent* event) {
    // A right press ends here and is not passed on to QChartView.
    if (event->button() == Qt::RightButton) {
        emit popupRequested(event->globalPosition().toPoint());
        event->accept();
        return;
    }
    QChartView::mousePressEvent(event);
}
