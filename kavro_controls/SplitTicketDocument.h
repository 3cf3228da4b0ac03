#pragma once

#include "SplitTicket.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

class QPagedPaintDevice;

namespace kavro::controls {

// The paper of a split ticket: a receipt roll 80 mm or 58 mm wide (the page
// as long as the ticket), or a sheet.
enum class TicketPaper { Roll80, Roll58, A4, Letter };

// "80mm", "58mm", "A4", "Letter" (any letter case, "80" and "58" too); none
// for anything else.
std::optional<TicketPaper> TicketPaperNamed(const QString& name);
QString TicketPaperName(TicketPaper paper);

// What a split ticket says, in the program's language: the event, the
// runner's lines (label and value), a table of the controls, and for
// Score-O the points under it.
//
// Foot-O: name, club, card, course, start, finish, time, status, place;
// the table has the control's number on the course (F for the finish), its
// code, the split time since the start, the leg time and the leg's place.
// Score-O: name, club, card, start, finish, time, status; the table has the
// number, code, split time and points of each control that counts; then raw
// points, penalty, result and place.
struct SplitTicketContent {
    QString title;
    QList<QPair<QString, QString>> head;
    QStringList columns;
    QList<QStringList> rows;
    QList<QPair<QString, QString>> foot;
};

SplitTicketContent SplitTicketContentOf(const kavro::SplitTicket& ticket);

// The ticket as plain text: labels and values in two columns, the table
// with its columns right-aligned; lines end with "\n". Wide (East Asian)
// characters count as two columns.
QString SplitTicketText(const kavro::SplitTicket& ticket);

// Paints a ticket's content on a printer or PDF writer, with the page size
// of the paper (a roll's page as long as the ticket; a sheet breaks into
// pages), in the configured font. The device must not be painted on yet.
// False and why when painting failed. Reads no text resource, so it may run
// on any thread.
bool PaintSplitTicket(QPagedPaintDevice& device, const SplitTicketContent& content,
                      TicketPaper paper, QString* error);

// Writes the ticket as a PDF file, whole or not at all.
bool WriteSplitTicketPdf(const kavro::SplitTicket& ticket, TicketPaper paper, const QString& path,
                         QString* error);

} // namespace kavro::controls
