#pragma once

#include "ForwardDeclarations.h"

#include <QString>
#include <QStringList>

namespace kavro {

// The client library's reading of a program's command line.
class CommandLineOptions {
public:
    virtual ~CommandLineOptions() = default;
    virtual void Parse(kavro::ExtraDataSystem* extraDataSystem, const QString& commandLine) = 0;
    virtual bool HasServerName() const = 0;
    virtual QString ServerName() const = 0;
    virtual bool NoAutoConnect() const = 0;
    // The words of the last parsed command line that the library does not
    // understand, in their order, for the program to report those that it
    // does not understand either.
    virtual QStringList UnknownWords() const = 0;
};

} // namespace kavro
