#pragma once

#include "Controls.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kavro::controls {

// Assigns an unknown card to a runner: type a runner number or part of a
// name, pick the runner and confirm (RunnerChosen), or cancel (Cancelled).
class CardUserInput : public kavro::ctlCardUserInput {
public:
    explicit CardUserInput(QWidget* parent = nullptr);

    void SetClientSystem(kavro::ClientSystem* clientSystem) override { client_ = clientSystem; }
    void SetScoreSystem(kavro::ScoreSystem* scoreSystem) override { score_ = scoreSystem; }
    void Prepare() override;
    void SetOption(bool option) override { option_ = option; }
    void ShowCard(int cardNumber, const kavro::CardRecordPtr& record) override;

    QLineEdit* SearchBox() const { return search_; }
    QListWidget* Matches() const { return matches_; }
    void Search();
    void Choose();
    void Cancel();

private:
    kavro::ClientSystem* client_ = nullptr;
    kavro::ScoreSystem* score_ = nullptr;
    bool option_ = false;
    int cardNumber_ = 0;
    kavro::CardRecordPtr record_;
    QLabel* caption_ = nullptr;
    QLineEdit* search_ = nullptr;
    QListWidget* matches_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

} // namespace kavro::controls
