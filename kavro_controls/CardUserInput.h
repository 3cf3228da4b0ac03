#pragma once

#include "Controls.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kavro::controls {

// Assigns an unknown card to a runner: type a runner number or part of a
// name, pick the runner and confirm (RunnerChosen), or cancel (Cancelled).
// A card that several runners of the event hold lists them to choose from.
class CardUserInput : public kavro::ctlCardUserInput {
public:
    explicit CardUserInput(QWidget* parent = nullptr);

    void SetClientSystem(kavro::ClientSystem* clientSystem) override { client_ = clientSystem; }
    // The stand-in searches the runners of its client; it needs neither the
    // score system nor the option.
    void SetScoreSystem(kavro::ScoreSystem*) override {}
    void Prepare() override;
    void SetOption(bool) override {}
    void ShowCard(int cardNumber, const kavro::CardRecordPtr& record) override;

    QLineEdit* SearchBox() const { return search_; }
    QListWidget* Matches() const { return matches_; }
    void Search();
    void Choose();
    void Cancel();

    // The card shown last (nullptr before the first).
    kavro::CardRecordPtr Record() const { return record_; }

private:
    CardItemPtr StoredItemOf(const kavro::CardRecord& record) const;
    void ShowMatches(const QList<RunnerPtr>& runners);

    kavro::ClientSystem* client_ = nullptr;
    kavro::CardRecordPtr record_;
    QLabel* caption_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* matches_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace kavro::controls
