// kavro-controls-demo: a test window with the control library's controls
// bound to one client system.
//
//   kavro-controls-demo [EVENT]
//
// EVENT is an event file (for example one made by "kavro-event demo PATH");
// without it the client connects to its configured event. The window shows
// the connection state, the client's messages and the operation log live;
// two floating buttons switch between the log page and a page of actions
// (add a log line, team names, print preview, export).

#include "ClientLibrary.h"
#include "ClientSystem.h"
#include "CommonSettings.h"
#include "ControlLibrary.h"
#include "Controls.h"
#include "FontHelpers.h"
#include "OperationLog.h"
#include "TextResources.h"
#include "WindowHelpers.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>

namespace {

using namespace kavro;

// The three bytes of each value are equal, which makes these pure greys and white.
constexpr quint32 kActiveFill = 0x606060;
constexpr quint32 kInactiveFill = 0xC0C0C0;
constexpr quint32 kInactiveFillOnMouse = 0xA0A0A0;
constexpr quint32 kWhite = 0xFFFFFF;

// An active button keeps the same fill under the mouse, while an inactive one changes to the
// darker grey. Redraw comes last, after all the colours are set.
void SetLook(ctlFloatButton* button, bool active) {
    button->SetFillColor(active ? kActiveFill : kInactiveFill);
    button->SetFillColorOnMouse(active ? kActiveFill : kInactiveFillOnMouse);
    button->SetBorderColor(0);
    button->SetBorderColorOnMouse(0);
    button->SetForeColor1(active ? kWhite : 0);
    button->SetForeColorOnMouse1(active ? kWhite : 0);
    button->Redraw();
}

// Construction and start are two steps: the constructor builds the widgets and the signal
// connections, and Init then starts the client system and binds the controls to it. The window
// owns the client system and gives the controls plain pointers to it.
class DemoWindow : public QWidget {
public:
    explicit DemoWindow(const QString& event) : event_(event) {
        setWindowTitle(QStringLiteral("Kavro 2 - controls"));
        ControlLibrary& controls = Controls();
        clientSystem_ = Client().NewClientSystem(this);

        auto* connectButton = new QPushButton(QStringLiteral("Connect"));
        auto* disconnectButton = new QPushButton(QStringLiteral("Disconnect"));
        network_ = controls.NewNetworkLabel(this);
        // Sizes are given in twips, 1440 to the inch, so 1500 by 330 is about 1.04 by 0.23 inch.
        network_->setFixedSize(TwipsToPixels(1500), TwipsToPixels(330));
        message_ = controls.NewMessageLabel(this);
        message_->setMinimumHeight(TwipsToPixels(390));
        dialogs_ = controls.NewDialog(this);

        logButton_ = controls.NewFloatButton(this);
        actionsButton_ = controls.NewFloatButton(this);
        logButton_->SetCaption(QStringLiteral("Operations"));
        actionsButton_->SetCaption(QStringLiteral("Actions"));
        for (ctlFloatButton* button : {logButton_, actionsButton_})
            button->setFixedSize(TwipsToPixels(1695), TwipsToPixels(255) + 8);

        // The order of the addWidget calls sets the page numbers used by ShowPage: 0 is the log, 1
        // the actions.
        pages_ = new QStackedWidget;
        operations_ = controls.NewOperationView(pages_);
        pages_->addWidget(operations_);
        pages_->addWidget(BuildActionsPage());

        auto* top = new QHBoxLayout;
        top->addWidget(network_);
        top->addStretch();
        top->addWidget(connectButton);
        top->addWidget(disconnectButton);
        auto* selectors = new QHBoxLayout;
        selectors->setSpacing(0);
        selectors->addWidget(logButton_);
        selectors->addWidget(actionsButton_);
        selectors->addStretch();
        // Setting this layout on the window and adding the others to it also gives the widgets
        // made without a parent their owner.
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(top);
        layout->addWidget(message_);
        layout->addLayout(selectors);
        layout->addWidget(pages_, 1);
        resize(TwipsToPixels(9855), TwipsToPixels(7575));

        ApplyFontToControls(this);

        connect(connectButton, &QPushButton::clicked, this,
                [this] { clientSystem_->Connect(event_); });
        connect(disconnectButton, &QPushButton::clicked, this,
                [this] { clientSystem_->Disconnect(); });
        connect(logButton_, &ctlFloatButton::Click, this, [this] { ShowPage(0); });
        connect(actionsButton_, &ctlFloatButton::Click, this, [this] { ShowPage(1); });
        // Connected in the constructor, before Init can run, so the signal cannot be missed. The
        // first connection to the event is therefore made without a click, and the Connect button
        // repeats the same call.
        connect(clientSystem_.get(), &ClientSystem::Initialized, this,
                [this] { clientSystem_->Connect(event_); });
        // Called once here so that both buttons get their colours before the window is first
        // shown.
        ShowPage(0);
    }

    void Init() {
        clientSystem_->Init(this, QStringLiteral("RelayEntry"), true);
        network_->SetClientSystem(clientSystem_.get());
        message_->SetClientSystem(clientSystem_.get());
        operations_->SetClientSystem(clientSystem_.get());
        dialogs_->SetClientSystem(clientSystem_.get());
    }

private:
    // The page has no parent until the constructor adds it to pages_. The button handlers reach
    // the members through this and read them at the time of the click.
    QWidget* BuildActionsPage() {
        auto* page = new QWidget;
        auto* line = new QLineEdit;
        line->setPlaceholderText(QStringLiteral("Operation log line"));
        auto* add = new QPushButton(QStringLiteral("Add to the log"));
        auto* teams = new QPushButton(QStringLiteral("Team names..."));
        auto* print = new QPushButton(QStringLiteral("Print start list..."));
        auto* exportList = new QPushButton(QStringLiteral("Export start list..."));
        auto* layout = new QVBoxLayout(page);
        auto* row = new QHBoxLayout;
        row->addWidget(line, 1);
        row->addWidget(add);
        layout->addLayout(row);
        for (QPushButton* button : {teams, print, exportList})
            layout->addWidget(button);
        layout->addStretch();

        // The line edit is a local of this method, so its pointer is captured by value; the page
        // owns the widget and keeps it alive. An empty line is ignored, and as the field is
        // cleared after adding, a second click adds nothing.
        connect(add, &QPushButton::clicked, this, [this, line] {
            if (line->text().isEmpty())
                return;
            clientSystem_->OperationLog()->Add(0, QString(), line->text());
            clientSystem_->OperationLog()->Flush();
            line->clear();
        });
        connect(teams, &QPushButton::clicked, this, [this] { dialogs_->EditTeamNames(); });
        // The list is output first and shown afterwards. Both calls must use the same name,
        // "start-list", for the dialog to refer to the list just output.
        connect(print, &QPushButton::clicked, this, [this] {
            clientSystem_->OutputList(QStringLiteral("print"), QStringLiteral("all"),
                                      QStringLiteral("start-list"), QString(),
                                      ResourceText(QStringLiteral("RES_META_DEFAULT_STYLE")));
            dialogs_->ShowPrint(QString(), QStringLiteral("start-list"));
        });
        connect(exportList, &QPushButton::clicked, this, [this] { dialogs_->ShowExport(); });
        return page;
    }

    // Changes the page and both button looks together, so the highlighted button matches the page:
    // index 1 greys out the log button and marks the actions button.
    void ShowPage(int index) {
        pages_->setCurrentIndex(index);
        SetLook(logButton_, index == 0);
        SetLook(actionsButton_, index == 1);
    }

    QString event_;
    std::unique_ptr<ClientSystem> clientSystem_;
    ctlNetworkLabel* network_ = nullptr;
    ctlMessageLabel* message_ = nullptr;
    ctlOperationView* operations_ = nullptr;
    ctlDialog* dialogs_ = nullptr;
    ctlFloatButton* logButton_ = nullptr;
    ctlFloatButton* actionsButton_ = nullptr;
    QStackedWidget* pages_ = nullptr;
};

} // namespace

int main(int argc, char** argv) {
    // Must exist before any widget is made. It is declared before the window, so it is also
    // destroyed after it.
    QApplication app(argc, argv);
    // Settings and texts are loaded before the window and its controls are created.
    kavro::LoadCommonSettings();
    kavro::LoadTextResources();
    const QStringList arguments = QApplication::arguments();
    // Argument 0 is the program itself. Without a further argument the event stays an empty
    // string, and Connect gets that.
    DemoWindow window(arguments.size() > 1 ? arguments.at(1) : QString());
    window.show();
    // Handles the pending events of the newly shown window, so that it can appear before Init does
    // its work.
    QApplication::processEvents();
    window.Init();
    return QApplication::exec();
}
