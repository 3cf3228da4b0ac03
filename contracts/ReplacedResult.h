#pragma once

#include "ForwardDeclarations.h"

#include <QString>

namespace kavro {

// A runner's stored result that a newly stored one replaced: the result of
// another readout of the runner (the same card read again with other
// punches, or an assignment the official confirmed). Shown with the new
// result so that nothing is replaced in silence.
struct ReplacedResult {
    int cardNumber = 0;
    double finishTime = kNoDateTime;
    // Score-O: the result text (points; empty when it was not evaluable).
    // Foot-O: the status code ("OK", "MP", ...).
    QString resultText;
    int runningSeconds = -1; // Foot-O; -1 when unknown
};

} // namespace kavro
