#pragma once

#include "ForwardDeclarations.h"
#include "TeamNameEdits.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

namespace kavro::controls {

// Lists the relay teams (number, name) with editable names. Save sends the
// changed names in one commit and closes; Cancel closes and sends nothing.
// A failed commit is reported and the dialog stays open with the edits.
class TeamNameDialog : public QDialog {
public:
    TeamNameDialog(kavro::ClientSystem& clientSystem, QWidget* parent = nullptr);

    TeamNameEdits& Edits() { return edits_; }
    QTableWidget* Table() const { return table_; }
    QPushButton* SaveButton() const { return saveButton_; }
    QPushButton* CancelButton() const { return cancelButton_; }

    // What the Save button does.
    void Save();

    static constexpr int kNumberColumn = 0;
    static constexpr int kNameColumn = 1;

private:
    void FillTable();

    kavro::ClientSystem& clientSystem_;
    TeamNameEdits edits_;
    QTableWidget* table_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace kavro::controls
