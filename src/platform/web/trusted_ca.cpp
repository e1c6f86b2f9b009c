/*
 * Holds one process-wide path behind a mutex and hands out copies, so request threads can read it
 * during a change.
 */
#include "platform/web/trusted_ca.h"

#include <mutex>
#include <utility>

namespace engine::web {

namespace {
std::mutex g_mu;
std::string g_caFile;
}  // namespace

void setProcessCaFile(std::string path) {
    std::lock_guard lock(g_mu);
    g_caFile = std::move(path);
}

std::string processCaFile() {
    std::lock_guard lock(g_mu);
    return g_caFile;
}

}  // namespace engine::web
