#pragma once
#include "reports/LayoutEditor.h"
#include "widgets/Prompter.h"
#include <QDialog>
#include <QHash>
#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QGraphicsScene;
class QLineEdit;
class QPushButton;
class DesignView;

// The visual layout designer: fields and labels are dragged from the list onto the bands, moved
// and resized with the mouse (the lower-right corner) or the arrow keys (Shift: resize), and
// given fonts, alignment and frames; the page set-up is edited beside them. 撤销 undoes the last
// steps. The result is read with layout() after 确定.
class ReportDesigner : public QDialog
{
    Q_OBJECT
public:
    static constexpr double kPixelsPerMm = 4.0;

    ReportDesigner(const ReportLayout &layout, const QStringList &fields, const QString &caption,
                   QWidget *parent = nullptr);
    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    const ReportLayout &layout() const { return m_editor.layout(); }
    LayoutEditor &editor() { return m_editor; }

    // Selects an item (-1, -1: none) and shows its properties.
    void select(int band, int item);
    int selectedBand() const { return m_band; }
    int selectedItem() const { return m_item; }
    // Adds what a list entry describes ("label", "field:Name", "page", "time", "line", "box")
    // at a point in mm of the stacked bands; returns false outside every band.
    bool dropAt(const QString &what, QPointF mm);
    // Moves (or with resize, grows) the selected item by whole steps of 0.5 mm.
    void nudge(int dx, int dy, bool resize);
    void commitRect(int band, int item, const QRectF &rect);
    void removeSelected();
    void undo();
    // 取消, Escape or closing: a changed layout is given up only when the user agrees.
    void reject() override;

private:
    void rebuild();
    void showProperties();
    void showBand();
    void applyProperty(const std::function<void(ReportItem &)> &change);
    void applyPage();

    LayoutEditor m_editor;
    QGraphicsScene *m_scene;
    DesignView *m_view;
    int m_band = -1;
    int m_item = -1;
    bool m_updating = false;
    QLineEdit *m_text;
    QFontComboBox *m_font;
    QDoubleSpinBox *m_size;
    QCheckBox *m_bold;
    QComboBox *m_align;
    QCheckBox *m_frame;
    QPushButton *m_delete;
    QPushButton *m_undo;
    QComboBox *m_bandList;
    QDoubleSpinBox *m_bandHeight;
    QComboBox *m_page;
    QComboBox *m_orientation;
    QDoubleSpinBox *m_margins[4];
    QHash<QString, QString> m_captions;    // lower-case field -> caption
    Prompter m_prompter = Prompter::messageBoxes();
};
