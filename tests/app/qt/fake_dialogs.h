#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <optional>
#include <utility>

#include "app/qt/qt_dialogs.h"
#include "tests/support/queued_answers.h"

namespace pixanote::fixtures {

// Answers the window's dialogs from queued replies and records what it was asked, so no test
// ever waits on a real dialog. An unanswered file or folder dialog counts as cancelled.
class FakeDialogs final : public Dialogs {
public:
    QStringList messages;
    QStringList errors;
    QStringList fileDialogFolders;  // initial folder given to each file dialog
    QStringList fileDialogFilters;
    QStringList folderDialogTitles;
    QStringList folderDialogStarts;  // start folder given to each folder browser
    QStringList openedDocuments;
    std::deque<std::optional<QString>> fileAnswers;
    std::deque<std::optional<QString>> folderAnswers;
    int beeps = 0;
    int aboutShown = 0;
    // Runs inside the next dialog or message box, as the user's doings (or a test's look at the
    // window) while it is open.
    std::function<void()> whileDialogOpen;

    void Message(QWidget*, const QString& text) override {
        RunWhileOpen();
        messages << text;
    }
    void Error(QWidget*, const QString& text) override {
        RunWhileOpen();
        errors << text;
    }
    std::optional<QString> ChooseFile(QWidget*, const QString& initialFolder,
                                      const QString& filter) override {
        fileDialogFolders << initialFolder;
        fileDialogFilters << filter;
        return Answer(fileAnswers);
    }
    std::optional<QString> ChooseFolder(QWidget*, const QString& title,
                                        const QString& startFolder) override {
        folderDialogTitles << title;
        folderDialogStarts << startFolder;
        return Answer(folderAnswers);
    }
    void Beep() override { ++beeps; }
    void OpenDocument(const QString& path) override { openedDocuments << path; }
    void About(QWidget*) override { ++aboutShown; }

private:
    void RunWhileOpen() {
        if (auto action = std::exchange(whileDialogOpen, nullptr))
            action();
    }
    std::optional<QString> Answer(std::deque<std::optional<QString>>& answers) {
        RunWhileOpen();
        return NextAnswer(answers);
    }
};

}  // namespace pixanote::fixtures
