#pragma once

#include "ExtraDataSystem.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace kavro::client {

class ClientSession;
class ExtraDataSystemImpl;
struct DecodedFile;
struct FileContent;
struct FileRequest;

// One data class: delivers the lines of the file registered for it.
class ExtraDataImpl final : public ExtraData {
public:
    ExtraDataImpl(const ExtraDataSystemImpl* system, const QString& className)
        : system_(system), className_(className) {}
    QStringList FileLines() const override;

private:
    const ExtraDataSystemImpl* system_;
    QString className_;
};

class ExtraDataFilesImpl final : public ExtraDataFiles {
public:
    explicit ExtraDataFilesImpl(ExtraDataSystemImpl* system) : system_(system) {}
    void Register(const QString& className, const QString& fileName, bool required, int option1,
                  int option2) override;

private:
    ExtraDataSystemImpl* system_;
};

class EventDefinitionImpl final : public EventDefinition {
public:
    explicit EventDefinitionImpl(ExtraDataSystemImpl* system) : files_(system) {}
    QString EventCode() const override { return code_; }
    kavro::ExtraDataFiles* ExtraDataFiles() override { return &files_; }
    void SetEventCode(const QString& code) { code_ = code; }

private:
    ExtraDataFilesImpl files_;
    QString code_;
};

// The files registered under data classes, read from the event at every load
// and kept decoded until the next one (a disconnect keeps them, and the file
// error mode, as the last load left them), and the data classes whose change
// records the client delivers. A class registered while connected makes the
// client read the event's files again.
class ExtraDataSystemImpl final : public ExtraDataSystem {
public:
    struct Registration {
        QString className;
        QString fileName;
        bool required = false;
    };

    explicit ExtraDataSystemImpl(ClientSession* session);
    ~ExtraDataSystemImpl() override;

    kavro::ExtraData* ExtraData(const QString& className) override;
    kavro::EventDefinition* EventDefinition() override { return &definition_; }
    QWidget* MainWindow() const override;
    void CloseOnError() override;
    bool FileErrorMode() const override { return !failedClasses_.isEmpty(); }

    // A class registered again replaces its earlier file.
    void Register(const Registration& registration);
    // The registered files, for the store to read.
    QList<FileRequest> Requests() const;
    bool IsRegistered(const QString& className) const { return registrations_.contains(className); }
    QStringList RegisteredClasses() const;
    QStringList LinesOf(const QString& className) const { return lines_.value(className); }

    // Takes every registered file from what the store read; returns the
    // problems found (a required file missing, a file that cannot be read).
    QStringList Load(const QList<FileContent>& files, const QList<DecodedFile>& decoded);
    void SetEventCode(const QString& code) { definition_.SetEventCode(code); }

private:
    QString LoadOne(const Registration& registration, const FileContent* file,
                    const DecodedFile* decoded);

    ClientSession* session_;
    EventDefinitionImpl definition_;
    QHash<QString, Registration> registrations_;
    QHash<QString, QStringList> lines_;
    QSet<QString> failedClasses_; // classes whose file is missing or unreadable
    QHash<QString, std::shared_ptr<ExtraDataImpl>> classes_;
};

} // namespace kavro::client
