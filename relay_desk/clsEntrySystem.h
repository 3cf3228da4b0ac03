#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace kavro {

class ClientSystem;
class ConfigData;
class clsEntryData;

// Root object of the relay order desk's own data: registers the entry list
// file with the client library and owns the entry store.
class clsEntrySystem {
public:
    clsEntrySystem();
    ~clsEntrySystem();
    clsEntrySystem(const clsEntrySystem&) = delete;
    clsEntrySystem& operator=(const clsEntrySystem&) = delete;

    // Binds the desk's entry data to the client system. The main window is
    // kept only when it is a window.
    void Init(ClientSystem* clientSystemObject, QWidget* mainFormObject);

    clsEntryData* EntryDataObject() const { return mEntryData.get(); }
    ClientSystem* ClientSystemObject() const { return mClientSystem; }
    QWidget* MainFormObject() const { return mMainForm.data(); }
    // The client system's configuration, read anew on every call.
    ConfigData* ConfigDataObject() const;
    void PrepareTerminate();

private:
    ClientSystem* mClientSystem = nullptr;
    std::unique_ptr<clsEntryData> mEntryData;
    QPointer<QWidget> mMainForm;
};

} // namespace kavro
