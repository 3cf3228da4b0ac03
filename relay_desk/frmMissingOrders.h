#pragma once

#include "ForwardDeclarations.h"
#include "MissingOrders.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QTableView;

namespace kavro {

class clsEntryData;
class clsEntrySystem;
class MissingOrdersModel;

// A window listing who has not handed in an order yet (FindMissingOrders):
// the relay teams with legs whose runner uses no entry, and the sprint
// runners without an entry, each list under its count. It fills itself when
// it is bound, again after every refresh of the entry store (every batch of
// change records, every load), and closes when the client disconnects.
class frmMissingOrders : public QWidget {
    Q_OBJECT
public:
    explicit frmMissingOrders(QWidget* parent = nullptr);

    // Binds the window to the client system and the desk's root object and
    // fills it.
    void DataSet(ClientSystem* clientSystemObject, clsEntrySystem* entrySystemObject);

    void mEntryData_Refreshed();
    void mClientSystem_Disconnected();

    // What the window lists now.
    const MissingOrders& Listed() const { return mListed; }

    QLabel* lblTeams = nullptr;
    QTableView* grdTeams = nullptr;
    QLabel* lblRunners = nullptr;
    QTableView* grdRunners = nullptr;

private:
    void Form_Load();

    QPointer<ClientSystem> mClientSystem;
    QPointer<clsEntryData> mEntryData;
    RelayTeams* mRelayTeamList = nullptr;
    DataSystem* mRunnerList = nullptr;
    MissingOrdersModel* mTeamModel = nullptr;
    MissingOrdersModel* mRunnerModel = nullptr;
    MissingOrders mListed;
};

} // namespace kavro
