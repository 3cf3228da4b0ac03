/*
 * Defines each logging category once for the programs; the string is the name that logging rules
 * match.
 */
#include "LogCategories.h"

Q_LOGGING_CATEGORY(lcKavroConnection, "kavro.connection")
Q_LOGGING_CATEGORY(lcKavroStore, "kavro.store")
Q_LOGGING_CATEGORY(lcKavroReader, "kavro.reader")
Q_LOGGING_CATEGORY(lcKavroEntryList, "kavro.entrylist")
Q_LOGGING_CATEGORY(lcKavroSettings, "kavro.settings")
Q_LOGGING_CATEGORY(lcKavroCommandLine, "kavro.commandline")
