/*
 * Builds networks from makers registered under a kind name and keeps each one in networks_ under
 * that same trimmed name. Extend has to register a kind before Make can build it; Get, Tick and
 * Release then work on the stored network. Bad arguments and unknown names end in exceptions
 * rather than null results. Dispose empties both maps, so kinds must be registered again before
 * Make can be used.
 */
#include "net/rpc/network_manager.h"

#include <vector>

#include "net/rpc/network.h"
#include "platform/runtime/errors.h"

namespace Morvek::Network {

NetworkPtr NetworkManager::Get(const std::string& name) const {
    auto it = networks_.find(name);
    if (it == networks_.end()) throw engine::KeyNotFoundError("Network [" + name + "] is not exists");
    return it->second;
}

void NetworkManager::Release(const std::string& name) {
    // Get throws for an unknown name before anything is changed. The local pointer keeps the
    // network alive past the erase, so handlers of the event still receive a valid object.
    NetworkPtr network = Get(name);
    network->Disconnect(nullptr);
    networks_.erase(name);
    onNetworkDisposed_(network);
}

void NetworkManager::AssertExtendName(const std::string& extend) const {
    if (extend.empty()) throw engine::ArgumentNullError("Param [extend] cannot be null or empty");
}

std::string NetworkManager::FormatExtend(const std::string& extend) const {
    const char* blanks = " \t\n\v\f\r";
    const auto from = extend.find_first_not_of(blanks);
    if (from == std::string::npos) return {};
    // For "  tcp " from is 2 and the last non-blank is at 4, so 4 - 2 + 1 = 3 characters are kept.
    return extend.substr(from, extend.find_last_not_of(blanks) - from + 1);
}

void NetworkManager::Extend(const std::string& extend, NetworkMaker maker) {
    AssertExtendName(extend);
    if (!maker) throw engine::ArgumentNullError("Param [maker] cannot be null");
    std::string key = FormatExtend(extend);
    if (extends_.count(key)) throw engine::ArgumentError("[" + key + "] is already exists");
    extends_.emplace(std::move(key), std::move(maker));
}

NetworkPtr NetworkManager::Make(const std::string& extend, const std::optional<engine::IPEndPoint>& ipEndPoint) {
    AssertExtendName(extend);
    if (!ipEndPoint) throw engine::ArgumentNullError("Param [ipEndPoint] cannot be null");
    const std::string key = FormatExtend(extend);
    auto it = extends_.find(key);
    if (it == extends_.end()) throw engine::KeyNotFoundError("[" + key + "] is not exists");
    // Copied so that the callable outlives a change to extends_ made while it runs.
    NetworkMaker maker = it->second;
    NetworkPtr network = maker(key, *ipEndPoint);
    if (!network) throw engine::InvalidOperationError("[" + key + "] made no network");
    // Stored before the event is raised, so a handler can already Get the network by its key.
    networks_[key] = network;
    onNetworkCreated_(network);
    return network;
}

void NetworkManager::Tick(float elapseSeconds, float realElapseSeconds) {
    // A copy: a network's handlers may release networks while it is ticked.
    std::vector<NetworkPtr> all;
    for (const auto& [name, network] : networks_) all.push_back(network);
    for (const auto& network : all)
        if (auto tick = std::dynamic_pointer_cast<ITick>(network)) tick->Tick(elapseSeconds, realElapseSeconds);
}

void NetworkManager::Dispose() {
    // Iterates a copy because a handler run by Disconnect may call Release, which erases from
    // networks_.
    auto all = networks_;
    for (const auto& [name, network] : all) {
        network->Disconnect(nullptr);
        if (auto n = std::dynamic_pointer_cast<Network>(network)) n->Dispose();
    }
    networks_.clear();
    extends_.clear();
}

}  // namespace Morvek::Network
