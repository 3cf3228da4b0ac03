#pragma once

#include "ForwardDeclarations.h"

#include <QFont>
#include <QString>
#include <QWidget>

// The controls of the control library. Each control given a ClientSystem
// follows it by itself; the programs never update it.
//
// The run-time type name (metaObject()->className()) of each control is its
// contract name, e.g. "kavro::ctlFloatButton": implementations derive from
// these classes without adding Q_OBJECT of their own.
namespace kavro {

class ctlNetworkLabel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void SetClientSystem(kavro::ClientSystem* clientSystem) = 0;
};

class ctlMessageLabel : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void SetClientSystem(kavro::ClientSystem* clientSystem) = 0;
};

class ctlOperationView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void SetClientSystem(kavro::ClientSystem* clientSystem) = 0;
    virtual void SetEventCode(const QString& eventCode) = 0;
};

// Opens the control library's dialogs; not visible itself.
class ctlDialog : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void SetClientSystem(kavro::ClientSystem* clientSystem) = 0;
    virtual void EditTeamNames() = 0;
    virtual void ShowExport() = 0;
    virtual void ShowPrint(const QString& option, const QString& listName) = 0;
    // Lets the official choose another event (a file, or a server URL, with
    // the identity's recent events) and connects the client system to it with
    // ClientSystem::kConnectRemember, so it becomes the identity's default.
    virtual void ChooseEvent() = 0;
};

// A flat painted button. Colours are 0x00BBGGRR values.
class ctlFloatButton : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QFont Font1 READ Font1 WRITE SetFont1)
    Q_PROPERTY(QFont FontOnMouse1 READ FontOnMouse1 WRITE SetFontOnMouse1)
public:
    using QWidget::QWidget;
    virtual QFont Font1() const = 0;
    virtual void SetFont1(const QFont& font) = 0;
    virtual QFont FontOnMouse1() const = 0;
    virtual void SetFontOnMouse1(const QFont& font) = 0;
    virtual void SetCaption(const QString& caption) = 0;
    virtual QString Caption() const = 0;
    virtual quint32 FillColor() const = 0;
    virtual void SetFillColor(quint32 bgr) = 0;
    virtual quint32 FillColorOnMouse() const = 0;
    virtual void SetFillColorOnMouse(quint32 bgr) = 0;
    virtual quint32 BorderColor() const = 0;
    virtual void SetBorderColor(quint32 bgr) = 0;
    virtual quint32 BorderColorOnMouse() const = 0;
    virtual void SetBorderColorOnMouse(quint32 bgr) = 0;
    virtual quint32 ForeColor1() const = 0;
    virtual void SetForeColor1(quint32 bgr) = 0;
    virtual quint32 ForeColorOnMouse1() const = 0;
    virtual void SetForeColorOnMouse1(quint32 bgr) = 0;
    virtual void Redraw() = 0;

signals:
    void Click();
};

// The one physical card reader with its own small port UI.
class ctlSimpleCardReader : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPortOpen = 2;

    using QWidget::QWidget;
    virtual void SetReaderFlag(bool flag) = 0;
    virtual void SetClientSystem(kavro::ClientSystem* clientSystem) = 0;
    // 0, 1 or 2.
    virtual int ReaderType() const = 0;
    virtual int PortNumber() const = 0;
    // 2 while the port is open.
    virtual int PortState() const = 0;
    virtual void ClosePort() = 0;

signals:
    void PortOpened();
    void PortClosed();
    void ReadingCard(int cardNumber);
    void CardRead(const kavro::PhysicalCardDataPtr& readout);
    // The card of the last ReadingCard gives no readout (taken out too soon,
    // unreadable); the reader shows why, and the card can be read again.
    void ReadingFailed(int cardNumber);
};

// A Foot-O read-out panel.
class ctlCardReader : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void SetSystem(kavro::ClientSystem* clientSystem, int readerKind) = 0;
    virtual void SetActive(bool active) = 0;
    virtual void Prepare() = 0;
};

// Assigns an unknown card to a runner.
class ctlCardUserInput : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    virtual void SetClientSystem(kavro::ClientSystem* clientSystem) = 0;
    virtual void SetScoreSystem(kavro::ScoreSystem* scoreSystem) = 0;
    virtual void Prepare() = 0;
    virtual void SetOption(bool option) = 0;
    virtual void ShowCard(int cardNumber, const kavro::CardRecordPtr& record) = 0;

signals:
    // The first argument is reserved and always 0.
    void RunnerChosen(int reserved, const kavro::CardItemPtr& card, const kavro::RunnerPtr& runner);
    void Cancelled();
};

} // namespace kavro
