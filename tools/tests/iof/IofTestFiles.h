#pragma once

// The IOF XML 3.0 test documents that the tests of the IOF reader
// (tools/tests) and of import-iof (kavro_client/tests) share: the files of
// this folder (README.md says what each holds), and small documents made
// of a root element and its body for the cases of a table.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace kavro::testing {

// A file of this folder ("entry-list.xml"); empty when it cannot be read.
inline QByteArray IofTestFile(const char* name) {
    QFile file(QStringLiteral(KAVRO_IOF_TEST_FILES "/%1").arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An IOF XML 3.0 document: the declaration on line 1, the root element
// `root` on line 2, `body` from line 3.
inline QByteArray IofDocument(const char* root, const QByteArray& body) {
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<") + root +
           " xmlns=\"http://www.orienteering.org/datastandard/3.0\" iofVersion=\"3.0\">\n" + body +
           "</" + root + ">\n";
}

} // namespace kavro::testing
