#pragma once

#include <QDateTime>
#include <QString>

class QXmlStreamWriter;

namespace kavro {

// The namespace of IOF XML 3.0 documents.
inline const QString kIofNamespace = QStringLiteral("http://www.orienteering.org/datastandard/3.0");

// A date-time as IOF XML writes it: ISO 8601 with the time's UTC offset.
QString IofDateTime(const QDateTime& time);
// The same for a date-time value (local time), with milliseconds when it
// falls between whole seconds.
QString IofDateTimeOfValue(double dateTime);

// Starts an IOF XML 3.0 document, indented by two spaces: the XML
// declaration and the root element in the IOF namespace with iofVersion,
// createTime and creator. The caller closes it with writeEndDocument.
void BeginIofDocument(QXmlStreamWriter& xml, const QString& root, const QDateTime& createTime,
                      const QString& creator);

} // namespace kavro
