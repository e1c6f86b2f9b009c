// FolderABType: which archive holds the asset of an object path r/a/b/c.x (r the loader's root).
#pragma once

enum class FolderABType : int {
    Root = 0,    // r.ab
    Folder = 1,  // r/a/b.ab
    File = 2,    // r/a/b/c.ab
};
