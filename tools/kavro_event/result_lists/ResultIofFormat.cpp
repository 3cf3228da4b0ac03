// The IOF XML 3.0 form of a result list: a ResultList with one ClassResult
// per course (or the one of a Score-O event), its elements in the order the
// schema sets.

#include "IofXml.h"
#include "NumberText.h"
#include "result_lists/ResultFormats.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QXmlStreamWriter>

namespace kavro::tool {

namespace {

// A date-time value (days since 1899-12-30, local time) with its offset
// from UTC, as xs:dateTime wants it.
QString DateTimeText(double value) {
    return IofDateTime(DateTimeOfValue(value));
}

// The family and given names are the roles of the runner's name
// (PersonNameOf, by the result list).
void WritePerson(QXmlStreamWriter& xml, const ResultListRow& row) {
    // Two elements are open from here, Person and Name; the first end call closes Name, the last
    // one Person, so Nationality lands beside Name and not inside it.
    xml.writeStartElement(QStringLiteral("Person"));
    xml.writeStartElement(QStringLiteral("Name"));
    xml.writeTextElement(QStringLiteral("Family"), row.familyName);
    xml.writeTextElement(QStringLiteral("Given"), row.givenName);
    xml.writeEndElement();
    // Static, so the pattern is built once and not for each runner. A country of three capitals
    // such as "SWE" is written as both code and text; "Sweden" or an empty country leaves the
    // element out.
    static const QRegularExpression countryCode(QStringLiteral("^[A-Z]{3}$"));
    if (countryCode.match(row.country).hasMatch()) {
        xml.writeStartElement(QStringLiteral("Nationality"));
        xml.writeAttribute(QStringLiteral("code"), row.country);
        xml.writeCharacters(row.country);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Writes up to two Score elements, told apart by their type. An adjustPoint of -10 becomes a
// Penalty of 10 and one of 5 becomes -5; an adjustment of zero or an absent one writes nothing.
void WriteScores(QXmlStreamWriter& xml, const ResultListRow& row) {
    auto score = [&xml](const QString& type, float value) {
        xml.writeStartElement(QStringLiteral("Score"));
        xml.writeAttribute(QStringLiteral("type"), type);
        xml.writeCharacters(PointsText(value));
        xml.writeEndElement();
    };
    if (row.resultPoint != kNoNumber)
        score(QStringLiteral("Score"), row.resultPoint);
    // The adjustment is a deduction: a bonus set by hand is a negative penalty.
    if (row.adjustPoint != kNoNumber && row.adjustPoint != 0.0f)
        score(QStringLiteral("Penalty"), -row.adjustPoint);
}

// A control that was not punched gets the status "Missing" and its code but no time. A punched one
// without a known time gets only its code, so the lack of a time alone does not mark it as
// missing.
void WriteSplits(QXmlStreamWriter& xml, const ResultListRow& row) {
    for (const ResultSplit& split : row.splits) {
        xml.writeStartElement(QStringLiteral("SplitTime"));
        if (!split.punched)
            xml.writeAttribute(QStringLiteral("status"), QStringLiteral("Missing"));
        xml.writeTextElement(QStringLiteral("ControlCode"), QString::number(split.controlCode));
        if (split.punched && split.seconds >= 0)
            xml.writeTextElement(QStringLiteral("Time"), QString::number(split.seconds));
        xml.writeEndElement();
    }
}

// The order of these calls is the order of the elements in the file, so a new element has to go in
// at its place in the schema and not simply at the end. Status is written for each row; the other
// single values are left out when the row has none.
void WriteResult(QXmlStreamWriter& xml, const ResultList& list, const ResultListRow& row,
                 int winnerSeconds) {
    xml.writeStartElement(QStringLiteral("Result"));
    if (row.runnerNumber > 0)
        xml.writeTextElement(QStringLiteral("BibNumber"), QString::number(row.runnerNumber));
    if (row.startTime != kNoDateTime)
        xml.writeTextElement(QStringLiteral("StartTime"), DateTimeText(row.startTime));
    if (row.finishTime != kNoDateTime)
        xml.writeTextElement(QStringLiteral("FinishTime"), DateTimeText(row.finishTime));
    if (row.runningSeconds >= 0)
        xml.writeTextElement(QStringLiteral("Time"), QString::number(row.runningSeconds));
    // Foot lists only, for placed rows when the winner's time is known: with a winner at 2472
    // seconds, a row at 2530 gets 58 and the winner gets 0.
    if (list.kind == ResultList::Kind::Foot && row.place > 0 && winnerSeconds >= 0)
        xml.writeTextElement(QStringLiteral("TimeBehind"),
                             QString::number(row.runningSeconds - winnerSeconds));
    if (row.place > 0)
        xml.writeTextElement(QStringLiteral("Position"), QString::number(row.place));
    xml.writeTextElement(QStringLiteral("Status"), ResultStatusName(row.status));
    WriteScores(xml, row);
    WriteSplits(xml, row);
    if (row.cardNumber > 0)
        xml.writeTextElement(QStringLiteral("ControlCard"), QString::number(row.cardNumber));
    xml.writeEndElement();
}

void WritePersonResult(QXmlStreamWriter& xml, const ResultList& list, const ResultListRow& row,
                       int winnerSeconds) {
    xml.writeStartElement(QStringLiteral("PersonResult"));
    WritePerson(xml, row);
    // An empty club leaves out the whole Organisation element instead of writing one with an empty
    // name.
    if (!row.club.isEmpty()) {
        xml.writeStartElement(QStringLiteral("Organisation"));
        xml.writeTextElement(QStringLiteral("Name"), row.club);
        xml.writeEndElement();
    }
    WriteResult(xml, list, row, winnerSeconds);
    xml.writeEndElement();
}

// The class needs a name even where the part has none, so the part's title stands in for it. The
// Course element is for foot lists and takes its number of controls from the part.
void WriteClassResult(QXmlStreamWriter& xml, const ResultList& list, const ResultListPart& part) {
    xml.writeStartElement(QStringLiteral("ClassResult"));
    xml.writeStartElement(QStringLiteral("Class"));
    xml.writeTextElement(QStringLiteral("Name"),
                         part.name.isEmpty() ? ResultPartTitle(list, part, false) : part.name);
    xml.writeEndElement();
    if (list.kind == ResultList::Kind::Foot) {
        xml.writeStartElement(QStringLiteral("Course"));
        xml.writeTextElement(QStringLiteral("Name"), part.name);
        xml.writeTextElement(QStringLiteral("NumberOfControls"),
                             QString::number(part.controls.size()));
        xml.writeEndElement();
    }
    // Looks at the first row alone, so it relies on the rows coming sorted by place. With no rows,
    // or a first row without place 1, it is -1, and WriteResult then writes no TimeBehind in this
    // class.
    const int winnerSeconds = !part.rows.isEmpty() && part.rows.first().place == 1
                                  ? part.rows.first().runningSeconds
                                  : -1;
    for (const ResultListRow& row : part.rows)
        WritePersonResult(xml, list, row, winnerSeconds);
    xml.writeEndElement();
}

} // namespace

// The writer appends straight to bytes, which is returned once the document is ended.
// BeginIofDocument leaves the root element open for the content written here.
QByteArray ResultListIof(const ResultList& list) {
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    BeginIofDocument(xml, QStringLiteral("ResultList"), list.prepared,
                     QStringLiteral("kavro-event"));
    xml.writeStartElement(QStringLiteral("Event"));
    xml.writeTextElement(QStringLiteral("Name"), list.eventName);
    xml.writeEndElement();
    for (const ResultListPart& part : list.parts)
        WriteClassResult(xml, list, part);
    // Closes the ResultList root; Event was closed before the classes, which are its siblings.
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

} // namespace kavro::tool
