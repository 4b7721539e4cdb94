/*
 * Widens dialogs through one event filter on the application. On the first Show of each top-level
 * QDialog it marks the dialog with a property and then grows it to 28 widths of a CJK character. A
 * message box instead gets a spacer row, since it sizes itself from its layout.
 */
#include "DialogFit.h"
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGridLayout>
#include <QMessageBox>
#include <QSpacerItem>

namespace {
constexpr int kMinimumCharacters = 28;
const char *const kFitted = "tessaryDialogFitted";
} // namespace

void DialogFit::install(QApplication &app)
{
    // The filter is parented to the application and lives as long as it.
    app.installEventFilter(new DialogFit(&app));
}

int DialogFit::minimumWidth(const QWidget &dialog)
{
    // For example, a glyph 14 px wide gives 28 × 14 = 392 px.
    return kMinimumCharacters * dialog.fontMetrics().horizontalAdvance(QChar(0x4E2D));    // 中
}

bool DialogFit::eventFilter(QObject *watched, QEvent *event)
{
    // An application filter sees every event of every object, so anything but a widget Show
    // returns at once.
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *dialog = qobject_cast<QDialog *>(watched);
    // The property keeps later shows of the same dialog from undoing a size the user chose.
    // isWindow() skips dialogs embedded as child widgets.
    if (!dialog || !dialog->isWindow() || dialog->property(kFitted).toBool())
        return QObject::eventFilter(watched, event);
    dialog->setProperty(kFitted, true);
    const int wanted = minimumWidth(*dialog);
    if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
        // A message box sizes itself from its layout when shown; a spacer across it sets the width.
        if (auto *grid = qobject_cast<QGridLayout *>(box->layout()))
            grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                          grid->columnCount());
    } else if (dialog->width() < wanted && dialog->maximumWidth() >= wanted) {
        dialog->resize(wanted, dialog->height());
    }
    // The event is always passed on; the filter never consumes a Show.
    return QObject::eventFilter(watched, event);
}
