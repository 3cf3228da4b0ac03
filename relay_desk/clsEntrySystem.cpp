/*
 * Ties the desk's entry store to a client system that it borrows and does not own: Init registers
 * the entry list file, then builds the store and hands it the client pointer, which must stay
 * valid while the store uses it.
 */
#include "clsEntrySystem.h"

#include "ClientSystem.h"
#include "ExtraDataSystem.h"
#include "clsEntryData.h"

namespace kavro {

clsEntrySystem::clsEntrySystem() = default;

// The entry store goes first, then the client system.
clsEntrySystem::~clsEntrySystem() {
    mEntryData.reset();
    mClientSystem = nullptr;
}

void clsEntrySystem::Init(ClientSystem* clientSystemObject, QWidget* mainFormObject) {
    mMainForm = (mainFormObject && mainFormObject->isWindow()) ? mainFormObject : nullptr;
    mClientSystem = clientSystemObject;
    // Without a client system nothing is registered, yet the store is still built, so
    // EntryDataObject is not null after Init.
    if (mClientSystem) {
        if (ExtraDataSystem* extraDataSystem = mClientSystem->ExtraDataSystem())
            if (EventDefinition* definition = extraDataSystem->EventDefinition())
                if (ExtraDataFiles* files = definition->ExtraDataFiles())
                    files->Register(clsEntryData::kDataClassName, clsEntryData::kEntryFileName,
                                    true, 1, 0);
    }
    mEntryData = std::make_unique<clsEntryData>();
    mEntryData->SetClientSystemObject(mClientSystem);
}

ConfigData* clsEntrySystem::ConfigDataObject() const {
    return mClientSystem ? mClientSystem->ConfigData() : nullptr;
}

void clsEntrySystem::PrepareTerminate() {
    if (mClientSystem)
        mClientSystem->PrepareTerminate();
}

} // namespace kavro
