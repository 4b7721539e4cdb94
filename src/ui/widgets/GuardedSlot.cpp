/*
 * Turns any exception into a message for the user and an entry in the log, so that a screen action
 * run through RunGuarded never lets an exception reach the event loop.
 */
#include "GuardedSlot.h"
#include "data/DbError.h"
#include <QGuiApplication>
#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcErrors, "tessary.errors")
}

QString ExceptionMessage(const std::exception_ptr &error)
{
    try {
        // The exception is thrown again only to sort it by type: a DbError keeps its own text, and
        // any other exception gets an internal-error text.
        std::rethrow_exception(error);
    } catch (const DbError &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("程序内部错误：") + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("程序内部错误：未知异常");
    }
}

void ReportException(QWidget *screen, const Prompter &prompter, const std::exception_ptr &error)
{
    const QString message = ExceptionMessage(error);
    // A DbError is logged as a warning together with its detail, and any other exception is logged
    // as critical.
    try {
        std::rethrow_exception(error);
    } catch (const DbError &e) {
        qCWarning(lcErrors).noquote() << message << e.detail();
    } catch (...) {
        qCCritical(lcErrors).noquote() << message;
    }
    // Override cursors stack, so the loop removes all of them, not just the top one.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    // A prompter that has no error function only logs the exception.
    if (prompter.error)
        prompter.error(screen, message);
}

bool RunGuarded(QWidget *screen, const Prompter &prompter, const std::function<void()> &action)
{
    try {
        action();
        return true;
    } catch (...) {
        ReportException(screen, prompter, std::current_exception());
        return false;
    }
}
