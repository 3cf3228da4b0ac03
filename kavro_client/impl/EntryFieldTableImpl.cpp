/*
 * Recognises the columns of an entry list by their headings, in English or Japanese. The
 * constructor turns the vocabulary into a hash from normalised heading to field kind, and
 * FieldKind normalises the heading it is asked for in the same way, so a lookup is one exact
 * match.
 */
#include "impl/EntryFieldTableImpl.h"

#include <QStringList>

namespace kavro::client {

namespace {

struct Vocabulary {
    int kind;
    QStringList headings;
};

// A heading must stand under one kind only, compared in normalised form: a later insert into the
// hash replaces an earlier one without notice.
QList<Vocabulary> Headings() {
    using T = EntryFieldTable;
    return {
        {T::kEntryNumber,
         {u"Entry"_qs, u"EntryNo"_qs, u"EntryNumber"_qs, u"EntryID"_qs, u"No"_qs, u"Number"_qs,
          u"Bib"_qs, u"BibNumber"_qs, u"エントリー"_qs, u"エントリー番号"_qs, u"エントリーNo"_qs,
          u"申込番号"_qs, u"受付番号"_qs, u"番号"_qs, u"ナンバー"_qs, u"ゼッケン"_qs,
          u"ゼッケン番号"_qs}},
        {T::kName1,
         {u"Name"_qs, u"Name1"_qs, u"RunnerName"_qs, u"RunnerName1"_qs, u"FullName"_qs, u"氏名"_qs,
          u"氏名1"_qs, u"名前"_qs, u"名前1"_qs, u"選手名"_qs}},
        {T::kClub1,
         {u"Club"_qs, u"Club1"_qs, u"ClubName"_qs, u"ClubName1"_qs, u"Affiliation"_qs, u"所属"_qs,
          u"所属1"_qs, u"クラブ"_qs, u"クラブ名"_qs, u"所属クラブ"_qs}},
        {T::kCountry1,
         {u"Country"_qs, u"Country1"_qs, u"Nation"_qs, u"Nationality"_qs, u"国"_qs, u"国1"_qs,
          u"国名"_qs, u"国籍"_qs}},
        {T::kName2,
         {u"Name2"_qs, u"RunnerName2"_qs, u"EnglishName"_qs, u"Romaji"_qs, u"Kana"_qs,
          u"Furigana"_qs, u"氏名2"_qs, u"名前2"_qs, u"氏名英語"_qs, u"英語名"_qs, u"ローマ字"_qs,
          u"フリガナ"_qs, u"ふりがな"_qs, u"カナ"_qs}},
        {T::kClub2,
         {u"Club2"_qs, u"ClubName2"_qs, u"Affiliation2"_qs, u"所属2"_qs, u"クラブ2"_qs,
          u"クラブ名2"_qs, u"所属英語"_qs}},
        {T::kCountry2, {u"Country2"_qs, u"Nation2"_qs, u"国2"_qs, u"国名2"_qs}},
        {T::kAge, {u"Age"_qs, u"Grade"_qs, u"SchoolYear"_qs, u"学年"_qs, u"年齢"_qs, u"年次"_qs}},
        {T::kSex, {u"Sex"_qs, u"Gender"_qs, u"性別"_qs}},
        {T::kCardNumber,
         {u"Card"_qs, u"CardNo"_qs, u"CardNumber"_qs, u"SI"_qs, u"SINo"_qs, u"SICard"_qs,
          u"SICardNo"_qs, u"Emit"_qs, u"EmitNo"_qs, u"Chip"_qs, u"ChipNo"_qs, u"カード"_qs,
          u"カード番号"_qs, u"カードNo"_qs, u"Eカード"_qs, u"SIカード"_qs, u"チップ番号"_qs}},
        {T::kCardMemo,
         {u"CardMemo"_qs, u"CardNote"_qs, u"CardRemark"_qs, u"Rental"_qs, u"カードメモ"_qs,
          u"カード備考"_qs, u"レンタル"_qs}},
        {T::kPhone,
         {u"Phone"_qs, u"PhoneNo"_qs, u"PhoneNumber"_qs, u"Tel"_qs, u"TelNo"_qs, u"Telephone"_qs,
          u"Mobile"_qs, u"電話"_qs, u"電話番号"_qs, u"携帯"_qs, u"携帯電話"_qs, u"連絡先"_qs}},
        {T::kMemo,
         {u"Memo"_qs, u"Note"_qs, u"Notes"_qs, u"Remark"_qs, u"Remarks"_qs, u"Comment"_qs,
          u"Comments"_qs, u"メモ"_qs, u"備考"_qs}},
    };
}

} // namespace

EntryFieldTableImpl::EntryFieldTableImpl() {
    for (const Vocabulary& entry : Headings()) {
        // Spellings that normalise alike share one key, so variants in case or blanks need no
        // entry of their own.
        for (const QString& heading : entry.headings)
            kinds_.insert(Normalised(heading), entry.kind);
    }
}

QString EntryFieldTableImpl::Normalised(const QString& heading) {
    // Normalisation goes first so that full-width signs become the ASCII ones removed below:
    // "ＣＡＲＤ＿ＮＯ" becomes "CARD_NO", then "card_no", then "cardno". Half-width katakana become
    // full-width too. The long vowel mark "ー" is not a hyphen and stays, as words like "カード" need
    // it.
    QString text = heading.normalized(QString::NormalizationForm_KC).toCaseFolded();
    text.removeIf([](QChar ch) {
        return ch.isSpace() || ch == u'_' || ch == u'-' || ch == u'.' || ch == u'・';
    });
    return text;
}

int EntryFieldTableImpl::FieldKind(const QString& heading) const {
    // The whole heading must match: "Name (Kanji)" becomes "name(kanji)", which is not in the
    // table, and gives kUnknown, as an empty heading does.
    return kinds_.value(Normalised(heading), kUnknown);
}

} // namespace kavro::client
