#pragma once

#include "ForwardDeclarations.h"

namespace kavro {

// A Foot-O read-out channel: reads the readouts handed to it against the
// runners' courses and stores them.
class CardReaderChannel {
public:
    virtual ~CardReaderChannel() = default;
    virtual int Mode() const = 0;
    virtual void SetMode(int mode) = 0;
    virtual int ReaderSubType() const = 0;
    virtual void SetReaderSubType(int subType) = 0;
    virtual int PortNumber() const = 0;
    virtual void SetPortNumber(int port) = 0;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    virtual void ShowReadingCard(int cardNumber) = 0;
    virtual void ProcessCardRecord(const CardRecordPtr& record) = 0;
};

class CardReaderSystem {
public:
    virtual ~CardReaderSystem() = default;
    virtual CardReaderChannel* ChannelA() = 0;
    virtual CardReaderChannel* ChannelB() = 0;
};

} // namespace kavro
