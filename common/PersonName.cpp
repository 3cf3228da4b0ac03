#include "PersonName.h"

#include "TextHelpers.h"

#include <QStringList>

namespace kavro {

namespace {

bool IsNameBlank(QChar c) {
    return c == u' ' || c == QChar(0x3000) || c == u'\t';
}

// The words of a name joined by single plain blanks.
QString Normalised(const QString& name) {
    QStringList words;
    QString word;
    for (const QChar c : name) {
        if (!IsNameBlank(c)) {
            word += c;
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words.join(u' ');
}

} // namespace

PersonNameParts SplitPersonName(const QString& name) {
    const QString text = Normalised(name);
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        return {text.left(comma).trimmed(), text.mid(comma + 1).trimmed()};
    if (IsFamilyNameFirst(text)) {
        const qsizetype blank = text.indexOf(u' ');
        if (blank < 0)
            return {text, QString()};
        return {text.left(blank), text.mid(blank + 1)};
    }
    const qsizetype blank = text.lastIndexOf(u' ');
    if (blank < 0)
        return {text, QString()};
    return {text.mid(blank + 1), text.left(blank)};
}

QString JoinPersonName(const QString& family, const QString& given) {
    const QString f = Normalised(family);
    const QString g = Normalised(given);
    if (f.isEmpty() || g.isEmpty())
        return f.isEmpty() ? g : f;
    return IsFamilyNameFirst(QString(f + g)) ? f + u' ' + g : g + u' ' + f;
}

PersonNameParts PersonNameOf(const QString& name, const QString& family, const QString& given) {
    const QString f = Normalised(family);
    const QString g = Normalised(given);
    const QString n = Normalised(name);
    if (!f.isEmpty() || !g.isEmpty()) {
        const bool made =
            f.isEmpty() || g.isEmpty() ? n == f + g : n == g + u' ' + f || n == f + u' ' + g;
        if (made)
            return {f, g};
    }
    return SplitPersonName(n);
}

} // namespace kavro
