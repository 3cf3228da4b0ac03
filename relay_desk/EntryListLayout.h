#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace kavro {

class EntryFieldTable;

// How the lines of one entry list file are read: the kind of each column,
// classified once from the heading line, and the rules that take a line
// apart. A line holding a tab is split at its tabs only; a line without one
// at its commas. Every field is trimmed of blanks at both ends. Columns lie
// at 0 to LastColumn(); a line that does not reach a column reads it as
// empty, and fields beyond the last column are not read.
//
// The entries of a load keep the line they came from and this layout, and
// take their text fields from the line when asked, so a loaded entry list
// costs little more than its lines.
class EntryListLayout {
public:
    // Columns from this position on are not read.
    static constexpr int kMaxColumns = 100;

    struct Column {
        int kind = 0;       // kind number of the field table; 0 = column not read
        QString optionName; // the heading of an option column
    };

    // What reading a heading line gave: the layout, or none when two option
    // columns have the same heading (letter case ignored).
    struct Reading {
        std::shared_ptr<const EntryListLayout> layout;
        bool duplicateOption = false;
    };

    // Classifies the columns of a heading line with the client library's
    // field table (nullptr: every heading is unknown). An unknown heading
    // that reads "ENTRY..." or "エントリー..." once full-width characters are
    // made narrow and upper case and blanks are removed is the entry number;
    // other unknown headings are option columns, except an empty one, which
    // is not read.
    static Reading Read(const QString& headingLine, const EntryFieldTable* fieldTable);

    int LastColumn() const { return static_cast<int>(columns_.size()) - 1; }
    const std::vector<Column>& Columns() const { return columns_; }
    // The column that gives a field of this kind: the last one of the kind
    // (later columns win); -1 when there is none.
    int ColumnOf(int kind) const;
    // The option columns in heading order, and their headings.
    const std::vector<int>& OptionColumns() const { return optionColumns_; }
    const QStringList& OptionNames() const { return optionNames_; }
    // The option column of a heading (letter case ignored), or -1.
    int OptionColumn(const QString& heading) const;

    // The separator of a line: a tab when it holds one, otherwise a comma.
    static QChar SeparatorOf(QStringView line);
    // A line that gives no entry: empty, or separators only.
    static bool IsBlankLine(QStringView line);
    // The trimmed field of a column, as a view into the line; empty beyond
    // the last column or the end of the line.
    QStringView Field(QStringView line, int column) const;
    // The field of the column that gives a kind.
    QStringView FieldOfKind(QStringView line, int kind) const {
        return Field(line, ColumnOf(kind));
    }
    // The entry number of a data line (0 when it has none).
    std::int32_t EntryNumberOf(QStringView line) const;

    // Fields read as numbers and as a sex code.
    static std::int32_t NumberOf(QStringView field);
    static std::int32_t SexCode(QStringView field);
    // Whether an unknown heading names the entry number.
    static bool IsEntryNumberHeading(const QString& heading);

private:
    std::vector<Column> columns_;
    std::vector<int> kindColumns_; // kind -> column, -1 when none
    std::vector<int> optionColumns_;
    QStringList optionNames_;
};

} // namespace kavro
