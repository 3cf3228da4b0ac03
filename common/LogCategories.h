#pragma once

#include <QLoggingCategory>

// One logging category per part of the programs. Failures are logged as
// warnings, so that they reach standard error as well as the window that
// shows them; QT_LOGGING_RULES switches a category on or off, for example
// QT_LOGGING_RULES="kavro.store.debug=true".
//
//   kavro.connection   connecting to an event, lost connections
//   kavro.store        the event store: refused commits, unsaved logs
//   kavro.reader       card readers and their ports
//   kavro.entrylist    loading the entry list file of the relay order desk
//   kavro.settings     the settings and language files
//   kavro.commandline  words of the command line that no part understands
Q_DECLARE_LOGGING_CATEGORY(lcKavroConnection)
Q_DECLARE_LOGGING_CATEGORY(lcKavroStore)
Q_DECLARE_LOGGING_CATEGORY(lcKavroReader)
Q_DECLARE_LOGGING_CATEGORY(lcKavroEntryList)
Q_DECLARE_LOGGING_CATEGORY(lcKavroSettings)
Q_DECLARE_LOGGING_CATEGORY(lcKavroCommandLine)
