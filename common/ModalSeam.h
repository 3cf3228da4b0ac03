#pragma once

#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

namespace kavro {

// Every modal question of the programs (message box, input box, file choice)
// goes through the functions below, which hand it to one process-wide,
// replaceable handler. The default handler shows QMessageBox, QInputDialog and
// QFileDialog, each modal to its parent's window only (to every window when
// it has no parent); tests install scripted answers with ScopedModalAnswers.

enum class MessageButtons { Ok, OkCancel, YesNo };
enum class MessageIcon { None, Information, Question, Warning, Critical };
enum class MessageBoxResult { Ok, Cancel, Yes, No };

class ModalHandler {
public:
    virtual ~ModalHandler() = default;
    virtual MessageBoxResult Message(QWidget* parent, const QString& text, const QString& title,
                                     MessageButtons buttons, MessageIcon icon) = 0;
    // The text typed, or nothing when the user cancelled.
    virtual std::optional<QString> Input(QWidget* parent, const QString& prompt,
                                         const QString& title, const QString& defaultValue) = 0;
    // The chosen path, or "" when the user cancelled. selectedFilter, when
    // given, receives the filter that was selected ("" when unknown).
    virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suggested, QString* selectedFilter) = 0;
    virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                                 const QString& suggested) = 0;
};

class ModalSeam {
public:
    // Installs the handler and gives back the one it replaces (nullptr when
    // the default handler was in use). A null handler restores the default.
    static std::unique_ptr<ModalHandler> SetHandler(std::unique_ptr<ModalHandler> handler);
    static ModalHandler& Handler();
};

MessageBoxResult AskMessage(QWidget* parent, const QString& text, const QString& title,
                            MessageButtons buttons = MessageButtons::Ok,
                            MessageIcon icon = MessageIcon::None);
std::optional<QString> AskInput(QWidget* parent, const QString& prompt, const QString& title,
                                const QString& defaultValue = QString());
QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& suggested = QString(), QString* selectedFilter = nullptr);
QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& suggested = QString());

// One question as the scripted handler saw it.
struct ModalQuestion {
    enum class Kind { Message, Input, SaveFile, OpenFile };
    Kind kind = Kind::Message;
    QString text; // message text, input prompt or file dialog caption
    QString title;
    MessageButtons buttons = MessageButtons::Ok;
    MessageIcon icon = MessageIcon::None;
    QString defaultValue;  // input default, or the suggested file name
    QString filter;        // file dialogs only
    QString chosenFilter;  // save dialogs: the filter answered as selected
    bool answered = false; // false when no answer of its kind was queued
};

// Test guard: while it lives, questions are answered from its queues (one
// queue per kind, first in first out) and recorded in the order asked. A
// question without a queued answer is recorded as unanswered and gets the
// cautious answer: Cancel (OkCancel), No (YesNo), Ok (Ok), no input, no file.
// The destructor puts back the handler that was installed before.
class ScopedModalAnswers {
public:
    ScopedModalAnswers();
    ~ScopedModalAnswers();
    ScopedModalAnswers(const ScopedModalAnswers&) = delete;
    ScopedModalAnswers& operator=(const ScopedModalAnswers&) = delete;

    ScopedModalAnswers& QueueMessage(MessageBoxResult answer);
    ScopedModalAnswers& QueueInput(std::optional<QString> answer);
    // Save and open dialogs; a save dialog also answers `filter` as the
    // selected filter.
    ScopedModalAnswers& QueueFileName(const QString& path, const QString& filter = QString());

    const std::vector<ModalQuestion>& Questions() const;
    int UnansweredCount() const;
    // Queued answers that no question has taken yet.
    int PendingCount() const;

    struct State {
        std::deque<MessageBoxResult> messages;
        std::deque<std::optional<QString>> inputs;
        std::deque<QString> fileNames;
        std::deque<QString> fileFilters;
        std::vector<ModalQuestion> questions;
    };

private:
    std::shared_ptr<State> state_;
    std::unique_ptr<ModalHandler> previous_;
};

} // namespace kavro
