#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kavro {

class ExtraDataSystem;

// Lists the errors the loader found in the entry list file and says what the
// official has to do. Unless the client library is in file-error mode,
// closing it ends the connection (CloseOnError) and offers to close the main
// window. Deletes itself when closed.
class frmDataError : public QWidget {
    Q_OBJECT
public:
    // Errors shown at most; a further error is shown as one "..." line.
    static constexpr int kMaxShownErrors = 20;

    explicit frmDataError(QWidget* parent = nullptr);

    // The error lines, in the order the loader found them, each followed by
    // CR LF; after kMaxShownErrors lines one "..." line (a negative maximum
    // shows every error).
    static QString ErrorListText(const QStringList& errors, int maxShown = kMaxShownErrors);

    void SetErrorList(const QStringList& errors);
    // The client's extra data system, or nullptr.
    void SetExtraDataSystem(ExtraDataSystem* extraDataSystem);
    // The text put into the text box by SetErrorList.
    const QString& ErrorText() const { return mErrorText; }

    QFrame* shpTitle = nullptr;
    QLabel* lblNeedRestart = nullptr;
    QFrame* Shape1 = nullptr;
    QPlainTextEdit* txtDataError = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Form_Load();
    void cmdClose_Click();
    void Form_Unload();
    void CentreOnOwner();

    ExtraDataSystem* mExtraDataSystem = nullptr;
    QString mErrorText;
    bool mUnloaded = false;
};

} // namespace kavro
