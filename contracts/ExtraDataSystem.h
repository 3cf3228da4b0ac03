#pragma once

#include "ForwardDeclarations.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace kavro {

// Extra data of the event: files registered under a data class and the
// records of extra commands.
class ExtraDataSystem {
public:
    virtual ~ExtraDataSystem() = default;
    // The data class (for example "ENTRY"); never nullptr.
    virtual kavro::ExtraData* ExtraData(const QString& className) = 0;
    virtual kavro::EventDefinition* EventDefinition() = 0;
    virtual QWidget* MainWindow() const = 0;
    // Ends the connection after a data error.
    virtual void CloseOnError() = 0;
    // True while a registered file is missing from the event or unreadable.
    virtual bool FileErrorMode() const = 0;
};

class ExtraData {
public:
    virtual ~ExtraData() = default;
    // Lines of the file registered for this class, without line breaks.
    virtual QStringList FileLines() const = 0;
};

class ExtraDataFiles {
public:
    virtual ~ExtraDataFiles() = default;
    virtual void Register(const QString& className, const QString& fileName, bool required,
                          int option1, int option2) = 0;
};

class EventDefinition {
public:
    virtual ~EventDefinition() = default;
    virtual QString EventCode() const = 0;
    virtual kavro::ExtraDataFiles* ExtraDataFiles() = 0;
};

} // namespace kavro
