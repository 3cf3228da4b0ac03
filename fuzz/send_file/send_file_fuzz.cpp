// The command files of "kavro-event send --file": one entry command of the
// relay desk a line. A command taken has the shape of its command, is one
// that the event store takes, and its words come back as sent; the commands
// written out again read back the same.

#include "FuzzSupport.h"
#include "clsEntryData.h"
#include "entries/EntryCommandFile.h"
#include "text/LineData.h"

using namespace kavro;

namespace {

const QString kPath = QStringLiteral("commands.txt");

bool HasBlank(const QString& word) {
    return word.contains(u' ') || word.contains(u'\t');
}

void CheckCommand(const tool::EntryCommand& command) {
    bool usage = true;
    fuzz::Require(tool::EntryCommandRefusal(command, &usage).isEmpty(),
                  "a command taken is one a desk sends");
    fuzz::Require(!HasBlank(command.name), "the command name holds no blank");
    for (const QString& word : command.words)
        fuzz::Require(!word.isEmpty() && !HasBlank(word), "a word is not empty and has no blank");
    const QString data = command.words.join(client::kWordSeparator);
    fuzz::Require(
        client::CommandRefusal(clsEntryData::kDataClassName, command.name, data).isEmpty(),
        "the event store takes the command");
    fuzz::Require(client::CommandWords(data) == command.words, "the words come back as sent");
}

// The commands as a file that "send --file" reads: a line each, the words
// separated by one blank.
QByteArray FileOf(const QList<tool::EntryCommand>& commands) {
    QByteArray file;
    for (const tool::EntryCommand& command : commands)
        file += (QStringList{command.name} + command.words).join(u' ').toUtf8() + '\n';
    return file;
}

void CheckWrittenAgain(const QList<tool::EntryCommand>& commands) {
    QList<tool::EntryCommand> again;
    QString error;
    fuzz::Require(tool::ParseEntryCommandFile(FileOf(commands), kPath, &again, &error),
                  "the commands written again are taken");
    fuzz::Require(again.size() == commands.size(), "as many commands read back");
    for (qsizetype i = 0; i < commands.size(); ++i) {
        fuzz::Require(again[i].name == commands[i].name && again[i].words == commands[i].words,
                      "each command reads back the same");
        fuzz::Require(again[i].line == i + 1, "each on its own line");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzInit();
    QList<tool::EntryCommand> commands;
    QString error;
    if (!tool::ParseEntryCommandFile(fuzz::Bytes(data, size), kPath, &commands, &error)) {
        fuzz::Require(commands.isEmpty() || error.contains(QStringLiteral("nothing was stored")),
                      "a refused line stores nothing");
        fuzz::Require(error.startsWith(kPath + u':') && !error.contains(u'\n'),
                      "a refusal is one line naming the file");
        return 0;
    }
    int previous = 0;
    for (const tool::EntryCommand& command : commands) {
        fuzz::Require(command.line > previous, "line numbers grow");
        previous = command.line;
        CheckCommand(command);
    }
    CheckWrittenAgain(commands);
    return 0;
}
