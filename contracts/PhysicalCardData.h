#pragma once

#include "ForwardDeclarations.h"

#include <QString>

namespace kavro {

// One readout: card kind 0 (with a Kind0Record) or 1 (with a Kind1Record).
class PhysicalCardData {
public:
    virtual ~PhysicalCardData() = default;
    virtual int CardKind() const = 0;
    virtual int CardNumber() const = 0;
    virtual Kind0RecordPtr Kind0Record() const = 0;
    virtual Kind1RecordPtr Kind1Record() const = 0;
    // The card number as text for a number picture such as "\<0000\>".
    virtual QString CardNumberText(const QString& picture) const = 0;
    virtual bool HasData() const = 0;
};

} // namespace kavro
