// ConfigAsset: base of the client's configuration classes, engine data assets of the archive
// "scriptassets.ab". An entry "<name>.asset" is a JSON object
//   {"class": "<registered class name>", "fields": { ...member values... }}
// decoded into a new object of that class; an unknown class or bad JSON leaves the entry unread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/asset.h"

class ConfigAsset : public engine::assets::Asset {
public:
    explicit ConfigAsset(std::string name = {}) : Asset(std::move(name)) {}
    std::string typeName() const override { return "ScriptableObject"; }
    // Sets members from the entry's "fields" object; members it lacks keep their defaults.
    virtual void readFields(const nlohmann::json& fields) {}

    // Makes entries of class className decode into T, which derives from ConfigAsset and
    // inherits its constructor (`using ConfigAsset::ConfigAsset;`). Thread-safe.
    template <class T>
    static void registerClass(const std::string& className) {
        registerFactory(className, [](std::string name) -> std::shared_ptr<ConfigAsset> {
            return std::make_shared<T>(std::move(name));
        });
    }

    // Installs the ".asset" decoder; idempotent.
    static void installDecoder();

    using Factory = std::function<std::shared_ptr<ConfigAsset>(std::string name)>;

private:
    static void registerFactory(const std::string& className, Factory f);
};
