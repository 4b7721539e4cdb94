#pragma once
#include "app/AppContext.h"
#include "reports/ReportChart.h"
#include "widgets/Prompter.h"
#include <QChartView>

// A report's chart: horizontal bars of a ranking (the largest on top), a bar per day, or income and
// expenditure bars per row with the net in the title; in the
// report font, money in the decimal settings; its pop-up menu exports it as a PNG picture.
class ReportChartView : public QChartView
{
    Q_OBJECT
public:
    ReportChartView(const ReportChart &chart, const DecimalSettings &decimals, QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }

    void setPoints(const QList<ChartPoint> &points);
    const QList<ChartPoint> &points() const { return m_points; }
    // The chart drawn at a fixed size, independent of the widget (print, export, reference pictures).
    QImage render(const QSize &size) const;
    // Writes the picture as PNG; false when it failed (shown).
    bool exportPng(const QString &path);

    static QSize pictureSize() { return {960, 640}; }    // legible when printed across a page

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void askPng();

    ReportChart m_declared;
    DecimalSettings m_decimals;
    Prompter m_prompter = Prompter::messageBoxes();
    QList<ChartPoint> m_points;
};
