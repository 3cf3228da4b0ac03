/*
 * Names the text resources of the controls by key, so that no control holds display words itself.
 * A control hands a constant to ResourceText when it needs the text, as NetworkLabel,
 * OperationView and DialogLauncher do, and the words can change without touching the code that
 * shows them. The constants are inline, so every source file that includes this header shares one
 * object per key instead of getting its own copy.
 */
#pragma once

#include <QString>

// The text resource keys of the control library's windows and files.
namespace kavro::controls::texts {

// Connection states of the network label.
inline const QString kStateDisconnected = QStringLiteral("RES_CTL_STATE_DISCONNECTED");
// Used while the client reports a connection attempt under way, also when the label is given a
// client that is already connecting.
inline const QString kStateConnecting = QStringLiteral("RES_CTL_STATE_CONNECTING");
inline const QString kStateConnected = QStringLiteral("RES_CTL_STATE_CONNECTED");
// NetworkLabel keeps this text after the client has fallen back to its unconnected state, so that
// a failed attempt doesn't look like a connection that was never tried.
inline const QString kStateFailed = QStringLiteral("RES_CTL_STATE_FAILED");
// Goes with a client whose state is still connected but whose IsOnline() is false, so it doesn't
// mean disconnected.
inline const QString kStateOffline = QStringLiteral("RES_CTL_STATE_OFFLINE");
// Takes precedence over the failed text while the client reports IsRetrying(). The widest of these
// six texts sets the width NetworkLabel asks for, so a long wording here widens the label in every
// state.
inline const QString kStateRetrying = QStringLiteral("RES_CTL_STATE_RETRYING");

// Operation view.
inline const QString kOperationTime = QStringLiteral("RES_CTL_OPERATION_TIME");
// OperationView reads both column headings once, in its constructor; a view that already exists
// keeps the headings it started with.
inline const QString kOperationText = QStringLiteral("RES_CTL_OPERATION_TEXT");
// The view appends a space and the event code to this text, or shows it alone when no code is
// known, so the wording has to make sense both ways.
inline const QString kOperationEvent = QStringLiteral("RES_CTL_OPERATION_EVENT");

// Start list columns (print, CSV and the team-name dialog).
inline const QString kColumnTeamNumber = QStringLiteral("RES_CTL_COLUMN_TEAM_NUMBER");
inline const QString kColumnTeamName = QStringLiteral("RES_CTL_COLUMN_TEAM_NAME");
inline const QString kColumnLeg = QStringLiteral("RES_CTL_COLUMN_LEG");
inline const QString kColumnRunnerNumber = QStringLiteral("RES_CTL_COLUMN_RUNNER_NUMBER");
inline const QString kColumnName = QStringLiteral("RES_CTL_COLUMN_NAME");
inline const QString kColumnClub = QStringLiteral("RES_CTL_COLUMN_CLUB");
inline const QString kColumnCountry = QStringLiteral("RES_CTL_COLUMN_COUNTRY");
inline const QString kColumnCard = QStringLiteral("RES_CTL_COLUMN_CARD");
inline const QString kColumnTeamFlags = QStringLiteral("RES_CTL_COLUMN_TEAM_FLAGS");
inline const QString kColumnFamilyName = QStringLiteral("RES_CTL_COLUMN_FAMILY_NAME");
inline const QString kColumnGivenName = QStringLiteral("RES_CTL_COLUMN_GIVEN_NAME");
inline const QString kColumnSex = QStringLiteral("RES_CTL_COLUMN_SEX");
inline const QString kColumnAge = QStringLiteral("RES_CTL_COLUMN_AGE");
inline const QString kColumnStart = QStringLiteral("RES_CTL_COLUMN_START");

// Team-name dialog.
inline const QString kTeamNamesTitle = QStringLiteral("RES_CTL_TEAM_NAMES_TITLE");
inline const QString kTeamNamesSave = QStringLiteral("RES_CTL_TEAM_NAMES_SAVE");
inline const QString kTeamNamesCancel = QStringLiteral("RES_CTL_TEAM_NAMES_CANCEL");
inline const QString kTeamNamesFailed = QStringLiteral("RES_CTL_TEAM_NAMES_FAILED");

// Print preview.
inline const QString kPrintTitle = QStringLiteral("RES_CTL_PRINT_TITLE");
inline const QString kPrintRelayTeams = QStringLiteral("RES_CTL_PRINT_RELAY_TEAMS");
inline const QString kPrintSprintRunners = QStringLiteral("RES_CTL_PRINT_SPRINT_RUNNERS");
inline const QString kPrintEmptyLeg = QStringLiteral("RES_CTL_PRINT_EMPTY_LEG");
inline const QString kPrintSavePdf = QStringLiteral("RES_CTL_PRINT_SAVE_PDF");
inline const QString kPrintPdfFilter = QStringLiteral("RES_CTL_PRINT_PDF_FILTER");
inline const QString kPrintPdfFailed = QStringLiteral("RES_CTL_PRINT_PDF_FAILED");
// DialogLauncher::ShowPrint shows this, under the print title, when the client has no prepared
// list of the requested name.
inline const QString kPrintNoList = QStringLiteral("RES_CTL_PRINT_NO_LIST");

// Export.
inline const QString kExportTitle = QStringLiteral("RES_CTL_EXPORT_TITLE");
// Passed to the save dialog as its file filter, so the text must keep the filter syntax. The
// filter the user picks comes back and, with the path, goes into the choice of export format.
inline const QString kExportFilter = QStringLiteral("RES_CTL_EXPORT_FILTER");
// A %1 in this text is replaced by the path of the written file; without a %1 the text is shown
// unchanged.
inline const QString kExportDone = QStringLiteral("RES_CTL_EXPORT_DONE");
// Takes the path as %1 in the same way. The writer's own error, if it gives one, follows on a new
// line, so the text needs no place for it.
inline const QString kExportFailed = QStringLiteral("RES_CTL_EXPORT_FAILED");

// Result lists of the card events (grid, print and PDF).
inline const QString kResultsTitle = QStringLiteral("RES_CTL_RESULTS_TITLE");
inline const QString kResultsPreparing = QStringLiteral("RES_CTL_RESULTS_PREPARING");
inline const QString kResultsPrepared = QStringLiteral("RES_CTL_RESULTS_PREPARED");
inline const QString kResultsFailed = QStringLiteral("RES_CTL_RESULTS_FAILED");
inline const QString kResultsEmpty = QStringLiteral("RES_CTL_RESULTS_EMPTY");
inline const QString kResultsRefresh = QStringLiteral("RES_CTL_RESULTS_REFRESH");
inline const QString kResultsPrint = QStringLiteral("RES_CTL_RESULTS_PRINT");
inline const QString kResultsCourse = QStringLiteral("RES_CTL_RESULTS_COURSE");
inline const QString kResultsCard = QStringLiteral("RES_CTL_RESULTS_CARD");
inline const QString kColumnCourse = QStringLiteral("RES_CTL_COLUMN_COURSE");
inline const QString kColumnPlace = QStringLiteral("RES_CTL_COLUMN_PLACE");
inline const QString kColumnTime = QStringLiteral("RES_CTL_COLUMN_TIME");
inline const QString kColumnRawPoints = QStringLiteral("RES_CTL_COLUMN_RAW_POINTS");
inline const QString kColumnAdjustment = QStringLiteral("RES_CTL_COLUMN_ADJUSTMENT");
inline const QString kColumnResultPoints = QStringLiteral("RES_CTL_COLUMN_RESULT_POINTS");
inline const QString kStatusMissingPunch = QStringLiteral("RES_CTL_RESULT_STATUS_MISSING_PUNCH");
inline const QString kStatusDidNotFinish = QStringLiteral("RES_CTL_RESULT_STATUS_DID_NOT_FINISH");
inline const QString kStatusOverTime = QStringLiteral("RES_CTL_RESULT_STATUS_OVER_TIME");
inline const QString kStatusNotEvaluable = QStringLiteral("RES_CTL_RESULT_STATUS_NOT_EVALUABLE");
inline const QString kStatusDidNotStart = QStringLiteral("RES_CTL_RESULT_STATUS_DID_NOT_START");
inline const QString kStatusNotCompeting = QStringLiteral("RES_CTL_RESULT_STATUS_NOT_COMPETING");
inline const QString kStatusActive = QStringLiteral("RES_CTL_RESULT_STATUS_ACTIVE");
inline const QString kStatusInactive = QStringLiteral("RES_CTL_RESULT_STATUS_INACTIVE");

// Dialogs without a connection.
inline const QString kNotConnected = QStringLiteral("RES_CTL_NOT_CONNECTED");

} // namespace kavro::controls::texts
