#pragma once

#include "ForwardDeclarations.h"

#include <QString>

namespace kavro {

// The client library's reading of a program's command line.
class CommandLineOptions {
public:
    virtual ~CommandLineOptions() = default;
    virtual void Parse(kavro::ExtraDataSystem* extraDataSystem, const QString& commandLine) = 0;
    virtual bool HasServerName() const = 0;
    virtual QString ServerName() const = 0;
    virtual bool NoAutoConnect() const = 0;
};

} // namespace kavro
