/*
 * Reads an IOF XML 3.0 entry list or start list into entries_ in one forward pass. Read first
 * scans the raw bytes for elements with too many attributes, then ReadRoot checks the root and
 * sets the namespace and kind, ReadRootChildren walks the tree and ReadToEnd checks what follows.
 * Each element has a method that runs ForEachChild over its children and skips those it does not
 * use. They all move the one stream reader behind xml_, so each must leave it on the end tag of
 * its own element. The first failure stores its line and message in error_, and false then passes
 * up through all levels; entries_ may be partly filled by that time.
 */
#include "imports/IofEntryReader.h"

#include "IofXml.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

namespace kavro::tool {

namespace {

// xs:date: a date, then maybe a time zone.
std::optional<QDate> ReadXsDate(const QString& text) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2})(Z|[+-]\\d{2}:\\d{2})?$"));
    // The time zone may be there but is dropped: "2024-05-01+02:00" gives 1 May 2024.
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(match.captured(1), Qt::ISODate);
    // The pattern checks only the shape: "2024-02-30" matches it, but is no day of the calendar
    // and gives no date.
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// xs:dateTime: a date and a time, maybe with fractions of a second and a
// time zone.
std::optional<QDateTime> ReadXsDateTime(const QString& text) {
    static const QRegularExpression pattern(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})?$"));
    // The pattern is stricter than Qt's own ISO parsing: the "T" and the seconds must be there, so
    // "2024-05-01T10:00" is refused.
    if (!pattern.match(text).hasMatch())
        return std::nullopt;
    // A time with "Z" or an offset keeps it; a time without a zone is taken as local time.
    const QDateTime time = QDateTime::fromString(text, Qt::ISODateWithMs);
    return time.isValid() ? std::optional<QDateTime>(time) : std::nullopt;
}

QString Quoted(const QString& text) {
    constexpr qsizetype kShown = 40;
    // A text of 45 characters shows its first 40 and "...", which keeps a long field from flooding
    // the message.
    return u'"' + (text.size() > kShown ? text.left(kShown) + QStringLiteral("...") : text) + u'"';
}

// The most attributes an element of an entry or start list may have: IOF
// elements have a handful. The XML reader checks each attribute against the
// ones before it, so an element with very many would take it minutes.
constexpr int kMostAttributes = 256;

// `at` must lie within the bytes. Near the end, where fewer bytes are left than the text has, the
// answer is plain false.
bool StartsAt(const QByteArray& bytes, qsizetype at, const char* text) {
    return QByteArrayView(bytes).sliced(at).startsWith(QByteArrayView(text));
}

// The line of the first element with more than kMostAttributes attributes,
// found in one pass over the text (comments, CDATA sections, processing
// instructions and declarations are passed over); 0 when there is none.
int LineOfCrowdedElement(const QByteArray& bytes) {
    // The scan is in one of four states: inside something to skip (skipTo set), outside a tag
    // (tagLine 0), inside a quoted value (quote set), or inside a tag. Lines count from 1, so 0 is
    // free to mean "no tag".
    int line = 1;
    int tagLine = 0;
    int attributes = 0;
    char quote = 0;
    const char* skipTo = nullptr; // the end of a comment, section or instruction
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        // Counted before the states are looked at, so line breaks in comments and quoted values
        // count too.
        if (c == '\n')
            ++line;
        if (skipTo) {
            // Skipping ends at the first byte of the end mark. Its other bytes are then read as
            // text outside a tag, where everything but "<" is ignored.
            if (StartsAt(bytes, i, skipTo))
                skipTo = nullptr;
        } else if (tagLine == 0) {
            if (c != '<')
                continue;
            // The longer openings come before the plain "<!", which would match them as well and
            // end a comment at its first ">".
            if (StartsAt(bytes, i, "<!--"))
                skipTo = "-->";
            else if (StartsAt(bytes, i, "<![CDATA["))
                skipTo = "]]>";
            else if (StartsAt(bytes, i, "<?"))
                skipTo = "?>";
            else if (StartsAt(bytes, i, "<!"))
                skipTo = ">";
            else
                tagLine = line, attributes = 0;
        } else if (quote) {
            // Within quotes only the same quote mark matters, so the "=" and ">" in a="x=1>0"
            // neither count as an attribute nor close the tag.
            if (c == quote)
                quote = 0;
        } else if (c == '"' || c == '\'') {
            // Each "=" outside quotes stands for one attribute. The 257th within a tag ends the
            // scan, with the line where the tag opened, not the line of that attribute.
            quote = c;
        } else if (c == '=' && ++attributes > kMostAttributes) {
            return tagLine;
        } else if (c == '>') {
            tagLine = 0;
        }
    }
    return 0;
}

} // namespace

IofRead IofEntryReader::Read(const QByteArray& bytes) {
    // Everything a former call left is cleared, so one reader can read several files in turn.
    entries_ = IofEntries();
    error_.clear();
    namespace_.clear();
    // This has to come before the stream reader sees the bytes: its slow attribute check is what
    // the limit avoids.
    if (const int line = LineOfCrowdedElement(bytes)) {
        error_ = QStringLiteral("%1: an element has more than %2 attributes")
                     .arg(line)
                     .arg(kMostAttributes);
        return IofRead::kInvalid;
    }
    QXmlStreamReader xml(bytes);
    xml_ = &xml;
    IofRead result = IofRead::kOk;
    // When ReadRoot fails it has already set the result, kNotIof or kInvalid. A failure after a
    // good root is always kInvalid.
    if (ReadRoot(&result) && !(ReadRootChildren() && ReadToEnd()))
        result = IofRead::kInvalid;
    // The stream reader lives on this call's stack, so the pointer must not outlast it.
    xml_ = nullptr;
    return result;
}

bool IofEntryReader::ReadRoot(IofRead* result) {
    // Passes over the XML declaration, comments and processing instructions before the root.
    while (!xml_->atEnd() && !xml_->isStartElement()) {
        xml_->readNext();
        // Entities of a document type would be left out in silence (their
        // definitions are never loaded): such a file is not read at all.
        if (xml_->isDTD()) {
            *result = IofRead::kInvalid;
            return Fail(QStringLiteral("the file declares a document type (DOCTYPE); IOF XML "
                                       "3.0 files have none, and its entities are not read"));
        }
    }
    *result = IofRead::kNotIof;
    // Both this failure and the next give kNotIof. The decoding error is told apart only by the
    // wording of the reader's error string, to give a more useful message.
    if (xml_->hasError() &&
        xml_->errorString().contains(QStringLiteral("encod"), Qt::CaseInsensitive))
        return Fail(QStringLiteral("the text of the file cannot be decoded (%1); IOF XML files "
                                   "are UTF-8 or declare an encoding that can be read")
                        .arg(xml_->errorString()));
    if (xml_->hasError() || !xml_->isStartElement())
        return Fail(QStringLiteral("not an XML file (%1)").arg(xml_->errorString()));
    const QString name = xml_->name().toString();
    const QString uri = xml_->namespaceUri().toString();
    // A root without a namespace is accepted as well as one in the IOF namespace.
    if (!uri.isEmpty() && uri != kIofNamespace)
        return Fail(QStringLiteral("not an IOF XML 3.0 file: the root element <%1> is in the "
                                   "namespace %2")
                        .arg(name, uri));
    const QString version = xml_->attributes().value(QStringLiteral("iofVersion")).toString();
    if (version != u"3.0")
        return Fail(QStringLiteral("not an IOF XML 3.0 file: the root element <%1> has %2")
                        .arg(name, version.isEmpty()
                                       ? QStringLiteral("no iofVersion")
                                       : QStringLiteral("iofVersion=%1").arg(Quoted(version))));
    // From here on IsElement compares with this namespace, so it must be set before any child is
    // read. In a file without a namespace it is empty, and the children must have none either.
    namespace_ = uri;
    if (name == u"EntryList")
        entries_.kind = IofEntries::Kind::EntryList;
    else if (name == u"StartList")
        entries_.kind = IofEntries::Kind::StartList;
    else
        return Fail(QStringLiteral("the IOF XML 3.0 file is %1 %2, not an EntryList or a StartList")
                        .arg(QStringLiteral("AEIOU").contains(name.left(1)) ? QStringLiteral("an")
                                                                            : QStringLiteral("a"),
                             name));
    *result = IofRead::kOk;
    return true;
}

bool IofEntryReader::ReadRootChildren() {
    const bool entryList = entries_.kind == IofEntries::Kind::EntryList;
    // What is read depends on the kind of the root: a PersonEntry within a StartList is skipped,
    // and so is a ClassStart within an EntryList.
    return ForEachChild([this, entryList] {
        if (IsElement("Event"))
            return ReadEvent();
        if (entryList && IsElement("PersonEntry"))
            return ReadPersonEntry();
        if (entryList && IsElement("TeamEntry"))
            return ReadTeamEntry();
        if (!entryList && IsElement("ClassStart"))
            return ReadClassStart();
        return Skip();
    });
}

// Whatever follows the root element must still be well formed.
bool IofEntryReader::ReadToEnd() {
    // The walk over the children stops at the root's end tag. Reading on finds, for instance, a
    // second root element, which is an error in XML.
    while (!xml_->atEnd())
        xml_->readNext();
    if (xml_->hasError())
        return Fail(xml_->errorString());
    return true;
}

bool IofEntryReader::ForEachChild(const std::function<bool()>& visit) {
    // On each call of visit the reader stands on a child's start tag, and visit must take it to
    // that child's end tag, as ReadText, Skip and ForEachChild do. Otherwise the next step would
    // take grandchildren for children, or stop too early.
    while (xml_->readNextStartElement()) {
        if (!visit())
            return false;
    }
    // readNextStartElement gives false both at the parent's end tag and on broken XML; only the
    // error state tells them apart.
    if (xml_->hasError())
        return Fail(xml_->errorString());
    return true;
}

bool IofEntryReader::ReadEvent() {
    return ForEachChild([this] {
        if (IsElement("Name"))
            return ReadText(&entries_.eventName);
        if (IsElement("StartTime"))
            return ReadStartTimeDate();
        if (IsElement("Class")) {
            // The name has no use here, but ReadClass still records the class and its number of
            // legs in entries_.
            QString ignored;
            return ReadClass(&ignored);
        }
        return Skip();
    });
}

// Event/StartTime: Date, then maybe Time.
bool IofEntryReader::ReadStartTimeDate() {
    return ForEachChild([this] {
        // The time of day is skipped, as only the date of the event is kept.
        if (!IsElement("Date"))
            return Skip();
        QString text;
        if (!ReadText(&text))
            return false;
        const auto date = ReadXsDate(text);
        if (!date)
            return Fail(QStringLiteral("the event's Date must be a date (YYYY-MM-DD), not %1")
                            .arg(Quoted(text)));
        entries_.eventDate = date;
        return true;
    });
}

bool IofEntryReader::ReadClass(QString* name) {
    int legs = 0;
    const bool ok = ForEachChild([this, name, &legs] {
        if (IsElement("Name"))
            return ReadText(name);
        // Only the number of Leg elements counts, so the content of each is skipped: a class
        // "Relay" with three of them gets classLegs "Relay" = 3.
        if (IsElement("Leg"))
            ++legs;
        return Skip();
    });
    // A class without Leg elements leaves an earlier count alone. A relay described under Event
    // thus keeps its legs when a TeamEntry later gives just the class name.
    if (ok && legs > 0 && !name->isEmpty())
        entries_.classLegs.insert(*name, legs);
    // Names are kept once each, in the order of first appearance. A class without a name is not
    // recorded.
    if (ok && !name->isEmpty() && !entries_.classNames.contains(*name)) {
        if (entries_.classNames.isEmpty())
            entries_.firstClassLine = Line();
        entries_.classNames.append(*name);
    }
    return ok;
}

bool IofEntryReader::ReadClassStart() {
    // Shared by the children of this ClassStart: a TeamStart gets the name read so far, so the
    // Class element has to come before it.
    QString className;
    return ForEachChild([this, &className] {
        if (IsElement("Class"))
            return ReadClass(&className);
        if (IsElement("PersonStart"))
            return ReadPersonStart();
        if (IsElement("TeamStart"))
            return ReadTeamStart(className);
        return Skip();
    });
}

bool IofEntryReader::ReadPersonEntry() {
    IofCompetitor competitor;
    // Taken before the children are read, while the reader is still on the start tag.
    competitor.line = Line();
    const bool ok = ForEachChild([this, &competitor] {
        if (IsElement("Id"))
            return ReadText(&competitor.entryId);
        if (IsElement("Person"))
            return ReadPerson(&competitor);
        // The first organisation that gives a name wins. Once the club is known, later ones fall
        // through to Skip; the control card below works the same way.
        if (IsElement("Organisation") && competitor.club.isEmpty())
            return ReadOrganisation(&competitor.club, &competitor.clubCountry);
        if (IsElement("ControlCard") && competitor.card.isEmpty())
            return ReadText(&competitor.card);
        if (IsElement("Class")) {
            QString name;
            return ReadClass(&name);
        }
        return Skip();
    });
    // A competitor goes into the list only when the whole element was read without a failure.
    if (ok)
        entries_.individuals.append(competitor);
    return ok;
}

bool IofEntryReader::ReadPersonStart() {
    IofCompetitor competitor;
    competitor.line = Line();
    bool first = true;
    const bool ok = ForEachChild([this, &competitor, &first] {
        if (IsElement("EntryId"))
            return ReadText(&competitor.entryId);
        if (IsElement("Person"))
            return ReadPerson(&competitor);
        if (IsElement("Organisation") && competitor.club.isEmpty())
            return ReadOrganisation(&competitor.club, &competitor.clubCountry);
        if (IsElement("Start")) {
            // The flag is cleared after the call, so only the first Start fills in the competitor
            // and the later ones are just counted.
            const bool read = ReadStart(&competitor, first);
            first = false;
            return read;
        }
        return Skip();
    });
    if (ok)
        entries_.individuals.append(competitor);
    return ok;
}

bool IofEntryReader::ReadTeamOrganisation(IofTeam* team) {
    // As for a single competitor, a second organisation is read only when the first gave no name.
    if (!team->club.isEmpty())
        return Skip();
    return ReadOrganisation(&team->club, &team->clubCountry);
}

bool IofEntryReader::ReadTeamEntry() {
    IofTeam team;
    team.line = Line();
    const bool ok = ForEachChild([this, &team] {
        if (IsElement("Id"))
            return ReadText(&team.entryId);
        if (IsElement("Name"))
            return ReadText(&team.name);
        if (IsElement("Organisation"))
            return ReadTeamOrganisation(&team);
        if (IsElement("TeamEntryPerson")) {
            // Each member starts out fresh and is added in file order. Leg and LegOrder are stored
            // as given and are not compared with that order here.
            IofCompetitor member;
            member.line = Line();
            if (!ReadTeamEntryPerson(&member))
                return false;
            team.members.append(member);
            return true;
        }
        // The first class name that is not empty is the team's; later Class elements are skipped
        // and not recorded.
        if (IsElement("Class") && team.className.isEmpty())
            return ReadClass(&team.className);
        return Skip();
    });
    if (ok)
        entries_.teams.append(team);
    return ok;
}

bool IofEntryReader::ReadTeamEntryPerson(IofCompetitor* member) {
    return ForEachChild([this, member] {
        if (IsElement("Person"))
            return ReadPerson(member);
        if (IsElement("Organisation") && member->club.isEmpty())
            return ReadOrganisation(&member->club, &member->clubCountry);
        if (IsElement("Leg"))
            return ReadWholeNumber(QStringLiteral("Leg"), &member->leg);
        if (IsElement("LegOrder"))
            return ReadWholeNumber(QStringLiteral("LegOrder"), &member->legOrder);
        if (IsElement("ControlCard") && member->card.isEmpty())
            return ReadText(&member->card);
        return Skip();
    });
}

bool IofEntryReader::ReadTeamStart(const QString& className) {
    IofTeam team;
    team.line = Line();
    // The class comes from the enclosing ClassStart, as a TeamStart's own children are not
    // searched for one.
    team.className = className;
    const bool ok = ForEachChild([this, &team] {
        if (IsElement("EntryId"))
            return ReadText(&team.entryId);
        if (IsElement("Name"))
            return ReadText(&team.name);
        if (IsElement("Organisation"))
            return ReadTeamOrganisation(&team);
        if (IsElement("BibNumber"))
            return ReadText(&team.bib);
        if (IsElement("TeamMemberStart")) {
            IofCompetitor member;
            member.line = Line();
            if (!ReadTeamMemberStart(&member))
                return false;
            team.members.append(member);
            return true;
        }
        return Skip();
    });
    if (ok)
        entries_.teams.append(team);
    return ok;
}

bool IofEntryReader::ReadTeamMemberStart(IofCompetitor* member) {
    // Kept per member, so the first Start of every member is read, not just that of the team's
    // first runner.
    bool first = true;
    return ForEachChild([this, member, &first] {
        if (IsElement("EntryId"))
            return ReadText(&member->entryId);
        if (IsElement("Person"))
            return ReadPerson(member);
        if (IsElement("Organisation") && member->club.isEmpty())
            return ReadOrganisation(&member->club, &member->clubCountry);
        if (IsElement("Start")) {
            const bool read = ReadStart(member, first);
            first = false;
            return read;
        }
        return Skip();
    });
}

// A competitor's later starts belong to later races of the event: they are
// counted, for the import to say so.
bool IofEntryReader::ReadStart(IofCompetitor* competitor, bool first) {
    if (!first) {
        // The old count is compared, so the line is stored only once per file. A competitor with
        // three Start elements adds 2 to the count.
        if (entries_.laterStarts++ == 0)
            entries_.firstLaterStartLine = Line();
        return Skip();
    }
    return ForEachChild([this, competitor] {
        if (IsElement("BibNumber"))
            return ReadText(&competitor->bib);
        if (IsElement("Leg"))
            return ReadWholeNumber(QStringLiteral("Leg"), &competitor->leg);
        if (IsElement("LegOrder"))
            return ReadWholeNumber(QStringLiteral("LegOrder"), &competitor->legOrder);
        if (IsElement("ControlCard") && competitor->card.isEmpty())
            return ReadText(&competitor->card);
        if (IsElement("StartTime")) {
            QString text;
            if (!ReadText(&text))
                return false;
            // An empty StartTime element fails too, as "" does not match the pattern. A start
            // without the element leaves the time unset.
            competitor->startTime = ReadXsDateTime(text);
            if (!competitor->startTime)
                return Fail(QStringLiteral("StartTime must be a date and time "
                                           "(YYYY-MM-DDThh:mm:ss), not %1")
                                .arg(Quoted(text)));
            return true;
        }
        return Skip();
    });
}

bool IofEntryReader::ReadPerson(IofCompetitor* competitor) {
    // Set even when the Person element is empty: it records that the element was there, not that
    // it held a name.
    competitor->hasPerson = true;
    // Attributes belong to the start tag the reader stands on, so they must be read before
    // ForEachChild moves on. A missing or blank sex is no error and leaves the field as it was.
    const QString sex = xml_->attributes().value(QStringLiteral("sex")).toString().trimmed();
    if (sex == u"M")
        competitor->sex = 1;
    else if (sex == u"F")
        competitor->sex = 2;
    else if (!sex.isEmpty())
        return Fail(QStringLiteral("sex must be M or F, not %1").arg(Quoted(sex)));
    return ForEachChild([this, competitor] {
        if (IsElement("Id") && competitor->personId.isEmpty())
            return ReadText(&competitor->personId);
        if (IsElement("Name"))
            return ReadPersonName(competitor);
        if (IsElement("Nationality"))
            return ReadCountry(&competitor->nationality);
        if (IsElement("BirthDate")) {
            QString text;
            if (!ReadText(&text))
                return false;
            const auto date = ReadXsDate(text);
            if (!date)
                return Fail(QStringLiteral("BirthDate must be a date (YYYY-MM-DD), not %1")
                                .arg(Quoted(text)));
            // Only the year is kept, but the whole date must be valid: "1990-05-17" gives 1990,
            // while "1990" alone fails.
            competitor->birthYear = date->year();
            return true;
        }
        return Skip();
    });
}

bool IofEntryReader::ReadPersonName(IofCompetitor* competitor) {
    return ForEachChild([this, competitor] {
        QString* part = IsElement("Family")  ? &competitor->family
                        : IsElement("Given") ? &competitor->given
                                             : nullptr;
        if (!part)
            return Skip();
        QString text;
        if (!ReadText(&text))
            return false;
        // Repeated parts are joined with a space: Given "Anna" and then Given "Maria" make "Anna
        // Maria". Empty ones add nothing, not even the space.
        if (!text.isEmpty())
            *part = part->isEmpty() ? text : *part + u' ' + text;
        return true;
    });
}

bool IofEntryReader::ReadOrganisation(QString* name, QString* country) {
    QString shortName;
    const bool ok = ForEachChild([this, name, country, &shortName] {
        if (IsElement("Name"))
            return ReadText(name);
        if (IsElement("ShortName"))
            return ReadText(&shortName);
        if (IsElement("Country"))
            return ReadCountry(country);
        return Skip();
    });
    // The short name stands in only after all children are read, so a Name that follows the
    // ShortName still wins. With neither, the name stays empty.
    if (name->isEmpty())
        *name = shortName;
    return ok;
}

// Country and Nationality: the country's name, with its code as an attribute.
bool IofEntryReader::ReadCountry(QString* country) {
    // The code is read first because ReadText moves off the start tag. It wins over the text: code
    // "SWE" with the text "Sweden" gives "SWE", and without a code the result is "Sweden".
    const QString code = xml_->attributes().value(QStringLiteral("code")).toString().trimmed();
    QString text;
    if (!ReadText(&text))
        return false;
    *country = code.isEmpty() ? text : code;
    return true;
}

bool IofEntryReader::ReadText(QString* text) {
    *text = xml_->readElementText(QXmlStreamReader::ErrorOnUnexpectedElement).trimmed();
    // A child element inside the text raises an error in the reader instead of being dropped, so
    // fields with unexpected markup fail here. On success the reader stands on the end tag, as
    // ForEachChild needs.
    if (xml_->hasError())
        return Fail(xml_->errorString());
    return true;
}

bool IofEntryReader::ReadWholeNumber(const QString& what, int* value) {
    QString text;
    if (!ReadText(&text))
        return false;
    bool ok = false;
    *value = text.toInt(&ok);
    // "3" gives 3; "0", "1.5", an empty text and a number too big for an int all fail. An element
    // that is present must therefore hold a usable number.
    if (!ok || *value < 1)
        return Fail(
            QStringLiteral("%1 must be a whole number from 1, not %2").arg(what, Quoted(text)));
    return true;
}

bool IofEntryReader::Skip() {
    // Passes over the element with everything inside it. The content is still parsed, so broken
    // XML in a part nobody uses fails the file as well.
    xml_->skipCurrentElement();
    if (xml_->hasError())
        return Fail(xml_->errorString());
    return true;
}

bool IofEntryReader::Fail(const QString& message) {
    // Only the first message is kept. The result is always false, so callers can write "return
    // Fail(...)".
    if (error_.isEmpty()) {
        QString oneLine = message;
        oneLine.replace(u'\n', u' ');
        // Line breaks in the message were turned into spaces to keep it on one line, and the line
        // number is at least 1 even when the reader has not got past the start.
        error_ = QStringLiteral("%1: %2").arg(std::max<qint64>(xml_->lineNumber(), 1)).arg(oneLine);
    }
    return false;
}

bool IofEntryReader::IsElement(const char* name) const {
    // The name is compared without its prefix, so both "Event" and "iof:Event" match when they are
    // in the root's namespace. Elements of other namespaces do not match, and the callers skip
    // them.
    return xml_->name() == QLatin1StringView(name) && xml_->namespaceUri() == namespace_;
}

int IofEntryReader::Line() const {
    // The line the reader has reached so far, which moves on as children are read.
    return static_cast<int>(xml_->lineNumber());
}

} // namespace kavro::tool
