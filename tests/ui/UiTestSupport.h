#pragma once
#include "app/AppContext.h"
#include "widgets/Prompter.h"
#include <QApplication>
#include <QTimer>
#include <functional>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// A data folder of its own with a fresh SQLite database (full schema) opened in an AppContext,
// and a prompter that records messages and answers questions from a list.
class QWidget;

// Types text into a widget the way an input method commits Chinese (QTest::keyClicks takes ASCII).
void commitText(QWidget *widget, const QString &text);

class UiTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    Database &db() { return *ctx.db; }
    Ini ini() const { return ctx.ini(); }
    // A user with the given roles' rights (UserType 1) or unrestricted (UserType 0); returns UserID.
    int addUser(const QString &loginName, int userType, const QList<int> &rights = {}, int isValid = 1);
    Prompter recordingPrompter();
    // Runs work on the next modal dialog of type T once it is shown.
    template <typename T>
    static void onModal(std::function<void(T *)> work)
    {
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, work] {
            if (auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                timer->stop();
                timer->deleteLater();
                work(dialog);
            }
        });
        timer->start(5);
    }

    QTemporaryDir home;
    AppContext ctx;
    QStringList shown;          // every message and question, in order
    QList<bool> answers;        // answers to the next questions (No when empty)
};
