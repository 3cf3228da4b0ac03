#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace kavro {

// The columns a text takes in a fixed-width font (a terminal, a receipt):
// East Asian wide and full-width characters take two, every other one.
int DisplayWidth(QStringView text);

// The text with blanks after it, or before it when `right`, up to `width`
// display columns; a wider text as it is.
QString PadToDisplayWidth(const QString& text, int width, bool right);

// The lines of a table in plain text, one per line of cells (the first
// usually the headings): every column as wide as its widest cell, the
// columns two blanks apart, aligned right where `rightAligned` says so (left
// where it says nothing); a missing cell is empty, and no line ends in a
// blank.
QStringList PlainTextTableLines(const QList<QStringList>& lines, const QList<bool>& rightAligned);

} // namespace kavro
