#pragma once

#include "ForwardDeclarations.h"
#include "clsEntryItem.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <vector>

class QTableView;

namespace kavro {

class clsEntryData;
class clsEntrySystem;

// The lines of a use-list grid: heading row as the header, one data row per
// entry of the chosen use table (one empty row when the table is empty).
class EntryUseListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kEntryNumberColumn, kRunnerNameColumn, kClubNameColumn, kAssignColumn };
    static constexpr int kColumnCount = 4;

    struct Row {
        QString entryNumber;
        QString runnerName;
        QString clubName;
        QString assignment;
    };

    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every data row.
    void SetRows(std::vector<Row> rows);
    void SetHeadings(const QStringList& headings);
    // The data rows (without the empty row of an empty table).
    const std::vector<Row>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<Row> rows_;
    QStringList headings_;
};

// A window listing the entries of one use table (not used, used once, used
// more than once) with what each is assigned to. It refills whenever the
// entry store reports a refresh and closes when the client disconnects.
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

private:
    void Form_Load();
    const EntryItemList* ChosenTable() const;

    clsEntrySystem* mEntrySystem = nullptr;
    QPointer<ClientSystem> mClientSystem;
    QPointer<clsEntryData> mEntryData;
    DataSystem* mRunnerList = nullptr;
    int mListType = kNoUseList;
    EntryUseListModel* mModel = nullptr;
};

} // namespace kavro
