/*
 * Lets the user pick the runner a card belongs to. ShowCard keeps the card's record and may offer
 * its holders, typing replaces that list through Search, and Choose reports the selected runner
 * together with the stored card item by a signal. Search and ShowCard both fill the list through
 * ShowMatches, which selects the first row, so Enter can choose without a click.
 */
#include "CardUserInput.h"

#include "CardData.h"
#include "ClientSystem.h"
#include "DataSystem.h"
#include "EventSystem.h"
#include "PhysicalCardData.h"
#include "Runner.h"
#include "TextResources.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace kavro::controls {

CardUserInput::CardUserInput(QWidget* parent) : ctlCardUserInput(parent) {
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    caption_ = new QLabel(this);
    caption_->setWordWrap(true);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(ResourceText(QStringLiteral("RES_CTL_CARD_INPUT_SEARCH")));
    matches_ = new QListWidget(this);
    ok_ = new QPushButton(ResourceText(QStringLiteral("RES_CTL_CARD_INPUT_OK")), this);
    cancel_ = new QPushButton(ResourceText(QStringLiteral("RES_CTL_CARD_INPUT_CANCEL")), this);
    layout->addWidget(caption_, 0, 0, 1, 2);
    layout->addWidget(search_, 1, 0, 1, 2);
    layout->addWidget(matches_, 2, 0, 1, 2);
    layout->addWidget(ok_, 3, 0);
    layout->addWidget(cancel_, 3, 1);
    connect(search_, &QLineEdit::textChanged, this, [this] { Search(); });
    connect(search_, &QLineEdit::returnPressed, this, [this] { Choose(); });
    connect(matches_, &QListWidget::itemDoubleClicked, this, [this] { Choose(); });
    connect(ok_, &QPushButton::clicked, this, [this] { Choose(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
}

void CardUserInput::Prepare() {
    // Clearing a filled field also runs Search through textChanged. record_ is kept, but with the
    // list empty Choose finds no current item and does nothing.
    search_->clear();
    matches_->clear();
    caption_->clear();
}

// A card that several runners hold offers them at once; any other runner
// can still be searched for.
void CardUserInput::ShowCard(int cardNumber, const kavro::CardRecordPtr& record) {
    record_ = record;
    const QList<RunnerPtr> holders =
        client_ ? client_->EventSystem()->DataSystem()->RunnersByCardNumber(cardNumber)
                : QList<RunnerPtr>();
    caption_->setText(
        holders.size() > 1
            ? ResourceText(QStringLiteral("RES_CTL_CARD_INPUT_HOLDERS"))
                  .arg(cardNumber)
                  .arg(holders.size())
            : ResourceText(QStringLiteral("RES_CTL_CARD_INPUT_CAPTION")).arg(cardNumber));
    // Blocked so that clearing the field does not run Search, which would empty the list just
    // before it is filled below.
    search_->blockSignals(true);
    search_->clear();
    search_->blockSignals(false);
    // A single holder is not offered; the list then starts empty.
    ShowMatches(holders.size() > 1 ? holders : QList<RunnerPtr>());
    search_->setFocus();
}

void CardUserInput::Search() {
    const QString text = search_->text().trimmed();
    if (!client_ || text.isEmpty()) {
        ShowMatches({});
        return;
    }
    bool isNumber = false;
    // Text that is wholly a number is matched exactly: "12" finds runner 12 but not 120, while
    // "12a" is looked for in the names, ignoring case.
    const int number = text.toInt(&isNumber);
    QList<RunnerPtr> found;
    for (const RunnerPtr& runner : client_->EventSystem()->DataSystem()->AllRunners()) {
        if (isNumber ? runner->RunnerNumber() == number
                     : runner->RunnerName().contains(text, Qt::CaseInsensitive))
            found.append(runner);
    }
    ShowMatches(found);
}

void CardUserInput::ShowMatches(const QList<RunnerPtr>& runners) {
    matches_->clear();
    for (const RunnerPtr& runner : runners) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1  %2").arg(runner->RunnerNumber()).arg(runner->RunnerName()),
            matches_);
        // The id is kept rather than the runner; Choose looks it up again, and a runner no longer
        // found is then not reported.
        item->setData(Qt::UserRole, runner->ObjectId());
    }
    if (matches_->count() > 0)
        matches_->setCurrentRow(0);
}

void CardUserInput::Choose() {
    QListWidgetItem* item = matches_->currentItem();
    if (!client_ || !item || !record_)
        return;
    const RunnerPtr runner =
        client_->EventSystem()->DataSystem()->Runner(item->data(Qt::UserRole).toString());
    if (!runner)
        return;
    emit RunnerChosen(0, StoredItemOf(*record_), runner);
}

// Needs client_ to be set; Choose checks that, and that there is a record, before calling.
CardItemPtr CardUserInput::StoredItemOf(const CardRecord& record) const {
    return client_->EventSystem()->CardData()->ItemOf(record);
}

void CardUserInput::Cancel() {
    emit Cancelled();
}

} // namespace kavro::controls
