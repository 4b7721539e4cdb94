/*
 * Builds Qt Charts bar charts for a report from a list of ChartPoint values, shows them in a view
 * and exports them as a PNG picture. buildChart picks one of three shapes from the declared
 * ChartKind: income against expenditure per row, a horizontal ranking, or a vertical bar per day.
 * moneyAxis gives all three the same value-axis setup. The view keeps the last points, so
 * setPoints can swap the shown chart and render can build a separate chart at a fixed size for
 * printing or export. The context menu leads to askPng, which calls exportPng, which writes
 * through a StagedFile and reports failures through the prompter.
 */
#include "ReportChartView.h"
#include "data/DbError.h"
#include "data/TextHelpers.h"
#include "reports/ReportLayout.h"
#include "reports/StagedFile.h"
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QGraphicsScene>
#include <QHorizontalBarSeries>
#include <QMenu>
#include <QPainter>
#include <QValueAxis>

namespace {

// Builds the value axis from low to high. Callers start both at zero, so the axis always includes
// zero. It adds 5% headroom above the top bar, and when high is not above low (every value zero)
// it uses low to low + 1 so the range is never empty; applyNiceNumbers may then widen it to round
// ticks. Example: high 80 gives 0..84 with decimals.money places on the labels, while high 250
// gives 0..262.5 with whole-number labels.
QValueAxis *moneyAxis(const ReportChart &declared, double low, double high, const DecimalSettings &decimals, const QFont &font)
{
    auto *money = new QValueAxis;
    money->setLabelsFont(font);
    money->setTitleText(declared.valueCaption);
    money->setTitleFont(font);
    // Nice round ticks: decimals only say something on a scale below a hundred.
    money->setLabelFormat(high >= 100 ? QStringLiteral("%.0f") : QStringLiteral("%.%1f").arg(decimals.money));
    money->setRange(low, high > low ? high * 1.05 : low + 1);
    money->applyNiceNumbers();
    return money;
}

// Income and expenditure side by side per row, the net (income − expenditure) in the title.
void fillIncomeExpenditure(QChart *chart, const ReportChart &declared, const QList<ChartPoint> &points,
                           const DecimalSettings &decimals, const QFont &font)
{
    // Two sets in one QBarSeries stand side by side in each category, income first and expenditure
    // second, both reading the same points in order.
    auto *income = new QBarSet(QStringLiteral("收入"));
    auto *expenditure = new QBarSet(QStringLiteral("支出"));
    QStringList categories;
    double net = 0;
    double low = 0;
    double high = 0;
    for (const ChartPoint &p : points) {
        *income << p.value;
        *expenditure << p.expenditure;
        // The category axis needs distinct names, so a repeated row name gets zero-width spaces
        // appended until it is new. Two rows named "现金" become "现金" and "现金" plus U+200B, which
        // look the same but stay separate bars.
        QString label = p.label;
        while (categories.contains(label))
            label += QChar(0x200B);
        categories << label;
        // Example: rows (income 100, expenditure 30) and (20, 50) give a net of 70 + (−30) = 40,
        // shown in the title with the money decimals.
        net += p.value - p.expenditure;
        // Both sets feed low and high, so the money axis covers every bar, including a negative
        // one.
        low = qMin(low, qMin(p.value, p.expenditure));
        high = qMax(high, qMax(p.value, p.expenditure));
    }
    auto *series = new QBarSeries;
    series->append(income);
    series->append(expenditure);
    series->setBarWidth(0.8);
    chart->addSeries(series);
    // Colours are set only after addSeries, because the chart's theme recolours a series when the
    // chart takes it.
    const QColor in(84, 150, 84);
    const QColor out(192, 80, 77);
    income->setBrush(in);
    income->setPen(QPen(in));
    expenditure->setBrush(out);
    expenditure->setPen(QPen(out));
    chart->setTitle(declared.title + QStringLiteral("    差额合计：") + formatNumber(net, decimals.money));
    chart->legend()->show();
    chart->legend()->setFont(font);
    chart->legend()->setAlignment(Qt::AlignBottom);

    auto *names = new QBarCategoryAxis;
    names->append(categories);
    names->setLabelsFont(font);
    // Vertical labels keep long row names from overlapping under the paired bars.
    names->setLabelsAngle(-90);
    names->setGridLineVisible(false);
    QValueAxis *money = moneyAxis(declared, low, high, decimals, font);
    chart->addAxis(names, Qt::AlignBottom);
    chart->addAxis(money, Qt::AlignLeft);
    series->attachAxis(names);
    series->attachAxis(money);
}

// Returns a new chart without a parent; the caller hands it to a view or a scene. An empty point
// list gives a chart with only a title, marked as having no data, and no series or axes. The
// legend is hidden here, and only the income/expenditure shape shows it again.
QChart *buildChart(const ReportChart &declared, const QList<ChartPoint> &points, const DecimalSettings &decimals)
{
    auto *chart = new QChart;
    const QFont font(kReportFont, 9);
    QFont titleFont(kReportFont, 11);
    titleFont.setBold(true);
    chart->setTitle(points.isEmpty() ? declared.title + QStringLiteral("（没有数据）") : declared.title);
    chart->setTitleFont(titleFont);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(4, 4, 12, 4));
    if (points.isEmpty())
        return chart;
    if (declared.kind == ChartKind::IncomeExpenditure) {
        fillIncomeExpenditure(chart, declared, points, decimals, font);
        return chart;
    }

    const bool ranking = declared.kind == ChartKind::Ranking;
    auto *set = new QBarSet(declared.valueCaption);
    QStringList categories;
    double low = 0;
    double high = 0;
    if (!ranking)
        *set << 0;    // day 0, outside the axis: bar i stands at day i
    // Horizontal bars grow upwards from the first category: the largest goes last to stand on top.
    for (int i = 0; i < points.size(); ++i) {
        // Points are walked from last to first for a ranking, so the first point given becomes the
        // top bar. With points A, B, C the categories run C, B, A from the bottom up.
        const ChartPoint &p = ranking ? points.at(points.size() - 1 - i) : points.at(i);
        *set << p.value;
        if (ranking) {
            // The money beside the bar's name; the axis needs distinct names.
            QString label = p.label + QStringLiteral("  ") + formatNumber(p.value, decimals.money);
            while (categories.contains(label))
                label += QChar(0x200B);
            categories << label;
        }
        low = qMin(low, p.value);
        high = qMax(high, p.value);
    }
    QAbstractBarSeries *series = ranking ? static_cast<QAbstractBarSeries *>(new QHorizontalBarSeries)
                                         : static_cast<QAbstractBarSeries *>(new QBarSeries);
    series->append(set);
    series->setBarWidth(0.7);
    chart->addSeries(series);
    const QColor bar(79, 129, 189);    // after adding: the chart's theme colours a series it takes
    set->setBrush(bar);
    set->setPen(QPen(bar));

    QAbstractAxis *place = nullptr;
    if (ranking) {
        auto *names = new QBarCategoryAxis;
        names->append(categories);
        place = names;
    } else {
        // Thirty-one names do not fit under narrow bars: a day scale marked every five days.
        auto *days = new QValueAxis;
        // The range from 0.5 to n + 0.5 centres bars 1..n with half a day of room at each end.
        // With 31 points it is 0.5..31.5, and the dynamic ticks fall at 5, 10, …, 30.
        days->setRange(0.5, points.size() + 0.5);
        days->setTickType(QValueAxis::TicksDynamic);
        days->setTickAnchor(5);
        days->setTickInterval(5);
        days->setLabelFormat(QStringLiteral("%d"));
        days->setTitleText(QStringLiteral("日"));
        days->setTitleFont(font);
        place = days;
    }
    place->setLabelsFont(font);
    place->setGridLineVisible(false);
    QValueAxis *money = moneyAxis(declared, low, high, decimals, font);
    chart->addAxis(place, ranking ? Qt::AlignLeft : Qt::AlignBottom);
    chart->addAxis(money, ranking ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(place);
    series->attachAxis(money);
    return chart;
}

} // namespace

// m_declared and m_decimals are initialised before setPoints({}) runs, because buildChart reads
// them. The view therefore starts with the empty "no data" chart rather than none.
ReportChartView::ReportChartView(const ReportChart &chart, const DecimalSettings &decimals, QWidget *parent)
    : QChartView(parent), m_declared(chart), m_decimals(decimals)
{
    setObjectName(QStringLiteral("ReportChart"));
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(280, 200);
    setPoints({});
}

// QChartView::setChart releases the previous chart without deleting it, so the old one is deleted
// here. This happens only after the new chart is installed, so the view never points at a deleted
// chart.
void ReportChartView::setPoints(const QList<ChartPoint> &points)
{
    m_points = points;
    QChart *old = chart();
    setChart(buildChart(m_declared, points, m_decimals));
    delete old;
}

// Builds a separate chart from the stored points, so the widget's own chart and size are
// untouched. The local scene owns the chart item and deletes it on return. The geometry must be
// set before painting so the chart lays out at the requested size. The image is filled white
// first, because RGB32 has no transparency.
QImage ReportChartView::render(const QSize &size) const
{
    QChart *picture = buildChart(m_declared, m_points, m_decimals);
    QGraphicsScene scene;
    scene.addItem(picture);
    picture->setGeometry(QRectF(QPointF(0, 0), size));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), size), QRectF(QPointF(0, 0), size));
    return image;
}

// The picture goes to the StagedFile's temporary path, and commit runs only after the save
// succeeded. A failed save is turned into a DbError, so it and any DbError from StagedFile itself
// end in one error message and a false result.
bool ReportChartView::exportPng(const QString &path)
{
    try {
        StagedFile file(path);
        if (!render(pictureSize()).save(file.tempPath(), "PNG"))
            throw DbError(file.writeError(QStringLiteral("无法写入图片")));
        file.commit();
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return false;
    }
    return true;
}

// An empty path means the dialog was cancelled. The extension check ignores case, so "chart.PNG"
// stays as it is while "chart" becomes "chart.png". The success message appears only on true,
// because exportPng has already shown any failure.
void ReportChartView::askPng()
{
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出图片"), m_declared.title + QStringLiteral(".png"),
                                                QStringLiteral("PNG图片(*.png)"));
    if (path.isEmpty())
        return;
    if (!path.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive))
        path += QStringLiteral(".png");
    if (exportPng(path))
        m_prompter.information(this, QStringLiteral("图片已导出到") + path);
}

// exec blocks until the menu closes, so the stack-allocated menu outlives the chosen action's
// call.
void ReportChartView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.addAction(QStringLiteral("导出图片(PNG)"), this, &ReportChartView::askPng)->setObjectName(QStringLiteral("Act_ExportPng"));
    menu.exec(event->globalPos());
}
