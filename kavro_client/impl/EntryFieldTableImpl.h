#pragma once

#include "EntryFieldTable.h"

#include <QHash>
#include <QString>

namespace kavro::client {

// The heading vocabulary of entry list files. A heading is compared after
// compatibility normalisation (full-width letters and digits become ASCII),
// case folding and removal of blanks, "_", "-", "." and "・", so "Card No",
// "CARD_NO", "cardno" and "ＣａｒｄＮｏ" are the same heading.
//
//  2 entry number  Entry, EntryNo, EntryNumber, Entry ID, No, Number, Bib,
//                  BibNumber, エントリー, エントリー番号, エントリーNo,
//                  申込番号, 受付番号, 番号, ナンバー, ゼッケン, ゼッケン番号
//  5 name 1        Name, Name1, RunnerName, RunnerName1, FullName,
//                  氏名, 氏名1, 名前, 名前1, 選手名
//  6 club 1        Club, Club1, ClubName, ClubName1, Affiliation,
//                  所属, 所属1, クラブ, クラブ名, 所属クラブ
//  7 country 1     Country, Country1, Nation, Nationality, 国, 国1, 国名, 国籍
//  8 name 2        Name2, RunnerName2, EnglishName, Romaji, Kana, Furigana,
//                  氏名2, 名前2, 氏名英語, 英語名, ローマ字, フリガナ, ふりがな, カナ
//  9 club 2        Club2, ClubName2, Affiliation2, 所属2, クラブ2, クラブ名2, 所属英語
// 10 country 2     Country2, Nation2, 国2, 国名2
// 11 age           Age, Grade, SchoolYear, 学年, 年齢, 年次
// 12 sex           Sex, Gender, 性別
// 14 card number   Card, CardNo, CardNumber, SI, SINo, SICard, SICardNo, Emit, EmitNo,
//                  Chip, ChipNo, カード, カード番号, カードNo, Eカード, SIカード, チップ番号
// 15 card memo     CardMemo, CardNote, CardRemark, Rental, カードメモ, カード備考, レンタル
// 16 phone         Phone, PhoneNo, PhoneNumber, Tel, TelNo, Telephone, Mobile,
//                  電話, 電話番号, 携帯, 携帯電話, 連絡先
// 17 memo          Memo, Note, Notes, Remark, Remarks, Comment, Comments, メモ, 備考
//
// Every other heading (Team, Class, T-shirt, ...) gives 1.
class EntryFieldTableImpl final : public EntryFieldTable {
public:
    EntryFieldTableImpl();
    int FieldKind(const QString& heading) const override;

    // The form in which headings are compared.
    static QString Normalised(const QString& heading);

private:
    QHash<QString, int> kinds_;
};

} // namespace kavro::client
