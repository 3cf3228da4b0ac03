/*
 * Exports a start list as CSV or as IOF XML. StartListFileContent picks the format and builds the
 * whole file in memory, and WriteStartListFile then hands the bytes to WriteWholeFile. Both
 * formats walk the relay teams leg by leg first and the sprint runners after them, and they share
 * the helpers for names and sex codes. The format itself comes from the file name or from the
 * filter chosen in a file dialog.
 */
#include "StartListExport.h"

#include "ControlTexts.h"
#include "IofXml.h"
#include "NumberText.h"
#include "PersonName.h"
#include "TextResources.h"
#include "WholeFile.h"

#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QXmlStreamWriter>

namespace kavro::controls {

namespace {

const QString kRelayClassKey = QStringLiteral("RES_CTL_CLASS_RELAY");
const QString kSprintClassKey = QStringLiteral("RES_CTL_CLASS_SPRINT");

// The CSV headings in column order, each with its English text for a tool
// run without language files.
struct CsvHeading {
    QString key;
    QString english;
};

// The order must match the fields that StartListCsv joins: two for the team, one for the leg, ten
// from RunnerFields and one for the flags, 14 in all. A new column needs a change in both places.
const QList<CsvHeading>& CsvHeadings() {
    static const QList<CsvHeading> headings = {
        {texts::kColumnTeamNumber, QStringLiteral("Team No.")},
        {texts::kColumnTeamName, QStringLiteral("Team name")},
        {texts::kColumnLeg, QStringLiteral("Leg")},
        {texts::kColumnRunnerNumber, QStringLiteral("Runner No.")},
        {texts::kColumnName, QStringLiteral("Name")},
        {texts::kColumnFamilyName, QStringLiteral("Family name")},
        {texts::kColumnGivenName, QStringLiteral("Given name")},
        {texts::kColumnClub, QStringLiteral("Club")},
        {texts::kColumnCountry, QStringLiteral("Country")},
        {texts::kColumnSex, QStringLiteral("Sex")},
        {texts::kColumnAge, QStringLiteral("Age")},
        {texts::kColumnCard, QStringLiteral("Card")},
        {texts::kColumnStart, QStringLiteral("Start")},
        {texts::kColumnTeamFlags, QStringLiteral("Team flags")},
    };
    return headings;
}

// Quotes a value only when a comma, a quote or a line break would otherwise split or garble it.
// Quotes inside are doubled: Berg "B", Ola becomes "Berg ""B"", Ola".
QString CsvField(const QString& value) {
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// Ends the line with CR and LF on every platform.
QString CsvLine(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted.append(CsvField(field));
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

// Only 1 and 2 have a code; any other value gives an empty text, which CSV shows as a blank field
// and XML leaves out.
QString SexCode(int sex) {
    switch (sex) {
    case 1:
        return QStringLiteral("M");
    case 2:
        return QStringLiteral("F");
    default:
        return QString();
    }
}

// A runner without a start time gets a blank field, not the marker value written as a date.
QString StartText(double startTime) {
    return startTime == kNoDateTime ? QString() : LocalDateTimeText(startTime);
}

// The runner's columns, from the runner number to the start.
QStringList RunnerFields(const std::optional<StartListRunner>& runner) {
    // The 10 blanks must equal the number of fields listed below, or the flags would slip into
    // another column on lines without a runner.
    if (!runner)
        return QStringList(10, QString());
    const PersonNameParts name = PersonNameOf(runner->name1, runner->familyName, runner->givenName);
    return {NumberOrEmpty(runner->number),
            runner->name1,
            name.family,
            name.given,
            runner->club1,
            runner->country1,
            SexCode(runner->sex),
            NumberOrEmpty(runner->age),
            NumberOrEmpty(runner->cardNumber),
            StartText(runner->startTime)};
}

void WriteTextElement(QXmlStreamWriter& xml, const QString& name, const QString& text) {
    xml.writeTextElement(kIofNamespace, name, text);
}

// Leaves the element out for an empty id, so that no empty EntryId or Id is written.
void WriteIdElement(QXmlStreamWriter& xml, const QString& name, const QString& id) {
    if (!id.isEmpty())
        WriteTextElement(xml, name, id);
}

void WriteClass(QXmlStreamWriter& xml, const QString& name) {
    xml.writeStartElement(kIofNamespace, QStringLiteral("Class"));
    WriteTextElement(xml, QStringLiteral("Name"), name);
    xml.writeEndElement();
}

// Tells whether anything is known about the person. A name of blanks alone does not count, so a
// runner with only a card or a club gets no Person element.
bool HasPerson(const StartListRunner& runner) {
    return !runner.name1.trimmed().isEmpty() || !runner.personId.isEmpty() || runner.sex != 0 ||
           !runner.country1.isEmpty();
}

// EntryId?, Person?, Organisation? of PersonStart and TeamMemberStart.
void WriteEntrant(QXmlStreamWriter& xml, const StartListRunner& runner) {
    WriteIdElement(xml, QStringLiteral("EntryId"), runner.entryId);
    if (HasPerson(runner)) {
        xml.writeStartElement(kIofNamespace, QStringLiteral("Person"));
        const QString sex = SexCode(runner.sex);
        // Attributes must follow the start tag directly, before the first child element is
        // written, so this comes ahead of Id and Name.
        if (!sex.isEmpty())
            xml.writeAttribute(QStringLiteral("sex"), sex);
        WriteIdElement(xml, QStringLiteral("Id"), runner.personId);
        const PersonNameParts name =
            PersonNameOf(runner.name1, runner.familyName, runner.givenName);
        xml.writeStartElement(kIofNamespace, QStringLiteral("Name"));
        WriteTextElement(xml, QStringLiteral("Family"), name.family);
        WriteTextElement(xml, QStringLiteral("Given"), name.given);
        xml.writeEndElement(); // Name
        if (!runner.country1.isEmpty()) {
            // The event keeps one text per country: it is the code as well.
            xml.writeStartElement(kIofNamespace, QStringLiteral("Nationality"));
            xml.writeAttribute(QStringLiteral("code"), runner.country1);
            xml.writeCharacters(runner.country1);
            xml.writeEndElement();
        }
        xml.writeEndElement(); // Person
    }
    if (!runner.club1.isEmpty()) {
        xml.writeStartElement(kIofNamespace, QStringLiteral("Organisation"));
        WriteTextElement(xml, QStringLiteral("Name"), runner.club1);
        xml.writeEndElement();
    }
}

// BibNumber, StartTime and ControlCard of a Start, in the schema's order.
void WriteStartValues(QXmlStreamWriter& xml, const StartListRunner& runner) {
    // A number, start time or card that is not set is left out; a 0 would read as a real value.
    if (runner.number > 0)
        WriteTextElement(xml, QStringLiteral("BibNumber"), QString::number(runner.number));
    if (runner.startTime != kNoDateTime)
        WriteTextElement(xml, QStringLiteral("StartTime"), IofDateTimeOfValue(runner.startTime));
    if (runner.cardNumber > 0)
        WriteTextElement(xml, QStringLiteral("ControlCard"), QString::number(runner.cardNumber));
}

void WriteTeamMemberStart(QXmlStreamWriter& xml, const StartListLeg& place) {
    xml.writeStartElement(kIofNamespace, QStringLiteral("TeamMemberStart"));
    // An empty leg keeps its TeamMemberStart with the leg number in Start, so the gap in the team
    // stays visible; only the runner's own elements are missing.
    if (place.runner)
        WriteEntrant(xml, *place.runner);
    xml.writeStartElement(kIofNamespace, QStringLiteral("Start"));
    WriteTextElement(xml, QStringLiteral("Leg"), QString::number(place.leg));
    if (place.runner)
        WriteStartValues(xml, *place.runner);
    xml.writeEndElement(); // Start
    xml.writeEndElement(); // TeamMemberStart
}

void WriteTeamStart(QXmlStreamWriter& xml, const StartListTeam& team) {
    xml.writeStartElement(kIofNamespace, QStringLiteral("TeamStart"));
    WriteIdElement(xml, QStringLiteral("EntryId"), team.entryId);
    WriteTextElement(xml, QStringLiteral("Name"), team.name);
    // The team's number is written whatever its value, unlike a runner's number, which has to be
    // above 0.
    WriteTextElement(xml, QStringLiteral("BibNumber"), QString::number(team.number));
    for (const StartListLeg& place : team.legs)
        WriteTeamMemberStart(xml, place);
    xml.writeEndElement();
}

void WritePersonStart(QXmlStreamWriter& xml, const StartListRunner& runner) {
    xml.writeStartElement(kIofNamespace, QStringLiteral("PersonStart"));
    WriteEntrant(xml, runner);
    xml.writeStartElement(kIofNamespace, QStringLiteral("Start"));
    WriteStartValues(xml, runner);
    xml.writeEndElement(); // Start
    xml.writeEndElement(); // PersonStart
}

} // namespace

// Goes by the last suffix in any letter case: "list.XML" gives IofXml, while "list.txt" and a name
// without a suffix give Csv.
ExportFormat ExportFormatForPath(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0
               ? ExportFormat::IofXml
               : ExportFormat::Csv;
}

// A suffix that is known wins over the chosen filter, so the content fits the name: "list.csv" is
// CSV even under an XML filter. The filter decides for other names, such as "list" or "list.txt".
ExportFormat ExportFormatFor(const QString& path, const QString& selectedFilter) {
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0)
        return ExportFormat::IofXml;
    if (suffix.compare(QStringLiteral("csv"), Qt::CaseInsensitive) == 0)
        return ExportFormat::Csv;
    return selectedFilter.contains(QStringLiteral("*.xml"), Qt::CaseInsensitive)
               ? ExportFormat::IofXml
               : ExportFormat::Csv;
}

const QStringList& StartListCsvHeadingKeys() {
    // Taken from CsvHeadings, so the keys keep the order of the exported columns. The list is
    // built on the first call and shared afterwards.
    static const QStringList keys = [] {
        QStringList list;
        for (const CsvHeading& heading : CsvHeadings())
            list.append(heading.key);
        return list;
    }();
    return keys;
}

// Joins the event name and the part's name with a blank only when both are there: "Cup" and
// "Relay" give "Cup Relay", and without an event name just "Relay", with no blank in front.
QString ExportClassName(const StartList& list, const QString& partKey) {
    const QString part = ResourceText(partKey);
    if (list.eventName.isEmpty() || part.isEmpty())
        return list.eventName + part;
    return list.eventName + u' ' + part;
}

QByteArray StartListCsv(const StartList& list) {
    QStringList headings;
    for (const CsvHeading& heading : CsvHeadings()) {
        const QString text = ResourceText(heading.key);
        // The English heading steps in when the resource gives no text, so a column never loses
        // its heading.
        headings.append(text.isEmpty() ? heading.english : text);
    }
    QString csv = CsvLine(headings);
    for (const StartListTeam& team : list.teams) {
        const QStringList teamFields = {QString::number(team.number), team.name};
        const QString flags = TeamFlagTexts(team).join(QStringLiteral(" / "));
        // A team without legs still gets one line with its number, name and flags, so that it is
        // not lost from the export.
        if (team.legs.isEmpty())
            csv += CsvLine(teamFields + QStringList{QString()} + RunnerFields(std::nullopt) +
                           QStringList{flags});
        // The team's fields and flags are repeated for every leg, so each line can be read and
        // sorted on its own.
        for (const StartListLeg& place : team.legs)
            csv += CsvLine(teamFields + QStringList{QString::number(place.leg)} +
                           RunnerFields(place.runner) + QStringList{flags});
    }
    // Sprint runners leave the three team and leg columns blank, and the flags too, which keeps
    // their fields under the right headings.
    for (const StartListRunner& runner : list.sprintRunners)
        csv += CsvLine(QStringList{QString(), QString(), QString()} + RunnerFields(runner) +
                       QStringList{QString()});
    // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise the
    // encoding. It must come first in the file.
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

QByteArray StartListIofXml(const StartList& list, const QDateTime& createTime,
                           const QString& creator) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // Leaves the StartList element open; the event and the classes go inside it, and it is closed
    // at the end.
    BeginIofDocument(xml, QStringLiteral("StartList"), createTime, creator);

    xml.writeStartElement(kIofNamespace, QStringLiteral("Event"));
    WriteTextElement(xml, QStringLiteral("Name"), list.eventName);
    xml.writeEndElement();

    // Each part becomes one ClassStart, named by ExportClassName, and is left out when it has no
    // entries.
    if (!list.teams.isEmpty()) {
        xml.writeStartElement(kIofNamespace, QStringLiteral("ClassStart"));
        WriteClass(xml, ExportClassName(list, kRelayClassKey));
        for (const StartListTeam& team : list.teams)
            WriteTeamStart(xml, team);
        xml.writeEndElement();
    }
    if (!list.sprintRunners.isEmpty()) {
        xml.writeStartElement(kIofNamespace, QStringLiteral("ClassStart"));
        WriteClass(xml, ExportClassName(list, kSprintClassKey));
        for (const StartListRunner& runner : list.sprintRunners)
            WritePersonStart(xml, runner);
        xml.writeEndElement();
    }
    xml.writeEndElement(); // StartList
    xml.writeEndDocument();
    return bytes;
}

// The only place here that takes the current time; StartListIofXml gets time and creator from its
// caller, so a caller can fix both.
QByteArray StartListFileContent(const StartList& list, ExportFormat format) {
    return format == ExportFormat::IofXml
               ? StartListIofXml(list, QDateTime::currentDateTime(), ExportCreatorName())
               : StartListCsv(list);
}

bool WriteStartListFile(const StartList& list, const QString& path, ExportFormat format,
                        QString* error) {
    const QByteArray content = StartListFileContent(list, format);
    QString reason;
    const bool written = WriteWholeFile(path, content, &reason);
    // error may be null, so the reason is first collected in a local text. On success the caller's
    // text is left untouched.
    if (!written && error)
        *error = reason;
    return written;
}

QString ExportCreatorName() {
    return QStringLiteral("Kavro 2");
}

} // namespace kavro::controls
