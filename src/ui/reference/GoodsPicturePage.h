#pragma once
#include "widgets/Prompter.h"
#include <QWidget>

class Database;
class QLabel;
class QListWidget;

// 图片信息 of the goods editor: the goods's pictures as 80 x 80 icons captioned by title, the
// chosen one shown whole (scaled down to fit, centred), and 添加 / 删除 / 保存 of pictures.
class GoodsPicturePage : public QWidget
{
    Q_OBJECT
public:
    GoodsPicturePage(Database &db, Prompter prompter, QWidget *parent = nullptr);

    void setGoods(int goodsId);
    int goodsId() const { return m_goodsId; }
    QListWidget *pictureList() const { return m_list; }
    QLabel *preview() const { return m_preview; }

    // Stores the file as a new picture with the title (the file name when empty). Shows the
    // reason when the file is refused. True when stored.
    bool addPictureFile(const QString &path, const QString &title = {});
    // 删除 of the chosen picture, after "您确信要删除该图片吗？".
    void deleteCurrent();
    // Writes the chosen picture's stored bytes to the path; "图片保存完毕!".
    bool saveCurrentTo(const QString &path);

signals:
    void picturesChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void reload(int selectPicId = 0);
    void showCurrent();
    void chooseAndAdd();
    void chooseAndSave();

    Database &m_db;
    Prompter m_prompter;
    int m_goodsId = 0;
    QListWidget *m_list;
    QLabel *m_preview;
};
