// TableResource: the configuration table loader. Counts the table files of "data.ab" (root
// "Data"), preloads them one per step and indexes their rows by row type and id; the lookups
// come from TableIndex. Main thread only.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "resources/resource_loader.h"
#include "resources/table_index.h"

class TableResource : public ResourceLoader, public TableIndex {
public:
    // Set when the component is created.
    static engine::Ref<TableResource> instance;

    // The table archive, kept from the last count.
    BundlePtr dataAB;
    // "Data/" + file name of every table file, in the archive's order; refilled by each count.
    std::vector<std::string> allAsseetNames;

    int getPreloadFileCount() override;
    // One file at a time; step is called once per file, before the file is decoded.
    engine::Routine preloadAsync(Step step) override;
    void load() override;
    // Forgets every table, then unloads the archives.
    void unload(bool flag) override;
    std::string getRoot() override;
    FolderABType getFileABType(const std::string& objectPath) override;

protected:
    void awake() override;
};
