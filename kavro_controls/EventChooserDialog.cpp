/*
 * Lets the user pick an event through one text box that holds the choice. The recent list and the
 * Browse button just write into that box, and ChosenEvent reads the result from it. The Connect
 * button follows the box's text signal, so it is enabled in the same way whichever way the text
 * came in.
 */
#include "EventChooserDialog.h"

#include "ModalSeam.h"
#include "TextResources.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kavro::controls {

namespace {

QString Text(const char* key) {
    return ResourceText(QString::fromLatin1(key));
}

} // namespace

EventChooserDialog::EventChooserDialog(const QStringList& recentEvents, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(Text("RES_CTL_CHOOSE_EVENT_TITLE"));
    BuildLayout(recentEvents);
}

void EventChooserDialog::BuildLayout(const QStringList& recentEvents) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text("RES_CTL_CHOOSE_EVENT_RECENT"), this));
    recent_ = new QListWidget(this);
    recent_->addItems(recentEvents);
    layout->addWidget(recent_);
    layout->addWidget(new QLabel(Text("RES_CTL_CHOOSE_EVENT_LOCATION"), this));
    auto* row = new QHBoxLayout;
    event_ = new QLineEdit(this);
    // Asks for room for 60 letters "x" in the current font, so the width grows with the font.
    event_->setMinimumWidth(event_->fontMetrics().horizontalAdvance(QLatin1Char('x')) * 60);
    row->addWidget(event_);
    auto* browse = new QPushButton(Text("RES_CTL_CHOOSE_EVENT_BROWSE"), this);
    row->addWidget(browse);
    layout->addLayout(row);
    auto* hint = new QLabel(Text("RES_CTL_CHOOSE_EVENT_HINT"), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect_ =
        buttons->addButton(Text("RES_CTL_CHOOSE_EVENT_CONNECT"), QDialogButtonBox::AcceptRole);
    connect_->setDefault(true);
    layout->addWidget(buttons);

    // The signals are not connected yet, so selecting the first row does not fill the box; it is
    // filled here, and the button's first state is set by hand further down.
    if (!recentEvents.isEmpty()) {
        recent_->setCurrentRow(0);
        event_->setText(recentEvents.first());
    }
    connect(recent_, &QListWidget::currentTextChanged, event_, &QLineEdit::setText);
    connect(recent_, &QListWidget::itemActivated, this, [this] { accept(); });
    connect(event_, &QLineEdit::textChanged, this,
            [this] { connect_->setEnabled(!ChosenEvent().isEmpty()); });
    connect_->setEnabled(!ChosenEvent().isEmpty());
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        // Keeps an empty choice from closing the dialog even if the signal should arrive while the
        // button is disabled.
        if (!ChosenEvent().isEmpty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString EventChooserDialog::ChosenEvent() const {
    // Blanks at both ends are dropped, so a box with nothing but spaces counts as empty and
    // disables Connect.
    return event_->text().trimmed();
}

void EventChooserDialog::Browse() {
    const QString path = AskOpenFileName(this, Text("RES_CTL_CHOOSE_EVENT_TITLE"),
                                         Text("RES_CTL_CHOOSE_EVENT_FILTER"), ChosenEvent());
    // An empty path leaves the earlier choice in the box.
    if (!path.isEmpty())
        event_->setText(path);
}

} // namespace kavro::controls
