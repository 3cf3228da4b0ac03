#include "StartListExport.h"

#include "ControlTexts.h"
#include "TextResources.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QXmlStreamWriter>

namespace kavro::controls {

namespace {

const QString kIofNamespace = QStringLiteral("http://www.orienteering.org/datastandard/3.0");
const QString kRelayClassName = QStringLiteral("Relay");
const QString kSprintClassName = QStringLiteral("Sprint");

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

struct NameParts {
    QString family;
    QString given;
};

// "Family Given": split at the first space (also the ideographic space).
NameParts SplitPersonName(const QString& fullName) {
    const QString name = fullName.trimmed();
    for (int i = 0; i < name.size(); ++i) {
        if (name.at(i) == QLatin1Char(' ') || name.at(i) == QChar(0x3000))
            return {name.left(i).trimmed(), name.mid(i + 1).trimmed()};
    }
    return {name, QString()};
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

// Person?, Organisation? of PersonStart and TeamMemberStart.
void WritePersonAndOrganisation(QXmlStreamWriter& xml, const StartListRunner& runner) {
    xml.writeStartElement(kIofNamespace, QStringLiteral("Person"));
    const QString sex = SexCode(runner.sex);
    if (!sex.isEmpty())
        xml.writeAttribute(QStringLiteral("sex"), sex);
    WriteTextElement(xml, QStringLiteral("Id"), QString::number(runner.number));
    const NameParts name = SplitPersonName(runner.name1);
    xml.writeStartElement(kIofNamespace, QStringLiteral("Name"));
    WriteTextElement(xml, QStringLiteral("Family"), name.family);
    WriteTextElement(xml, QStringLiteral("Given"), name.given);
    xml.writeEndElement(); // Name
    xml.writeEndElement(); // Person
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

QString IsoTimeWithOffset(const QDateTime& time) {
    const QDateTime local = time.toOffsetFromUtc(time.offsetFromUtc());
    return local.toString(Qt::ISODate);
}

} // namespace

ExportFormat ExportFormatForPath(const QString& path) {
    return QFileInfo(path).suffix().compare(QStringLiteral("xml"), Qt::CaseInsensitive) == 0
               ? ExportFormat::IofXml
               : ExportFormat::Csv;
}

QByteArray StartListCsv(const StartList& list) {
    QString csv =
        CsvLine({ResourceText(texts::kColumnTeamNumber), ResourceText(texts::kColumnTeamName),
                 ResourceText(texts::kColumnLeg), ResourceText(texts::kColumnRunnerNumber),
                 ResourceText(texts::kColumnName), ResourceText(texts::kColumnClub),
                 ResourceText(texts::kColumnCountry), ResourceText(texts::kColumnCard)});
    for (const StartListTeam& team : list.teams) {
        const QStringList teamFields = {QString::number(team.number), team.name};
        if (team.legs.isEmpty())
            csv += CsvLine(teamFields + QStringList{QString()} + RunnerFields(std::nullopt));
        for (const StartListLeg& place : team.legs)
            csv += CsvLine(teamFields + QStringList{QString::number(place.leg)} +
                           RunnerFields(place.runner));
    }
    for (const StartListRunner& runner : list.sprintRunners)
        csv += CsvLine(QStringList{QString(), QString(), QString()} + RunnerFields(runner));
    return QByteArray("\xEF\xBB\xBF") + csv.toUtf8();
}

QByteArray StartListIofXml(const StartList& list, const QDateTime& createTime,
                           const QString& creator) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    xml.writeDefaultNamespace(kIofNamespace);
    xml.writeStartElement(kIofNamespace, QStringLiteral("StartList"));
    xml.writeAttribute(QStringLiteral("iofVersion"), QStringLiteral("3.0"));
    xml.writeAttribute(QStringLiteral("createTime"), IsoTimeWithOffset(createTime));
    xml.writeAttribute(QStringLiteral("creator"), creator);

    xml.writeStartElement(kIofNamespace, QStringLiteral("Event"));
    WriteTextElement(xml, QStringLiteral("Name"), list.eventName);
    xml.writeEndElement();

    if (!list.teams.isEmpty()) {
        xml.writeStartElement(kIofNamespace, QStringLiteral("ClassStart"));
        WriteClass(xml, kRelayClassName);
        for (const StartListTeam& team : list.teams)
            WriteTeamStart(xml, team);
        xml.writeEndElement();
    }
    if (!list.sprintRunners.isEmpty()) {
        xml.writeStartElement(kIofNamespace, QStringLiteral("ClassStart"));
        WriteClass(xml, kSprintClassName);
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
    QSaveFile file(path);
    const bool written =
        file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
    if (!written && error)
        *error = file.errorString();
    return written;
}

QString ExportCreatorName() {
    return QStringLiteral("Kavro 2");
}

} // namespace kavro::controls
