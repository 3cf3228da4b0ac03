/*
 * Lets the user edit the relay teams' names in a table and commit them together. The constructor
 * loads the names into edits_ and fills the table from it; after that each change of a name cell
 * is copied back into edits_. Table row and edits_ row share one index, so the table must not be
 * sorted or have rows inserted on its own. Save works from edits_ and not from the table.
 */
#include "TeamNameDialog.h"

#include "ChangesData.h"
#include "ClientSystem.h"
#include "ControlTexts.h"
#include "EventSystem.h"
#include "ModalSeam.h"
#include "RelayTeams.h"
#include "TextResources.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kavro::controls {

TeamNameDialog::TeamNameDialog(kavro::ClientSystem& clientSystem, QWidget* parent)
    : QDialog(parent), clientSystem_(clientSystem) {
    setWindowTitle(ResourceText(texts::kTeamNamesTitle));
    setModal(true);

    table_ = new QTableWidget(this);
    table_->setColumnCount(2);
    table_->setHorizontalHeaderLabels(
        {ResourceText(texts::kColumnTeamNumber), ResourceText(texts::kColumnTeamName)});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setVisible(false);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* buttons = new QDialogButtonBox(this);
    saveButton_ =
        buttons->addButton(ResourceText(texts::kTeamNamesSave), QDialogButtonBox::AcceptRole);
    cancelButton_ =
        buttons->addButton(ResourceText(texts::kTeamNamesCancel), QDialogButtonBox::RejectRole);
    connect(saveButton_, &QPushButton::clicked, this, [this] { Save(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { reject(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(table_);
    layout->addWidget(buttons);
    resize(420, 480);

    // The names are read once, when the dialog is made. Without an event or its relay teams the
    // table stays empty.
    if (kavro::EventSystem* events = clientSystem_.EventSystem())
        if (kavro::RelayTeams* teams = events->RelayTeams())
            edits_.Load(*teams);
    FillTable();
    // Connected after FillTable, so that filling the table does not run the handler for each new
    // item. It also receives the name that Save commits from an open cell editor, which is how
    // that name gets into edits_ before the changes are sent.
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (item->column() == kNameColumn)
            edits_.SetName(item->row(), item->text());
    });
}

void TeamNameDialog::FillTable() {
    table_->setRowCount(edits_.Count());
    for (int row = 0; row < edits_.Count(); ++row) {
        auto* number = new QTableWidgetItem(QString::number(edits_.Row(row).number));
        // Clearing the flag keeps the number read-only; only names are copied back, so an edited
        // number would be lost.
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        number->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        table_->setItem(row, kNumberColumn, number);
        table_->setItem(row, kNameColumn, new QTableWidgetItem(edits_.Row(row).name));
    }
    table_->resizeColumnToContents(kNumberColumn);
}

void TeamNameDialog::Save() {
    // A name still being typed in its cell has not reached the table yet.
    if (QWidget* editor = QApplication::focusWidget();
        editor && editor != table_ && table_->isAncestorOf(editor))
        emit table_->itemDelegate()->commitData(editor);
    kavro::EventSystem* events = clientSystem_.EventSystem();
    kavro::ChangesData* changes = events ? events->ChangesData() : nullptr;
    // Unchanged names also count as success and close the dialog. A missing event or changes
    // object takes the failure path below instead.
    if (changes && edits_.Save(*changes)) {
        accept();
        return;
    }
    QString message = ResourceText(texts::kTeamNamesFailed);
    // The client's last message, if there is one, goes on a second line under the general failure
    // text.
    const QString reason = clientSystem_.LastMessage();
    if (!reason.isEmpty())
        message += QStringLiteral("\n") + reason;
    AskMessage(this, message, windowTitle(), MessageButtons::Ok, MessageIcon::Warning);
}

} // namespace kavro::controls
