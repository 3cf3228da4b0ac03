#pragma once

#include "store/CardStore.h"
#include "store/StoreTypes.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kavro::client {

class EventMirror;

// A file that a client registered under a data class.
struct FileRequest {
    QString className;
    QString fileName;
    bool required = false;
};

// What the event holds for a registered file: the content, nothing when it
// holds no such file, or the reason it could not be read.
struct FileContent {
    FileRequest file;
    std::optional<QByteArray> content;
    QString error;
};

// A file's content decoded into lines (DecodeFileLines) on the store
// thread, so that the window thread only takes them over; the reason when
// the content cannot be decoded, or nothing when there was no content.
struct DecodedFile {
    std::optional<QStringList> lines;
    QString error;
};

// What a client learns of its event in one go: the first load, or what is
// new since the previous update. Read on a store thread, applied on the
// window thread.
struct EventUpdate {
    ChangeSet changes;
    // On the first load: the runners and teams of `changes` made into a
    // mirror on the store thread (PrepareMirror), so that the window thread
    // only takes it over; their rows are then gone from `changes`.
    std::shared_ptr<EventMirror> mirror;
    QList<StoredReadout> readouts; // stored after the last one delivered
    QList<CardReadRow> cardReads;  // registered after the last one delivered
    // The score course, manual values and start times, on the first load and
    // whenever they changed.
    std::optional<ScoreSide> scoreSide;
    // On the first load and whenever the attached files changed: every
    // registered file, and every record up to the change set's marks (the
    // records are replayed from the start).
    std::optional<QList<FileContent>> files;
    QList<DecodedFile> decodedFiles; // one for each of `files`, once decoded
    QList<ExtraRecordRow> allRecords;
    // The change record line (RecordLineData) of each of allRecords, made
    // on the store thread; empty when not made.
    QStringList allRecordLines;
};

// Decodes the content of every file of the update into decodedFiles; the
// content of a decoded file is emptied.
void DecodeFiles(EventUpdate* update);
// Makes allRecordLines; each of allRecords keeps only its class.
void FormatRecordLines(EventUpdate* update);
// Makes the runners and teams of a first load into `mirror`.
void PrepareMirror(EventUpdate* update);

} // namespace kavro::client
