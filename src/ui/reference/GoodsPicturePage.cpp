/*
 * Shows and edits the pictures stored for one goods. setGoods records the goods id, and reload
 * reads the pictures through GoodsPictureStore, building one icon item per picture that carries
 * its id, bytes and file name in item data roles. The preview draws the current item's bytes,
 * scaled down to the label's room, whenever the current item changes or the page is resized.
 * Adding and deleting go through the store, then reload the list and emit picturesChanged; saving
 * writes the item's bytes to a file. With goods id 0 the list stays empty and nothing can be
 * added.
 */
#include "GoodsPicturePage.h"
#include "data/Database.h"
#include "reference/GoodsPictureStore.h"
#include "widgets/InputText.h"
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {
// Each list item keeps the picture's id (for deleting), its raw bytes (for the preview and for
// saving, so neither reads the database again) and its file name (the default name in the save
// dialog).
constexpr int kIdRole = Qt::UserRole;
constexpr int kBytesRole = Qt::UserRole + 1;
constexpr int kNameRole = Qt::UserRole + 2;

// The picture scaled to fit 64 x 64, centred in an 80 x 80 sunken frame.
QIcon iconOf(const QImage &image)
{
    // The frame is dark grey on the top and left edges and light grey on the bottom and right,
    // which gives the sunken look.
    QPixmap icon(80, 80);
    icon.fill(Qt::white);
    QPainter painter(&icon);
    painter.setPen(QColor(128, 128, 128));
    painter.drawLine(0, 0, 79, 0);
    painter.drawLine(0, 0, 0, 79);
    painter.setPen(QColor(240, 240, 240));
    painter.drawLine(79, 1, 79, 79);
    painter.drawLine(1, 79, 79, 79);
    // Bytes that QImage cannot decode leave just the empty frame. Example: a 200 x 100 image is
    // scaled to 64 x 32 and drawn at (8, 24); a 40 x 30 image is not enlarged and is drawn at (20,
    // 25).
    if (!image.isNull()) {
        const QImage fitted = image.width() > 64 || image.height() > 64
                                  ? image.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : image;
        painter.drawImage((80 - fitted.width()) / 2, (80 - fitted.height()) / 2, fitted);
    }
    return QIcon(icon);
}
}

GoodsPicturePage::GoodsPicturePage(Database &db, Prompter prompter, QWidget *parent)
    : QWidget(parent), m_db(db), m_prompter(std::move(prompter))
{
    auto *bar = new QToolBar;
    bar->setObjectName(QStringLiteral("PictureToolBar"));
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addAction(QStringLiteral("添加图片(&I)"), this, &GoodsPicturePage::chooseAndAdd)->setObjectName(QStringLiteral("TB_AddPicture"));
    bar->addAction(QStringLiteral("删除图片(&D)"), this, &GoodsPicturePage::deleteCurrent)->setObjectName(QStringLiteral("TB_DeletePicture"));
    bar->addAction(QStringLiteral("保存图片(&S)"), this, &GoodsPicturePage::chooseAndSave)->setObjectName(QStringLiteral("TB_SavePicture"));

    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("LV_Pictures"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setIconSize(QSize(80, 80));
    // The grid cell is taller than the 80 x 80 icon, which leaves room for the title caption below
    // it.
    m_list->setGridSize(QSize(100, 110));
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setMinimumWidth(120);
    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("Img_Picture"));
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setMinimumSize(200, 200);
    m_preview->setFrameShape(QFrame::StyledPanel);
    // The Ignored policy keeps a large pixmap from making the label grow; showCurrent scales the
    // picture to the label's current size instead.
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(m_list);
    splitter->addWidget(m_preview);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({140, 400});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bar);
    layout->addWidget(splitter, 1);
    connect(m_list, &QListWidget::currentItemChanged, this, &GoodsPicturePage::showCurrent);
}

void GoodsPicturePage::setGoods(int goodsId)
{
    m_goodsId = goodsId;
    reload();
}

void GoodsPicturePage::reload(int selectPicId)
{
    m_list->clear();
    // Without a goods the list stays empty and the preview is cleared.
    if (m_goodsId == 0) {
        showCurrent();
        return;
    }
    for (const GoodsPicture &picture : GoodsPictureStore::list(m_db, m_goodsId)) {
        auto *item = new QListWidgetItem(iconOf(QImage::fromData(picture.bytes)), picture.title, m_list);
        item->setData(kIdRole, picture.picId);
        item->setData(kBytesRole, picture.bytes);
        item->setData(kNameRole, picture.fileName);
        // After an add, reload gets the new picture's id, so the added picture becomes current.
        if (picture.picId == selectPicId)
            m_list->setCurrentItem(item);
    }
    // When no picture matched, the first row becomes current.
    if (!m_list->currentItem() && m_list->count() > 0)
        m_list->setCurrentRow(0);
    // Called explicitly so the preview is also cleared when the goods has no pictures.
    showCurrent();
}

void GoodsPicturePage::showCurrent()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item) {
        m_preview->clear();
        return;
    }
    QImage image = QImage::fromData(item->data(kBytesRole).toByteArray());
    // A 4-pixel margin is kept. Example: with 300 x 200 of content the room is 296 x 196, and an
    // 800 x 400 image is scaled to 296 x 148. Smaller images keep their natural size, and a label
    // narrower than 4 pixels gives an invalid size, so no scaling is done.
    const QSize room = m_preview->contentsRect().size() - QSize(4, 4);
    if (!image.isNull() && room.isValid() && (image.width() > room.width() || image.height() > room.height()))
        image = image.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_preview->setPixmap(QPixmap::fromImage(image));
}

void GoodsPicturePage::resizeEvent(QResizeEvent *event)
{
    // The preview is refitted to the new size of the label.
    QWidget::resizeEvent(event);
    showCurrent();
}

bool GoodsPicturePage::addPictureFile(const QString &path, const QString &title)
{
    if (m_goodsId == 0)
        return false;
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw RuleError(QStringLiteral("无法读取文件：") + QFileInfo(path).fileName());
        // Larger files cannot hold a picture of at most 20 megapixels in any accepted format.
        if (file.size() > 120LL * 1024 * 1024)
            throw RuleError(QStringLiteral("图片超过2000万像素，不能使用！"));
        GoodsPicture picture = GoodsPictureStore::prepare(file.readAll(), path);
        // A blank title keeps the one that prepare set.
        if (!title.trimmed().isEmpty())
            picture.title = title.trimmed();
        // The new picture's id is passed to reload so that it becomes the current item.
        const int picId = GoodsPictureStore::add(m_db, m_goodsId, picture);
        reload(picId);
        emit picturesChanged();
        return true;
    } catch (const DbError &e) {
        // A store error is shown as information, and false tells the caller that nothing was
        // stored.
        m_prompter.information(this, e.message());
        return false;
    }
}

void GoodsPicturePage::chooseAndAdd()
{
    if (m_goodsId == 0)
        return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("选择图片"), {},
                                                      QStringLiteral("图片文件(*.bmp *.jpg *.jpeg *.png *.gif)"));
    if (path.isEmpty())
        return;
    // The title defaults to the file name; cancelling the title prompt stores nothing.
    QString title = QFileInfo(path).fileName();
    if (!InputText(this, QStringLiteral("图片标题"), QStringLiteral("请输入图片标题"), title))
        return;
    addPictureFile(path, title);
}

void GoodsPicturePage::deleteCurrent()
{
    QListWidgetItem *item = m_list->currentItem();
    // With no current picture, or if the user declines, nothing is deleted.
    if (!item || !m_prompter.question(this, QStringLiteral("您确信要删除该图片吗？")))
        return;
    try {
        GoodsPictureStore::remove(m_db, item->data(kIdRole).toInt());
    } catch (const DbError &e) {
        m_prompter.error(this, e.message());
        return;
    }
    // Without an id to select, the first remaining picture becomes current.
    reload();
    emit picturesChanged();
}

bool GoodsPicturePage::saveCurrentTo(const QString &path)
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return false;
    QFile file(path);
    // A failed open and a write error are both reported with the file's error string.
    if (!file.open(QIODevice::WriteOnly) || file.write(item->data(kBytesRole).toByteArray()) < 0) {
        m_prompter.error(this, QStringLiteral("图片保存失败：") + file.errorString());
        return false;
    }
    m_prompter.information(this, QStringLiteral("图片保存完毕!"));
    return true;
}

void GoodsPicturePage::chooseAndSave()
{
    QListWidgetItem *item = m_list->currentItem();
    if (!item)
        return;
    // The save dialog suggests the picture's stored file name.
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("保存图片"), item->data(kNameRole).toString());
    if (!path.isEmpty())
        saveCurrentTo(path);
}
