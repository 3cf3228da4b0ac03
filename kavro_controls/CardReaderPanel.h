#pragma once

#include "Controls.h"

#include <QMetaObject>

class QLabel;
class QTableWidget;

namespace kavro::controls {

// The Foot-O read-out panel: follows read-out channel A (reader kind 0) or B
// (kind 1) of its client and shows the card being read, then the runner,
// start, finish, running time, status and missing controls on the left and
// the card's punches on the right.
class CardReaderPanel : public kavro::ctlCardReader {
public:
    explicit CardReaderPanel(QWidget* parent = nullptr);
    void SetSystem(kavro::ClientSystem* clientSystem, int readerKind) override;
    void SetActive(bool active) override { active_ = active; }
    void Prepare() override;

    QString Text() const;
    // The punch list as shown, one "code time" text per row.
    QStringList PunchRows() const;

private:
    void ShowReading(int cardNumber);
    // A card the channel did not read or store: the reason replaces "reading".
    void ShowRefusal(const QString& text);
    void ShowReadout(const kavro::FootReadout& readout);
    void FillPunches(const kavro::FootReadout& readout);

    kavro::ClientSystem* client_ = nullptr;
    int kind_ = 0;
    bool active_ = false;
    QLabel* text_ = nullptr;
    QTableWidget* punches_ = nullptr;
    QMetaObject::Connection reading_;
    QMetaObject::Connection processed_;
    QMetaObject::Connection wrongKind_;
    QMetaObject::Connection notStored_;
};

} // namespace kavro::controls
