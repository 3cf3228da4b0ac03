/*
 * Writes the opening of an IOF XML document to a caller's stream writer and formats times for it,
 * each with an explicit UTC offset.
 */
#include "IofXml.h"

#include "NumberText.h"

#include <QXmlStreamWriter>

namespace kavro {

QString IofDateTime(const QDateTime& time) {
    // Qt's ISO format leaves the offset out for a plain local time, so the time is first turned
    // into a fixed-offset one: 10:00 at two hours ahead gives 10:00:00+02:00.
    return time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate);
}

QString IofDateTimeOfValue(double dateTime) {
    const QDateTime local = DateTimeOfValue(dateTime);
    return local.toOffsetFromUtc(local.offsetFromUtc())
        .toString(local.time().msec() == 0 ? Qt::ISODate : Qt::ISODateWithMs);
}

void BeginIofDocument(QXmlStreamWriter& xml, const QString& root, const QDateTime& createTime,
                      const QString& creator) {
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument();
    // Declared before the root element, so the declaration lands on the root and its name needs no
    // prefix.
    xml.writeDefaultNamespace(kIofNamespace);
    xml.writeStartElement(kIofNamespace, root);
    xml.writeAttribute(QStringLiteral("iofVersion"), QStringLiteral("3.0"));
    xml.writeAttribute(QStringLiteral("createTime"), IofDateTime(createTime));
    xml.writeAttribute(QStringLiteral("creator"), creator);
}

} // namespace kavro
