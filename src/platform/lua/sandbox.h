// The standard libraries as scripts get them. Scripts come with patches from servers, so:
//   chunks are text only: `load` takes mode "t" whatever it is given; `loadfile`, `dofile` and
//   `string.dump` are gone, and so are package.loadlib, the C searchers, os.execute, io.popen;
//   `debug` holds traceback, getinfo, sethook and gethook only. A script's hook is chained behind
//   the VM's count hook (which it cannot remove) and runs in a helper thread where the time
//   budget still applies; getinfo inside it sees the hooked thread's levels as usual;
//   io.open for writing, io.output, os.remove, os.rename and os.tmpname act only inside the
//   writable folder, io.open for reading, io.lines and io.input only inside the install and
//   writable folders (absolute paths; others get "Access to the path \"...\" is denied.");
//   os.exit asks the application to quit instead of ending the process.
#pragma once

#include <string>

struct lua_State;

namespace lua {

// Opens the libraries and installs the count hook on L (the main thread).
void openSandboxed(lua_State* L);
// The count hook at every instruction (a spent budget: the script unwinds), or at its usual rate.
void hookEveryInstruction(lua_State* L, bool every);

// The canonical form of path when a script may write it (forWrite) or read it; the denial text
// as an engine::UnauthorizedAccessError otherwise.
std::string scriptPath(const std::string& path, bool forWrite);

}  // namespace lua
