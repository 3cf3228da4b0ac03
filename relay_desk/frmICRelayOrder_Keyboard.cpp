// The relay order window by keyboard: which input row a control belongs to,
// and Escape, which abandons the row that has the focus.

#include "frmICRelayOrder.h"

#include "FontHelpers.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kavro {

frmICRelayOrder::InputRow frmICRelayOrder::RowOfControl(const QWidget* control) const {
    // No control has the focus, so there is no row to abandon.
    if (control == nullptr)
        return InputRow::None;
    for (int i = 0; i <= kLegBoxCount; ++i)
        if (control == txtData[static_cast<std::size_t>(i)])
            return InputRow::Relay;
    if (control == cmdRegister[kRelayButton] || control == chkFreshmen || control == chkOverAge)
        return InputRow::Relay;
    if (control == txtData[kSprintRunnerBox] || control == txtData[kSprintEntryBox] ||
        control == cmdRegister[kSprintButton])
        return InputRow::Sprint;
    if (control == txtData[kCancelEntryBox] || control == cmdRegister[kCancelButton])
        return InputRow::Cancel;
    // Controls outside the three rows, such as the show buttons, belong to none, and Escape does
    // nothing to the rows from there.
    return InputRow::None;
}

// Only the row's own boxes and buttons change; a head box emptied after its
// register button is hidden resets nothing else (txtData_Change).
void frmICRelayOrder::AbandonRow(InputRow row) {
    auto empty = [this](int index) {
        const auto at = static_cast<std::size_t>(index);
        txtData[at]->setText(QString());
        lblData[at]->setText(QString());
        MarkBox(index, BoxMark::None);
    };
    int head = -1;
    switch (row) {
    case InputRow::Relay:
        // The button goes first: TextLengthChanged takes a visible one as an open row and would
        // call ResetInputs, which empties the other rows too.
        cmdRegister[kRelayButton]->hide();
        for (int i = 1; i <= kLegBoxCount; ++i) {
            // Hidden before it is emptied, so that the pass over the leg marks skips this box.
            txtData[static_cast<std::size_t>(i)]->hide();
            empty(i);
        }
        chkFreshmen->setChecked(false);
        chkFreshmen->hide();
        chkOverAge->setChecked(false);
        chkOverAge->hide();
        head = 0;
        break;
    case InputRow::Sprint:
        cmdRegister[kSprintButton]->hide();
        txtData[kSprintEntryBox]->hide();
        empty(kSprintEntryBox);
        head = kSprintRunnerBox;
        break;
    case InputRow::Cancel:
        cmdRegister[kCancelButton]->hide();
        head = kCancelEntryBox;
        break;
    case InputRow::None:
        // Leaving here keeps head from being used as an index while it is still -1.
        return;
    }
    // The head box comes last, when its button is already hidden, and then takes the focus for the
    // next code.
    empty(head);
    TrySetFocus(txtData[static_cast<std::size_t>(head)]);
}

void frmICRelayOrder::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        const InputRow row = RowOfControl(focusWidget());
        // While the inputs are disabled Escape leaves the rows as they are and goes to the base
        // class like other keys.
        if (row != InputRow::None && mInputsEnabled) {
            AbandonRow(row);
            event->accept();
            return;
        }
    }
    QWidget::keyPressEvent(event);
}

} // namespace kavro
