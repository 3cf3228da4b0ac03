#pragma once

#include "ForwardDeclarations.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace kavro {

class ctlCardUserInput;
struct FootReadout;

// The official's choice of runner for a Foot-O card that several runners of
// the event hold. The read-out channel stores such a readout for none of
// them and says who holds it; this offers the holders in an assignment box
// on the Foot-O page, and the chosen runner's result is stored by the
// channel (AssignRunner). The box goes when a runner is chosen, it is
// cancelled, or the next card is read.
class FootRunnerChoice : public QObject {
    Q_OBJECT
public:
    // The box is placed on `page`, over the right part of its panels.
    explicit FootRunnerChoice(QWidget* page);

    void SetClientSystem(ClientSystem* client);
    // The record handed to a Foot-O channel last: the one a choice is for.
    void Sent(const CardRecordPtr& record) { sent_ = record; }
    // A new card is being read.
    void Dismiss();

    ctlCardUserInput* Box() const { return box_; }
    CardRecordPtr Offered() const { return offered_; }

private:
    void Processed(const FootReadout& readout);
    void RunnerChosen(const RunnerPtr& runner);
    CardReaderChannel* ChannelOfKind(int cardKind) const;

    QPointer<ClientSystem> client_;
    ctlCardUserInput* box_ = nullptr;
    CardRecordPtr sent_;
    CardRecordPtr offered_;
};

} // namespace kavro
