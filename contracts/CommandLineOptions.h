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
    // For a program of several connections: declares, before Parse, an
    // option that names the event of one of them, read in the forms of the
    // server option (--NAME=EVENT, --NAME EVENT, /NAME:EVENT); EventNamed
    // gives the event the last such option named, "" when none did.
    virtual void AddEventOption(const QString& name) { static_cast<void>(name); }
    virtual QString EventNamed(const QString& name) const {
        static_cast<void>(name);
        return QString();
    }
};

} // namespace kavro
