/*
 * Puts modal questions to the user through one replaceable handler. The Ask functions forward to
 * whatever ModalSeam::Handler returns: Qt dialogs by default, or the handler installed last.
 * ScopedModalAnswers installs a scripted handler for its own lifetime, which opens no window but
 * takes answers from queues and records what was asked. The scope and its handler share one state
 * object, so answers queued and questions recorded are visible on both sides. An answer has to be
 * queued before its question is asked, or the question gets a fallback.
 */
#include "ModalSeam.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace kavro {

namespace {

// The switch has no default label, so a compiler can warn when an icon is added and not mapped
// here. None, like a value outside the enumeration, ends as NoIcon.
QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Question:
        return QMessageBox::Question;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Critical:
        return QMessageBox::Critical;
    case MessageIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Stands in wherever no button was chosen, for both handlers: a YesNo question counts as No and an
// OkCancel one as Cancel, so nothing is confirmed by accident. With a lone Ok there is no other
// answer to give.
MessageBoxResult CautiousAnswer(MessageButtons buttons) {
    switch (buttons) {
    case MessageButtons::OkCancel:
        return MessageBoxResult::Cancel;
    case MessageButtons::YesNo:
        return MessageBoxResult::No;
    case MessageButtons::Ok:
        break;
    }
    return MessageBoxResult::Ok;
}

// A question with a parent blocks only that window and the windows it
// belongs to, so that the program's other windows (a card station's event
// choice) can still be answered; one without a parent blocks them all.
void SetModality(QWidget& dialog, QWidget* parent) {
    dialog.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
}

// Each method builds its dialog on the stack and waits in exec, a nested event loop, so other
// events are handled before the call returns. It keeps no state between calls, which lets one
// static instance serve them all.
class DialogHandler : public ModalHandler {
public:
    MessageBoxResult Message(QWidget* parent, const QString& text, const QString& title,
                             MessageButtons buttons, MessageIcon icon) override {
        QMessageBox box(ToQtIcon(icon), title, text, QMessageBox::NoButton, parent);
        // Has to come before exec: changing the modality of a window already shown has no effect
        // until it is hidden and shown again.
        SetModality(box, parent);
        box.setTextFormat(Qt::PlainText); // texts of the language files, as they stand
        switch (buttons) {
        case MessageButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MessageButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MessageButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        }
        switch (box.exec()) {
        case QMessageBox::Ok:
            return MessageBoxResult::Ok;
        case QMessageBox::Yes:
            return MessageBoxResult::Yes;
        case QMessageBox::No:
            return MessageBoxResult::No;
        case QMessageBox::Cancel:
            return MessageBoxResult::Cancel;
        default:
            break;
        }
        // Closed without a button (window frame): the cautious answer.
        return CautiousAnswer(buttons);
    }

    std::optional<QString> Input(QWidget* parent, const QString& prompt, const QString& title,
                                 const QString& defaultValue) override {
        QInputDialog dialog(parent);
        SetModality(dialog, parent);
        dialog.setWindowTitle(title);
        dialog.setLabelText(prompt);
        dialog.setTextValue(defaultValue);
        // Cancelling gives no value, while accepting an empty field gives an empty string, so
        // callers can tell the two apart.
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        return dialog.textValue();
    }

    QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggested, QString* selectedFilter) override {
        QFileDialog dialog(parent, caption, suggested, filter);
        SetModality(dialog, parent);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        // An empty path means cancelled. The second test keeps constFirst from running on an empty
        // list, and selectedFilter is left untouched on this way out.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        if (selectedFilter)
            *selectedFilter = dialog.selectedNameFilter();
        return dialog.selectedFiles().constFirst();
    }

    QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                         const QString& suggested) override {
        QFileDialog dialog(parent, caption, suggested, filter);
        SetModality(dialog, parent);
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // The default mode would also accept a name that does not exist.
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        return dialog.selectedFiles().constFirst();
    }
};

// A static inside a function is built at first use, so a handler can be installed during the
// start-up of another source file. Null means that the Qt dialogs answer. The reference lets
// SetHandler exchange the pointer in place.
std::unique_ptr<ModalHandler>& InstalledHandler() {
    static std::unique_ptr<ModalHandler> handler;
    return handler;
}

// Gives nothing when the queue is empty. The value is moved out before pop_front, which destroys
// the element.
template <typename T> std::optional<T> TakeFront(std::deque<T>& queue) {
    if (queue.empty())
        return std::nullopt;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

// Records the question first and then looks for an answer, so a question that finds its queue
// empty is on record too, with answered false.
class ScriptedHandler : public ModalHandler {
public:
    explicit ScriptedHandler(std::shared_ptr<ScopedModalAnswers::State> state)
        : state_(std::move(state)) {}

    MessageBoxResult Message(QWidget*, const QString& text, const QString& title,
                             MessageButtons buttons, MessageIcon icon) override {
        ModalQuestion& q = record(ModalQuestion::Kind::Message, text, title);
        q.buttons = buttons;
        q.icon = icon;
        const auto answer = TakeFront(state_->messages);
        q.answered = answer.has_value();
        // With nothing queued, a YesNo question returns No and is counted by UnansweredCount.
        return answer.value_or(CautiousAnswer(buttons));
    }

    std::optional<QString> Input(QWidget*, const QString& prompt, const QString& title,
                                 const QString& defaultValue) override {
        ModalQuestion& q = record(ModalQuestion::Kind::Input, prompt, title);
        q.defaultValue = defaultValue;
        auto answer = TakeFront(state_->inputs);
        q.answered = answer.has_value();
        // Two layers of optional: the outer one tells whether an answer was queued, the inner one
        // whether that answer is a cancel. A queued cancel therefore returns nothing yet counts as
        // answered.
        return answer ? *answer : std::nullopt;
    }

    QString SaveFileName(QWidget*, const QString& caption, const QString& filter,
                         const QString& suggested, QString* selectedFilter) override {
        return fileName(ModalQuestion::Kind::SaveFile, caption, filter, suggested, selectedFilter);
    }

    QString OpenFileName(QWidget*, const QString& caption, const QString& filter,
                         const QString& suggested) override {
        return fileName(ModalQuestion::Kind::OpenFile, caption, filter, suggested, nullptr);
    }

private:
    // The reference points into the vector of questions and holds only until the next question is
    // recorded. Callers finish filling it in before they return.
    ModalQuestion& record(ModalQuestion::Kind kind, const QString& text, const QString& title) {
        ModalQuestion q;
        q.kind = kind;
        q.text = text;
        q.title = title;
        state_->questions.push_back(q);
        return state_->questions.back();
    }

    QString fileName(ModalQuestion::Kind kind, const QString& caption, const QString& filter,
                     const QString& suggested, QString* selectedFilter) {
        ModalQuestion& q = record(kind, caption, QString());
        q.filter = filter;
        q.defaultValue = suggested;
        const auto answer = TakeFront(state_->fileNames);
        // Taken for open questions too, though only a save uses it, because QueueFileName pushes a
        // path and a filter together. If a.csv with filter A and b.xml with filter B are queued,
        // an open takes a.csv and drops A, and the next save gets b.xml with B.
        const QString chosenFilter = TakeFront(state_->fileFilters).value_or(QString());
        q.answered = answer.has_value();
        if (answer && kind == ModalQuestion::Kind::SaveFile) {
            q.chosenFilter = chosenFilter;
            if (selectedFilter)
                *selectedFilter = chosenFilter;
        }
        // Nothing queued looks like a cancelled dialog to the caller. A queued empty path does
        // too, but is marked as answered.
        return answer.value_or(QString());
    }

    std::shared_ptr<ScopedModalAnswers::State> state_;
};

} // namespace

// Hands the former handler back to the caller, who owns it and can reinstall it later. Passing
// null brings the Qt dialogs back.
std::unique_ptr<ModalHandler> ModalSeam::SetHandler(std::unique_ptr<ModalHandler> handler) {
    std::unique_ptr<ModalHandler> previous = std::move(InstalledHandler());
    InstalledHandler() = std::move(handler);
    return previous;
}

// Looked up anew for each question, so a change of handler takes effect at the next one. The
// reference must not be kept, as the installed handler may be replaced and destroyed.
ModalHandler& ModalSeam::Handler() {
    static DialogHandler dialogs;
    ModalHandler* installed = InstalledHandler().get();
    return installed != nullptr ? *installed : dialogs;
}

MessageBoxResult AskMessage(QWidget* parent, const QString& text, const QString& title,
                            MessageButtons buttons, MessageIcon icon) {
    return ModalSeam::Handler().Message(parent, text, title, buttons, icon);
}

std::optional<QString> AskInput(QWidget* parent, const QString& prompt, const QString& title,
                                const QString& defaultValue) {
    return ModalSeam::Handler().Input(parent, prompt, title, defaultValue);
}

QString AskSaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& suggested, QString* selectedFilter) {
    // Cleared here because the dialog handler writes the filter only when a file was chosen; after
    // a cancel the caller finds it empty rather than holding an old value.
    if (selectedFilter)
        selectedFilter->clear();
    return ModalSeam::Handler().SaveFileName(parent, caption, filter, suggested, selectedFilter);
}

QString AskOpenFileName(QWidget* parent, const QString& caption, const QString& filter,
                        const QString& suggested) {
    return ModalSeam::Handler().OpenFileName(parent, caption, filter, suggested);
}

ScopedModalAnswers::ScopedModalAnswers() : state_(std::make_shared<State>()) {
    previous_ = ModalSeam::SetHandler(std::make_unique<ScriptedHandler>(state_));
}

// Puts back the handler found at construction and destroys the scripted one. Nested scopes must
// end in reverse order: if the outer one ended first, the inner one would later reinstall the
// outer one's handler.
ScopedModalAnswers::~ScopedModalAnswers() {
    ModalSeam::SetHandler(std::move(previous_));
}

// Messages, inputs and file names wait in separate queues, so order matters only within one kind.
ScopedModalAnswers& ScopedModalAnswers::QueueMessage(MessageBoxResult answer) {
    state_->messages.push_back(answer);
    return *this;
}

ScopedModalAnswers& ScopedModalAnswers::QueueInput(std::optional<QString> answer) {
    state_->inputs.push_back(std::move(answer));
    return *this;
}

ScopedModalAnswers& ScopedModalAnswers::QueueFileName(const QString& path, const QString& filter) {
    state_->fileNames.push_back(path);
    state_->fileFilters.push_back(filter);
    return *this;
}

// Refers to the live record, which grows as further questions are asked.
const std::vector<ModalQuestion>& ScopedModalAnswers::Questions() const {
    return state_->questions;
}

int ScopedModalAnswers::UnansweredCount() const {
    int count = 0;
    for (const ModalQuestion& q : state_->questions)
        if (!q.answered)
            ++count;
    return count;
}

// Filters are left out, since each one belongs to a queued path: one message and two file names
// left give 3, not 5.
int ScopedModalAnswers::PendingCount() const {
    return static_cast<int>(state_->messages.size() + state_->inputs.size() +
                            state_->fileNames.size());
}

} // namespace kavro
