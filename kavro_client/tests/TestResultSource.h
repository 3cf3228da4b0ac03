#pragma once

// Runners and stored readouts of a result source, for the tests of the
// result lists and the split tickets.

#include "TestReadouts.h"
#include "store/CardStore.h"
#include "store/StoreTypes.h"

#include <QList>
#include <QString>

#include <utility>

namespace kavro::client::test {

// Runner `number` "name" of "Club <number>" (country JPN) with the card.
inline RunnerRow Runner(int number, const char* name, int card) {
    RunnerRow runner;
    runner.number = number;
    runner.name1 = QString::fromUtf8(name);
    runner.club1 = QStringLiteral("Club %1").arg(number);
    runner.country1 = QStringLiteral("JPN");
    runner.cardNumber = card;
    return runner;
}

// A readout started at kStart; -1 seconds leaves the finish (or a
// punch time) out, a start of -1 the start.
inline StoredReadout Readout(qint64 id, int card, int finish,
                             const QList<std::pair<int, int>>& punches, int start = 0) {
    StoredReadout readout;
    readout.id = id;
    readout.values.cardNumber = card;
    readout.values.startTime = start < 0 ? kNoDateTime : At(start);
    readout.values.finishTime = finish < 0 ? kNoDateTime : At(finish);
    for (const auto& [code, seconds] : punches)
        readout.values.punches.append(CardPunch{code, seconds < 0 ? kNoDateTime : At(seconds)});
    return readout;
}

} // namespace kavro::client::test
