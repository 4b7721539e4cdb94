/*
 * Runs a three-page modal update wizard driven by one Next button that dispatches on the current
 * page: page 0 builds the list address and asks UpdateDownloader for the file list, page 1 shows
 * the list marked against the program folder and downloads the needed files into a prepared
 * folder, and page 2 launches the updater and accepts. The downloader's signals move the pages
 * forward and reset the controls on failure or cancellation. m_fetching tells a failed list
 * request from a failed download, and m_busyCursor keeps the wait cursor pushed at most once so it
 * can be popped reliably.
 */
#include "OnlineUpdateWizard.h"
#include "app/AppContext.h"
#include "update/InstallKind.h"
#include "update/UpdateAddress.h"
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

namespace {
// Restored after a cancellation or a failed download so stale file names do not linger.
const QString ProgressCaption = QStringLiteral("下载进度：");

// Each page gets a bold heading in a zero-margin QVBoxLayout; callers append their widgets to that
// layout, and step 3 relies on it being a QVBoxLayout.
QWidget *stepPage(const char *name, const QString &heading, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(heading, w);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    return w;
}
} // namespace

OnlineUpdateWizard::OnlineUpdateWizard(AppContext &ctx, QWidget *parent, UpdatePlaces places)
    : QDialog(parent), m_ctx(ctx), m_places(std::move(places)), m_pages(new QStackedWidget(this))
{
    setObjectName(QStringLiteral("TFm_OnlineUpdate"));
    setWindowTitle(QStringLiteral("在线升级"));

    QWidget *step1 = stepPage("Step1", QStringLiteral("欢迎使用在线升级功能："), m_pages);
    m_info = new QPlainTextEdit(step1);
    m_info->setObjectName(QStringLiteral("Memo_Info"));
    m_info->setReadOnly(true);
    m_status = new QLabel(step1);
    m_status->setObjectName(QStringLiteral("Lbl_Status"));
    step1->layout()->addWidget(m_info);
    step1->layout()->addWidget(m_status);

    QWidget *step2 = stepPage("Step2", QStringLiteral("升级文件列表"), m_pages);
    // The five columns match, in order, the texts that showList builds for each row.
    m_grid = new QTableWidget(0, 5, step2);
    m_grid->setObjectName(QStringLiteral("Grid_Files"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("文件名"), QStringLiteral("描述"),
                                       QStringLiteral("更新时间"), QStringLiteral("是否更新")});
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    m_progressLabel = new QLabel(ProgressCaption, step2);
    m_progressLabel->setObjectName(QStringLiteral("Lbl_Progress"));
    m_progress = new QProgressBar(step2);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setValue(0);
    step2->layout()->addWidget(m_grid);
    step2->layout()->addWidget(m_progressLabel);
    step2->layout()->addWidget(m_progress);

    QWidget *step3 = stepPage("Step3", QStringLiteral("下载更新完成"), m_pages);
    auto *doneText = new QLabel(QStringLiteral("更新文件已全部下载。点击完成按钮后程序将关闭，"
                                           "更新程序替换文件后会重新启动本程序。"),
                            step3);
    doneText->setObjectName(QStringLiteral("Lbl_Done"));
    doneText->setWordWrap(true);
    step3->layout()->addWidget(doneText);
    // The cast holds because stepPage always installs a QVBoxLayout.
    qobject_cast<QVBoxLayout *>(step3->layout())->addStretch();

    // The order of insertion fixes the page indices 0, 1 and 2 that next() switches on.
    m_pages->addWidget(step1);
    m_pages->addWidget(step2);
    m_pages->addWidget(step3);

    m_cancel = new QPushButton(QStringLiteral("取消(&A)"), this);
    m_cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    // Cancel is visible only while setDownloading(true) is in effect.
    m_cancel->hide();
    m_next = new QPushButton(QStringLiteral("下一步(&N)"), this);
    m_next->setObjectName(QStringLiteral("Btn_Next"));
    m_next->setDefault(true);
    auto *close = new QPushButton(QStringLiteral("关闭(&C)"), this);
    close->setObjectName(QStringLiteral("Btn_Close"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_next);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);
    layout->addLayout(buttons);
    resize(620, 420);

    // For a packaged installation Next stays disabled, so the only way on is 关闭.
    if (InstallKind::isPackaged(m_places.programDir)) {
        m_info->setPlainText(InstallKind::packagedMessage());
        m_next->setEnabled(false);
        close->setFocus();
    } else {
        m_info->setPlainText(QStringLiteral(
            "在线升级从升级服务器获取最新的程序文件：先列出服务器上的文件及是否需要更新，再下载需要更新的文件并逐个校验。"
            "下载完成后程序将关闭，由更新程序替换文件并重新启动本程序。\n\n点击“下一步”开始。"));
        m_next->setFocus();
    }

    connect(m_next, &QPushButton::clicked, this, &OnlineUpdateWizard::next);
    connect(close, &QPushButton::clicked, this, &OnlineUpdateWizard::reject);
    // Cancel goes straight to the downloader; the widgets are reset only when its cancelled signal
    // arrives.
    connect(m_cancel, &QPushButton::clicked, &m_downloader, &UpdateDownloader::cancel);
    connect(&m_downloader, &UpdateDownloader::listFetched, this, &OnlineUpdateWizard::showList);
    connect(&m_downloader, &UpdateDownloader::failed, this, &OnlineUpdateWizard::failed);
    connect(&m_downloader, &UpdateDownloader::fileStarted, this, [this](const QString &name) {
        m_progressLabel->setText(QStringLiteral("下载进度:正在下载文件:") + name + QStringLiteral("..."));
        // Each file starts on a 0–100 range; showProgress replaces it with the real size once that
        // is known.
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
    });
    connect(&m_downloader, &UpdateDownloader::progress, this,
            [this](const QString &, qint64 received, qint64 total) { showProgress(received, total); });
    connect(&m_downloader, &UpdateDownloader::fileFinished, this, [this](const QString &name) {
        m_progressLabel->setText(QStringLiteral("文件:") + name + QStringLiteral("下载完成"));
    });
    // After the last file Cancel hides, Next is enabled again and relabelled 完成, and page 2 makes
    // the next click call finish().
    connect(&m_downloader, &UpdateDownloader::downloadsFinished, this, [this] {
        setDownloading(false);
        m_pages->setCurrentIndex(2);
        m_next->setText(QStringLiteral("完成(&F)"));
        m_next->setFocus();
    });
    // A cancellation can hit either the list request or a download, so both the busy and the
    // downloading state are undone.
    connect(&m_downloader, &UpdateDownloader::cancelled, this, [this] {
        m_fetching = false;
        m_status->clear();
        setBusy(false);
        setDownloading(false);
        m_progressLabel->setText(ProgressCaption);
        m_progress->setRange(0, 100);
        m_progress->setValue(0);
    });
}

OnlineUpdateWizard::~OnlineUpdateWizard()
{
    // Pops the wait cursor if the dialog is destroyed while a list request is still pending;
    // setBusy does nothing when it is not pushed.
    setBusy(false);
}

int OnlineUpdateWizard::page() const
{
    return m_pages->currentIndex();
}

void OnlineUpdateWizard::reject()
{
    // Stops any fetch or download before the dialog closes.
    m_downloader.cancel();
    QDialog::reject();
}

void OnlineUpdateWizard::next()
{
    // Page 2, and any index past it, leads to finish().
    switch (page()) {
    case 0: fetchList(); break;
    case 1: startDownloads(); break;
    default: finish(); break;
    }
}

void OnlineUpdateWizard::fetchList()
{
    QUrl url;
    try {
        // If the address cannot be built, the error is shown and the wizard stays on page 0 with
        // Next still enabled.
        url = UpdateAddress::listUrl(m_ctx.ini(), UpdateAddress::MachineCode());
    } catch (const DbError &e) {
        m_prompter.information(this, e.message());
        return;
    }
    m_status->setText(QStringLiteral("正在获取文件列表,请稍候......"));
    // Set before the request so that failed() knows the failure belongs to the list.
    m_fetching = true;
    m_next->setEnabled(false);
    setBusy(true);
    m_downloader.fetchList(url);
}

// The list arrives by value so markNeeded can set the IsUpdate flags on it before it is stored for
// startDownloads().
void OnlineUpdateWizard::showList(QList<UpdateFile> files)
{
    m_fetching = false;
    setBusy(false);
    m_status->clear();
    m_next->setEnabled(true);
    UpdateList::markNeeded(files, m_places.programDir);
    m_files = files;
    m_grid->setRowCount(int(files.size()));
    for (int row = 0; row < files.size(); ++row) {
        const UpdateFile &file = files.at(row);
        // The row number is 1-based: the third file shows 3.
        const QStringList texts = {QString::number(row + 1), file.FileName, file.Description,
                                   file.UpdateDate.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                                   UpdateList::UpdateName(file.IsUpdate)};
        for (int column = 0; column < texts.size(); ++column)
            m_grid->setItem(row, column, new QTableWidgetItem(texts.at(column)));
    }
    m_grid->resizeColumnsToContents();
    m_pages->setCurrentIndex(1);
    m_next->setFocus();
}

void OnlineUpdateWizard::startDownloads()
{
    QList<UpdateFile> needed;
    // std::as_const avoids detaching the shared list while iterating it.
    for (const UpdateFile &file : std::as_const(m_files)) {
        if (file.IsUpdate)
            needed.append(file);
    }
    // With nothing to download the wizard stays on page 1 and only the message appears.
    if (needed.isEmpty()) {
        m_prompter.information(this, QStringLiteral("没有可用的更新,点击关闭按钮退出在线升级!"));
        return;
    }
    try {
        // The folder is remembered because finish() hands it to the updater; if preparing it
        // throws, no download starts.
        m_folder = UpdateDownloader::prepareFolder(m_ctx.paths.ProgramDir);
    } catch (const DbError &e) {
        m_prompter.information(this, e.message());
        return;
    }
    setDownloading(true);
    m_downloader.download(needed, m_folder);
}

void OnlineUpdateWizard::finish()
{
    // If the updater cannot start, the wizard stays on page 2 with m_updaterStarted false, so the
    // wiring does not exit the program.
    if (!UpdaterLaunch::start(m_places, m_folder)) {
        m_prompter.information(this, UpdaterLaunch::missingMessage());
        return;
    }
    m_updaterStarted = true;
    accept();
}

void OnlineUpdateWizard::failed(const QString &message)
{
    // Next is enabled again whichever request failed, so the same step can be retried.
    setBusy(false);
    m_next->setEnabled(true);
    // A failed list request stays on page 0 and adds a network hint to the message.
    if (m_fetching) {
        m_fetching = false;
        m_status->clear();
        m_prompter.information(this, QStringLiteral("获取文件列表失败,请检查网络是否正常!\n") + message);
        return;
    }
    setDownloading(false);
    m_progressLabel->setText(ProgressCaption);
    m_prompter.information(this, message);
}

void OnlineUpdateWizard::showProgress(qint64 received, qint64 total)
{
    if (total <= 0) {
        m_progress->setRange(0, 0);   // length not announced: a moving bar
        return;
    }
    // The bar counts in ints: large files are shown in KiB.
    const int shift = total > std::numeric_limits<int>::max() ? 10 : 0;
    m_progress->setRange(0, int(total >> shift));
    m_progress->setValue(int(received >> shift));
}

void OnlineUpdateWizard::setBusy(bool busy)
{
    // QApplication keeps override cursors on a stack, so the guard keeps each set paired with
    // exactly one restore.
    if (busy == m_busyCursor)
        return;
    m_busyCursor = busy;
    if (busy)
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QApplication::restoreOverrideCursor();
}

void OnlineUpdateWizard::setDownloading(bool downloading)
{
    // While downloading, Cancel and Next swap roles: only Cancel (and 关闭) can be used.
    m_cancel->setVisible(downloading);
    m_next->setEnabled(!downloading);
    if (downloading)
        m_cancel->setFocus();
}
