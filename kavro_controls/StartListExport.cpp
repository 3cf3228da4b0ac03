#include "StartListExport.h"

#include "ControlTexts.h"
#include "IofXml.h"
#include "TextHelpers.h"
#include "TextResources.h"

#include "WholeFile.h"
#include <QFileInfo>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>

namespace kavro::controls {

namespace {

const QString kFlagTextPrefix = QStringLiteral("RES_CTL_FLAG_");
const QString kRelayClassKey = QStringLiteral("RES_CTL_CLASS_RELAY");
const QString kSprintClassKey = QStringLiteral("RES_CTL_CLASS_SPRINT");

QString CsvField(const QString& value) {
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')) &&
        !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')))
        return value;
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString CsvLine(const QStringList& fields) {
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted.append(CsvField(field));
    return quoted.join(QLatin1Char(',')) + QStringLiteral("\r\n");
}

QStringList RunnerFields(const std::optional<StartListRunner>& runner) {
    if (!runner)
        return {QString(), QString(), QString(), QString(), QString()};
    return {NumberOrEmpty(runner->number), runner->name1, runner->club1, runner->country1,
            NumberOrEmpty(runner->cardNumber)};
}

bool IsNameSpace(QChar c) {
    return c == QLatin1Char(' ') || c == QChar(0x3000);
}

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

void WriteTextElement(QXmlStreamWriter& xml, const QString& name, const QString& text) {
    xml.writeTextElement(kIofNamespace, name, text);
}

void WriteClass(QXmlStreamWriter& xml, const QString& name) {
    xml.writeStartElement(kIofNamespace, QStringLiteral("Class"));
    WriteTextElement(xml, QStringLiteral("Name"), name);
    xml.writeEndElement();
}

// Person?, Organisation? of PersonStart and TeamMemberStart. A runner
// without a name (a leg place or runner not filled in yet) has no Person.
void WritePersonAndOrganisation(QXmlStreamWriter& xml, const StartListRunner& runner) {
    const PersonNameParts name = SplitPersonName(runner.name1);
    if (!name.family.isEmpty()) {
        xml.writeStartElement(kIofNamespace, QStringLiteral("Person"));
        const QString sex = SexCode(runner.sex);
        if (!sex.isEmpty())
            xml.writeAttribute(QStringLiteral("sex"), sex);
        WriteTextElement(xml, QStringLiteral("Id"), QString::number(runner.number));
        xml.writeStartElement(kIofNamespace, QStringLiteral("Name"));
        WriteTextElement(xml, QStringLiteral("Family"), name.family);
        WriteTextElement(xml, QStringLiteral("Given"), name.given);
        xml.writeEndElement(); // Name
        xml.writeEndElement(); // Person
    }
    if (!runner.club1.isEmpty()) {
        xml.writeStartElement(kIofNamespace, QStringLiteral("Organisation"));
        WriteTextElement(xml, QStringLiteral("Name"), runner.club1);
        xml.writeEndElement();
    }
}

void WriteControlCard(QXmlStreamWriter& xml, int cardNumber) {
    if (cardNumber > 0)
        WriteTextElement(xml, QStringLiteral("ControlCard"), QString::number(cardNumber));
}

void WriteTeamMemberStart(QXmlStreamWriter& xml, const StartListLeg& place) {
    xml.writeStartElement(kIofNamespace, QStringLiteral("TeamMemberStart"));
    if (place.runner)
        WritePersonAndOrganisation(xml, *place.runner);
    xml.writeStartElement(kIofNamespace, QStringLiteral("Start"));
    WriteTextElement(xml, QStringLiteral("Leg"), QString::number(place.leg));
    if (place.runner)
        WriteControlCard(xml, place.runner->cardNumber);
    xml.writeEndElement(); // Start
    xml.writeEndElement(); // TeamMemberStart
}

void WriteTeamStart(QXmlStreamWriter& xml, const StartListTeam& team) {
    xml.writeStartElement(kIofNamespace, QStringLiteral("TeamStart"));
    WriteTextElement(xml, QStringLiteral("Name"), team.name);
    WriteTextElement(xml, QStringLiteral("BibNumber"), QString::number(team.number));
    for (const StartListLeg& place : team.legs)
        WriteTeamMemberStart(xml, place);
    xml.writeEndElement();
}

void WritePersonStart(QXmlStreamWriter& xml, const StartListRunner& runner) {
    xml.writeStartElement(kIofNamespace, QStringLiteral("PersonStart"));
    WritePersonAndOrganisation(xml, runner);
    xml.writeStartElement(kIofNamespace, QStringLiteral("Start"));
    WriteTextElement(xml, QStringLiteral("BibNumber"), QString::number(runner.number));
    WriteControlCard(xml, runner.cardNumber);
    xml.writeEndElement(); // Start
    xml.writeEndElement(); // PersonStart
}

} // namespace

ExportFormat ExportFormatForPath(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0
               ? ExportFormat::IofXml
               : ExportFormat::Csv;
}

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

QStringList TeamFlagTexts(const StartListTeam& team) {
    QStringList texts;
    for (const QString& field : team.flagsSet) {
        const QString text = ResourceText(kFlagTextPrefix + field);
        texts.append(text.isEmpty() ? field : text);
    }
    return texts;
}

PersonNameParts SplitPersonName(const QString& fullName) {
    const QString name = fullName.trimmed();
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    if (comma >= 0)
        return {name.left(comma).trimmed(), name.mid(comma + 1).trimmed()};
    if (IsFamilyNameFirst(name)) {
        const auto space = std::find_if(name.cbegin(), name.cend(), IsNameSpace);
        if (space == name.cend())
            return {name, QString()};
        const qsizetype at = space - name.cbegin();
        return {name.left(at).trimmed(), name.mid(at + 1).trimmed()};
    }
    for (qsizetype i = name.size() - 1; i >= 0; --i) {
        if (IsNameSpace(name.at(i)))
            return {name.mid(i + 1), name.left(i).trimmed()};
    }
    return {name, QString()};
}

QString ExportClassName(const StartList& list, const QString& partKey) {
    const QString part = ResourceText(partKey);
    if (list.eventName.isEmpty() || part.isEmpty())
        return list.eventName + part;
    return list.eventName + u' ' + part;
}

QByteArray StartListCsv(const StartList& list) {
    QString csv =
        CsvLine({ResourceText(texts::kColumnTeamNumber), ResourceText(texts::kColumnTeamName),
                 ResourceText(texts::kColumnLeg), ResourceText(texts::kColumnRunnerNumber),
                 ResourceText(texts::kColumnName), ResourceText(texts::kColumnClub),
                 ResourceText(texts::kColumnCountry), ResourceText(texts::kColumnCard),
                 ResourceText(texts::kColumnTeamFlags)});
    for (const StartListTeam& team : list.teams) {
        const QStringList teamFields = {QString::number(team.number), team.name};
        const QString flags = TeamFlagTexts(team).join(QStringLiteral(" / "));
        if (team.legs.isEmpty())
            csv += CsvLine(teamFields + QStringList{QString()} + RunnerFields(std::nullopt) +
                           QStringList{flags});
        for (const StartListLeg& place : team.legs)
            csv += CsvLine(teamFields + QStringList{QString::number(place.leg)} +
                           RunnerFields(place.runner) + QStringList{flags});
    }
    for (const StartListRunner& runner : list.sprintRunners)
        csv += CsvLine(QStringList{QString(), QString(), QString()} + RunnerFields(runner) +
                       QStringList{QString()});
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

QByteArray StartListIofXml(const StartList& list, const QDateTime& createTime,
                           const QString& creator) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    BeginIofDocument(xml, QStringLiteral("StartList"), createTime, creator);

    xml.writeStartElement(kIofNamespace, QStringLiteral("Event"));
    WriteTextElement(xml, QStringLiteral("Name"), list.eventName);
    xml.writeEndElement();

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

bool WriteStartListFile(const StartList& list, const QString& path, ExportFormat format,
                        QString* error) {
    const QByteArray content =
        format == ExportFormat::IofXml
            ? StartListIofXml(list, QDateTime::currentDateTime(), ExportCreatorName())
            : StartListCsv(list);
    QString reason;
    const bool written = WriteWholeFile(path, content, &reason);
    if (!written && error)
        *error = reason;
    return written;
}

QString ExportCreatorName() {
    return QStringLiteral("Kavro 2");
}

} // namespace kavro::controls
