/*
 * Builds the demo event in memory: teams and runners come from plain loops, and the two entry
 * lists from a pseudo-random generator with a fixed seed. Each entry list starts its own generator
 * and passes it by reference through every line, so a value depends on all the draws made before
 * it. The lines are joined from field lists in heading order, then encoded with a byte-order mark.
 * The club table serves both sides, as entrants' clubs and as team names.
 */
#include "events/DemoData.h"

#include <QStringEncoder>

namespace kavro::tool {

namespace {

// A small fixed-seed generator, so that every demo is the same.
class DemoRandom {
public:
    // Advances a 64-bit linear congruential state, whose unsigned multiplication wraps by
    // definition, and takes its top 31 bits, so the value fits an int before the remainder is
    // formed. The result lies in 0..bound-1; bound must be positive, as it is the divisor.
    int Next(int bound) {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state_ >> 33) % static_cast<quint64>(bound));
    }

private:
    // The starting state decides every name, year, phone number and shirt size; another value
    // gives entirely different entry lists.
    quint64 state_ = 20260516;
};

// For a club abroad the empty japanese name makes BuildDemoEvent fall back to the English one.
struct Club {
    QString japanese; // empty for a club abroad
    QString english;
    QString country;
};

// The order matters: EntryFields picks Japanese clubs from indexes 0..11 and clubs abroad from
// 12..15, so a new club means changing those numbers too. The length also sets the team names,
// since BuildDemoEvent starts a new letter after each full round of the table.
const QList<Club>& Clubs() {
    static const QList<Club> clubs = {
        {u"東京大学"_qs, u"Univ. of Tokyo"_qs, u"JPN"_qs},
        {u"京都大学"_qs, u"Kyoto Univ."_qs, u"JPN"_qs},
        {u"東北大学"_qs, u"Tohoku Univ."_qs, u"JPN"_qs},
        {u"筑波大学"_qs, u"Univ. of Tsukuba"_qs, u"JPN"_qs},
        {u"早稲田大学"_qs, u"Waseda Univ."_qs, u"JPN"_qs},
        {u"慶應義塾大学"_qs, u"Keio Univ."_qs, u"JPN"_qs},
        {u"名古屋大学"_qs, u"Nagoya Univ."_qs, u"JPN"_qs},
        {u"大阪大学"_qs, u"Osaka Univ."_qs, u"JPN"_qs},
        {u"北海道大学"_qs, u"Hokkaido Univ."_qs, u"JPN"_qs},
        {u"九州大学"_qs, u"Kyushu Univ."_qs, u"JPN"_qs},
        {u"千葉大学"_qs, u"Chiba Univ."_qs, u"JPN"_qs},
        {u"新潟大学"_qs, u"Niigata Univ."_qs, u"JPN"_qs},
        {QString(), u"OK Linné"_qs, u"SWE"_qs},
        {QString(), u"Halden SK"_qs, u"NOR"_qs},
        {QString(), u"Kalevan Rasti"_qs, u"FIN"_qs},
        {QString(), u"OLG Cordoba"_qs, u"SUI"_qs},
    };
    return clubs;
}

struct NamePair {
    QString kanji;
    QString roman;
};

const QList<NamePair> kFamilies = {
    {u"佐藤"_qs, u"SATO"_qs},     {u"鈴木"_qs, u"SUZUKI"_qs},    {u"高橋"_qs, u"TAKAHASHI"_qs},
    {u"田中"_qs, u"TANAKA"_qs},   {u"伊藤"_qs, u"ITO"_qs},       {u"渡辺"_qs, u"WATANABE"_qs},
    {u"山本"_qs, u"YAMAMOTO"_qs}, {u"中村"_qs, u"NAKAMURA"_qs},  {u"小林"_qs, u"KOBAYASHI"_qs},
    {u"加藤"_qs, u"KATO"_qs},     {u"吉田"_qs, u"YOSHIDA"_qs},   {u"山田"_qs, u"YAMADA"_qs},
    {u"佐々木"_qs, u"SASAKI"_qs}, {u"山口"_qs, u"YAMAGUCHI"_qs}, {u"松本"_qs, u"MATSUMOTO"_qs},
    {u"井上"_qs, u"INOUE"_qs},    {u"木村"_qs, u"KIMURA"_qs},    {u"林"_qs, u"HAYASHI"_qs},
    {u"斎藤"_qs, u"SAITO"_qs},    {u"清水"_qs, u"SHIMIZU"_qs},   {u"山崎"_qs, u"YAMAZAKI"_qs},
    {u"森"_qs, u"MORI"_qs},       {u"池田"_qs, u"IKEDA"_qs},     {u"橋本"_qs, u"HASHIMOTO"_qs},
    {u"阿部"_qs, u"ABE"_qs},      {u"石川"_qs, u"ISHIKAWA"_qs},  {u"前田"_qs, u"MAEDA"_qs},
    {u"藤田"_qs, u"FUJITA"_qs},   {u"小川"_qs, u"OGAWA"_qs},     {u"岡田"_qs, u"OKADA"_qs},
};
// EntryFields draws an index below 12 for this list and the female one alike, so both must keep at
// least twelve names.
const QList<NamePair> kMaleGiven = {
    {u"翔太"_qs, u"Shota"_qs},  {u"大輔"_qs, u"Daisuke"_qs}, {u"健太"_qs, u"Kenta"_qs},
    {u"拓也"_qs, u"Takuya"_qs}, {u"陸"_qs, u"Riku"_qs},      {u"悠真"_qs, u"Yuma"_qs},
    {u"蓮"_qs, u"Ren"_qs},      {u"湊"_qs, u"Minato"_qs},    {u"大翔"_qs, u"Hiroto"_qs},
    {u"直樹"_qs, u"Naoki"_qs},  {u"和也"_qs, u"Kazuya"_qs},  {u"亮"_qs, u"Ryo"_qs},
};
const QList<NamePair> kFemaleGiven = {
    {u"美咲"_qs, u"Misaki"_qs}, {u"陽菜"_qs, u"Hina"_qs},     {u"結衣"_qs, u"Yui"_qs},
    {u"葵"_qs, u"Aoi"_qs},      {u"さくら"_qs, u"Sakura"_qs}, {u"花子"_qs, u"Hanako"_qs},
    {u"愛"_qs, u"Ai"_qs},       {u"彩"_qs, u"Aya"_qs},        {u"由美"_qs, u"Yumi"_qs},
    {u"真由"_qs, u"Mayu"_qs},   {u"千尋"_qs, u"Chihiro"_qs},  {u"楓"_qs, u"Kaede"_qs},
};
// The fixed draw of 0..7 in EntryFields needs eight names here and in kForeignFemale; the family
// names are drawn by the list's own size.
const QStringList kForeignMale = {u"James"_qs, u"Oliver"_qs, u"Thomas"_qs, u"Daniel"_qs,
                                  u"Lukas"_qs, u"Erik"_qs,   u"Matteo"_qs, u"Samuel"_qs};
const QStringList kForeignFemale = {u"Emma"_qs, u"Sophie"_qs, u"Anna"_qs,  u"Laura"_qs,
                                    u"Ida"_qs,  u"Hannah"_qs, u"Chloe"_qs, u"Maja"_qs};
const QStringList kForeignFamilies = {u"Johansson"_qs, u"Andersen"_qs, u"Virtanen"_qs,
                                      u"Müller"_qs,    u"Smith"_qs,    u"Novak"_qs,
                                      u"Rossi"_qs,     u"Dubois"_qs};

// Fifteen headings, in the same order as the fields EntryFields returns. A column added here
// without its field there shifts the meaning of everything after it.
const QStringList kHeadings = {u"EntryNo"_qs, u"氏名"_qs,     u"Name2"_qs, u"所属"_qs,
                               u"Club2"_qs,   u"Country"_qs,  u"学年"_qs,  u"性別"_qs,
                               u"CardNo"_qs,  u"CardMemo"_qs, u"Phone"_qs, u"備考"_qs,
                               u"Class"_qs,   u"T-shirt"_qs,  u"Lunch"_qs};

// School years 1..6, most entrants in the first years.
int SchoolYear(DemoRandom& random) {
    // The limits are cumulative: years 1 to 6 get 30, 25, 20, 15, 6 and 4 percent. A roll of 54
    // gives year 2, a roll of 55 gives year 3.
    const int roll = random.Next(100);
    if (roll < 30)
        return 1;
    if (roll < 55)
        return 2;
    if (roll < 75)
        return 3;
    if (roll < 90)
        return 4;
    return roll < 96 ? 5 : 6;
}

// Produces one entry. Traits that should turn up at known places hang on the entry number, the
// rest on random draws. An added, removed or moved draw changes this entry and all entries after
// it.
QStringList EntryFields(int number, DemoRandom& random) {
    const bool female = random.Next(100) < 45;
    // Entries 5, 11, 17 and so on come from abroad.
    const bool abroad = number % 6 == 5;
    const QList<Club>& clubs = Clubs();
    const Club& club = abroad ? clubs[12 + random.Next(4)] : clubs[random.Next(12)];
    QString name1, name2, club1, club2;
    if (abroad) {
        // A foreign entrant has the Latin name in the first name column and leaves name2 empty,
        // while both club columns hold the English club name.
        name1 = (female ? kForeignFemale : kForeignMale)[random.Next(8)] + u' ' +
                kForeignFamilies[random.Next(kForeignFamilies.size())];
        club1 = club2 = club.english;
    } else {
        const NamePair& family = kFamilies[random.Next(kFamilies.size())];
        // The same draw serves both lists, so the sex chosen above changes the given name but not
        // the number of draws.
        const NamePair& given = (female ? kFemaleGiven : kMaleGiven)[random.Next(12)];
        // Some lists separate the names with an ideographic space.
        name1 = family.kanji + (number % 4 == 0 ? u"\u3000"_qs : u" "_qs) + given.kanji;
        name2 = given.roman + u' ' + family.roman;
        club1 = club.japanese;
        club2 = club.english;
    }
    QString sex = female ? u"F"_qs : u"M"_qs;
    // Every seventh Japanese entry writes the sex in Japanese, so a reader meets both notations.
    // Entry 7 does; entry 35 is from abroad (35 % 6 = 5) and keeps the letter.
    if (!abroad && number % 7 == 0)
        sex = female ? u"女"_qs : u"男"_qs;
    const bool rental = number % 9 == 0;
    // Rental cards and own cards use separate ranges: entry 1 gets 2007919, entry 9 gets 9000009.
    // For 500 entries they do not meet, as the highest own card is 5959500; from entry 884 on they
    // would overlap.
    const int card = rental ? 9000000 + number : 2000000 + number * 7919;
    // About 30 percent have a phone number. Both parts are padded to four digits, so a draw of 7
    // becomes 0007. Entries without one use a single draw here, the others three.
    const QString phone = random.Next(100) < 30 ? QStringLiteral("090-%1-%2")
                                                      .arg(random.Next(10000), 4, 10, QChar(u'0'))
                                                      .arg(random.Next(10000), 4, 10, QChar(u'0'))
                                                : QString();
    QString memo;
    if (number % 37 == 0)
        memo = u"遅着予定"_qs;
    else if (number % 53 == 0)
        memo = u"Vegetarian lunch"_qs;
    static const QStringList sizes = {u"S"_qs, u"M"_qs, u"L"_qs, u"XL"_qs};
    // A braced list is evaluated from left to right, which fixes the order of the last draws:
    // school year, shirt size, lunch. The fields are later joined without quoting, so no value may
    // contain a tab or a comma.
    return {QString::number(number),
            name1,
            name2,
            club1,
            club2,
            club.country,
            QString::number(SchoolYear(random)),
            sex,
            QString::number(card),
            rental ? u"レンタル"_qs : QString(),
            phone,
            memo,
            female ? u"Women"_qs : u"Men"_qs,
            sizes[random.Next(4)],
            random.Next(3) == 0 ? u"No"_qs : u"Yes"_qs};
}

// Lines are separated by CRLF and the last one is closed with it as well.
QByteArray Utf8WithMark(const QStringList& lines) {
    return QByteArray("\xEF\xBB\xBF") + lines.join(u"\r\n"_qs).toUtf8() + "\r\n";
}

QByteArray Utf16WithMark(const QStringList& lines) {
    // The encoder writes no byte-order mark unless asked to, so the mark is put in front by hand.
    // The final line end is added before encoding, because it too must become two-byte units.
    QStringEncoder encoder(QStringConverter::Utf16LE);
    return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(lines.join(u"\r\n"_qs) + u"\r\n"_qs));
}

QByteArray BuildEntryFile(int count) {
    // A fresh generator makes the content depend on count alone; a larger count only adds lines at
    // the end.
    DemoRandom random;
    QStringList lines{kHeadings.join(u'\t')};
    for (int number = 1; number <= count; ++number)
        lines.append(EntryFields(number, random).join(u'\t'));
    return Utf8WithMark(lines);
}

// Thirty good lines and five bad ones, with an empty line and a line of
// separators only, which are skipped without a message.
QByteArray BuildErrorEntryFile() {
    DemoRandom random;
    QStringList lines{kHeadings.join(u',')};
    // Takes the number that shapes the entry apart from the text shown in its number column, so a
    // line can be well formed except for its entry number. Numbers 31 to 33 give the bad lines
    // card numbers that no other line has.
    auto line = [&](int number, const QString& numberText) {
        QStringList fields = EntryFields(number, random);
        fields[0] = numberText;
        lines.append(fields.join(u','));
    };
    // The extra lines draw from the same generator, so entries 1 to 14 match those of the large
    // file and the random values diverge after that. The repeated entry 5 keeps its card number,
    // 2039595, but its name is drawn anew.
    for (int number = 1; number <= 30; ++number) {
        line(number, QString::number(number));
        if (number == 10)
            lines.append(QString());
        if (number == 14)
            line(5, u"5"_qs); // duplicate of entry 5
        if (number == 18)
            line(31, u"0"_qs); // no entry number
        if (number == 22)
            line(32, u"abc"_qs); // not a number
        if (number == 25)
            lines.append(QString(kHeadings.size() - 1, u','));
        if (number == 26)
            line(12, u"12"_qs); // duplicate of entry 12
        if (number == 28)
            line(33, QString()); // empty entry number
    }
    return Utf16WithMark(lines);
}

} // namespace

DemoEvent BuildDemoEvent() {
    DemoEvent demo;
    demo.name = u"Kavro デモ学生リレー 2026 (demo relay)"_qs;
    demo.code = u"DEMO2026"_qs;
    demo.flagFieldsA = {u"FRESHMEN_TEAM"_qs, u"WOMEN_TEAM"_qs};
    demo.flagFieldsB = {u"OVER_AGE_TEAM"_qs};
    const QList<Club>& clubs = Clubs();
    // Sixteen clubs fill 64 teams in four rounds: teams 1 to 16 carry the letter A, team 17 is the
    // first club again with B, and team 64 ends with D.
    for (int team = 1; team <= 64; ++team) {
        const Club& club = clubs[(team - 1) % clubs.size()];
        const QString clubName = club.japanese.isEmpty() ? club.english : club.japanese;
        client::TeamRow row{team,
                            clubName + u' ' +
                                QChar(static_cast<char16_t>(u'A' + (team - 1) / clubs.size())),
                            team % 3 == 0 ? 3 : 4,
                            {},
                            {},
                            {}};
        // The name must be one of flagFieldsA above. Teams 5, 10 and so on up to 60 get the flag,
        // the others an empty list.
        if (team % 5 == 0)
            row.flagsA.append({u"WOMEN_TEAM"_qs, true});
        demo.teams.append(row);
        for (int leg = 1; leg <= row.legs; ++leg) {
            // The team keeps its number of legs, so the place exists but stays empty. With these
            // three gaps the 64 teams have 232 runners.
            if (leg == 3 && (team == 7 || team == 23 || team == 45))
                continue; // a place without a runner
            client::RunnerRow runner;
            // Unique because a leg is a single digit: team 7, leg 2 is runner 72. The highest,
            // 644, stays below the sprint numbers.
            runner.number = team * 10 + leg;
            runner.teamNumber = team;
            runner.leg = leg;
            demo.runners.append(runner);
        }
    }
    // Sprint runners get a number only; their team and leg keep the defaults of RunnerRow.
    for (int number = 1001; number <= 1200; ++number) {
        client::RunnerRow runner;
        runner.number = number;
        demo.runners.append(runner);
    }
    demo.entryCount = 500;
    demo.entryFile = BuildEntryFile(demo.entryCount);
    demo.errorEntryFile = BuildErrorEntryFile();
    return demo;
}

} // namespace kavro::tool
