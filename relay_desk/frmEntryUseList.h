#pragma once

#include "EntryUseListModel.h"
#include "ForwardDeclarations.h"
#include "clsEntryItem.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QTableView;

namespace kavro {

class clsEntryData;
class clsEntrySystem;

// A window listing the entries of one use table (not used, used once, used
// more than once) with what each is assigned to. It fills its grid when it
// is bound, follows every refresh of the entry store by changing only the
// rows of the entries that the batch moved (a new load refills it), and
// closes when the client disconnects, or on Escape. The empty row of an empty
// table is never selected.
class frmEntryUseList : public QWidget {
    Q_OBJECT
public:
    static constexpr int kNoUseList = 0;
    static constexpr int kOneUseList = 1;
    static constexpr int kOverUseList = 2;

    // Creates the grid and runs the load handler.
    explicit frmEntryUseList(QWidget* parent = nullptr);

    // Binds the window to the client system and the desk's root object,
    // chooses the table (0, 1 or 2), sets the caption and fills the grid.
    void DataSet(ClientSystem* clientSystemObject, clsEntrySystem* entrySystemObject, int listType,
                 const QString& title);

    void mEntryData_Refreshed();
    void mClientSystem_Disconnected();

    int ListType() const { return mListType; }
    EntryUseListModel* Model() const { return mModel; }

    QTableView* grdObject = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    const EntryItemList* ChosenTable() const;
    void RefillGrid(const EntryItemList* table);
    void SetCurrentCell(int row, int column);

    clsEntrySystem* mEntrySystem = nullptr;
    QPointer<ClientSystem> mClientSystem;
    QPointer<clsEntryData> mEntryData;
    DataSystem* mRunnerList = nullptr;
    int mListType = kNoUseList;
    EntryUseListModel* mModel = nullptr;
    // The grid lists the chosen table (it was filled since DataSet).
    bool mFilled = false;
};

} // namespace kavro
