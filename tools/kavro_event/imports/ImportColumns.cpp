/*
 * Translates the headings of a runner file into the column names the import works with. A heading
 * is trimmed and lowercased, then looked up in a table of export headings; one the table lacks
 * passes through unchanged, so the tool's own names need no entries there.
 */
#include "imports/ImportColumns.h"

#include <QHash>

namespace kavro::tool {

namespace {

// The headings of the start list export (RES_CTL_COLUMN_* in resource-en.txt
// and resource-ja.txt), in lower case.
const QHash<QString, QString>& ExportHeadings() {
    // Keys must be in lower case, because RunnerImportColumn lowercases a heading before the
    // lookup and a key with a capital would never match. Some short headings become numbered
    // columns: "name" gives name1 and "club" gives club1.
    static const QHash<QString, QString> headings = {
        {QStringLiteral("team no."), QStringLiteral("team")},
        {QStringLiteral("team name"), QStringLiteral("team_name")},
        {QStringLiteral("leg"), QStringLiteral("leg")},
        {QStringLiteral("runner no."), QStringLiteral("number")},
        {QStringLiteral("name"), QStringLiteral("name1")},
        {QStringLiteral("club"), QStringLiteral("club1")},
        {QStringLiteral("country"), QStringLiteral("country1")},
        {QStringLiteral("card"), QStringLiteral("card")},
        {QStringLiteral("team flags"), QStringLiteral("team_flags")},
        {QStringLiteral("family name"), QStringLiteral("family_name")},
        {QStringLiteral("given name"), QStringLiteral("given_name")},
        {QStringLiteral("sex"), QStringLiteral("sex")},
        {QStringLiteral("age"), QStringLiteral("age")},
        {QStringLiteral("start"), QStringLiteral("start")},
        {QStringLiteral("チーム番号"), QStringLiteral("team")},
        {QStringLiteral("チーム名"), QStringLiteral("team_name")},
        {QStringLiteral("走順"), QStringLiteral("leg")},
        {QStringLiteral("選手番号"), QStringLiteral("number")},
        {QStringLiteral("氏名"), QStringLiteral("name1")},
        {QStringLiteral("所属"), QStringLiteral("club1")},
        {QStringLiteral("国"), QStringLiteral("country1")},
        {QStringLiteral("カード"), QStringLiteral("card")},
        {QStringLiteral("チーム区分"), QStringLiteral("team_flags")},
        {QStringLiteral("姓"), QStringLiteral("family_name")},
        {QStringLiteral("名"), QStringLiteral("given_name")},
        {QStringLiteral("性別"), QStringLiteral("sex")},
        {QStringLiteral("年齢"), QStringLiteral("age")},
        {QStringLiteral("スタート時刻"), QStringLiteral("start")},
    };
    return headings;
}

} // namespace

const QStringList& RunnerImportColumns() {
    // Built once on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const QStringList columns = {
        QStringLiteral("number"),      QStringLiteral("name1"),      QStringLiteral("name2"),
        QStringLiteral("club1"),       QStringLiteral("club2"),      QStringLiteral("country1"),
        QStringLiteral("country2"),    QStringLiteral("age"),        QStringLiteral("sex"),
        QStringLiteral("card"),        QStringLiteral("card_memo"),  QStringLiteral("phone"),
        QStringLiteral("memo"),        QStringLiteral("team"),       QStringLiteral("leg"),
        QStringLiteral("team_name"),   QStringLiteral("team_flags"), QStringLiteral("start"),
        QStringLiteral("family_name"), QStringLiteral("given_name")};
    return columns;
}

QString RunnerImportColumn(const QString& heading) {
    const QString name = heading.trimmed().toLower();
    // The second argument is what comes back when there is no entry. " Runner No. " becomes
    // "runner no." and gives "number"; "Card_Memo" has no entry and gives "card_memo"; an unknown
    // "Shoe Size" gives "shoe size".
    return ExportHeadings().value(name, name);
}

} // namespace kavro::tool
