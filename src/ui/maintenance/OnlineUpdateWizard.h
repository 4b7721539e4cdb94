#pragma once
#include "update/UpdateDownloader.h"
#include "update/UpdaterLaunch.h"
#include "widgets/Prompter.h"
#include <QDialog>

class AppContext;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;

// 在线升级 (TFm_OnlineUpdate): page Step1 explains and fetches the update list, Step2 lists the
// files and downloads those that need the update, Step3 hands over to tessary-update. The network
// work runs in the event loop, so the window repaints and 关闭 works meanwhile.
class OnlineUpdateWizard : public QDialog
{
    Q_OBJECT
public:
    OnlineUpdateWizard(AppContext &ctx, QWidget *parent = nullptr, UpdatePlaces places = UpdatePlaces::ofThisProgram());
    ~OnlineUpdateWizard() override;

    void setPrompter(Prompter prompter) { m_prompter = std::move(prompter); }
    // 0 (Step1), 1 (Step2) or 2 (Step3).
    int page() const;
    // True once 完成 has started the updater: the program is to close now.
    bool updaterStarted() const { return m_updaterStarted; }
    UpdateDownloader &downloader() { return m_downloader; }

    void reject() override;

private:
    void next();
    void fetchList();
    void showList(QList<UpdateFile> files);
    void startDownloads();
    void finish();
    void failed(const QString &message);
    void showProgress(qint64 received, qint64 total);
    void setBusy(bool busy);
    void setDownloading(bool downloading);

    AppContext &m_ctx;
    UpdatePlaces m_places;
    Prompter m_prompter = Prompter::messageBoxes();
    UpdateDownloader m_downloader;
    QList<UpdateFile> m_files;
    QString m_folder;
    bool m_fetching = false;
    bool m_busyCursor = false;
    bool m_updaterStarted = false;

    QStackedWidget *m_pages;
    QPlainTextEdit *m_info;
    QLabel *m_status;
    QTableWidget *m_grid;
    QLabel *m_progressLabel;
    QProgressBar *m_progress;
    QPushButton *m_cancel;
    QPushButton *m_next;
};
