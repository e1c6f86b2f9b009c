// Entity property blocks: the first byte is the record count, the rest the block; stored without
// and then with change events.
#include <cstdint>
#include <exception>

#include "net/space/entity.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int num = data[0];
    engine::Bytes block(data + 1, data + size);
    Morvek::Entity e;
    int raised = 0;
    e.onPropChange += [&](const std::string&, const engine::Value&, const engine::Value& v) {
        raised += v.toString().empty() ? 0 : 1;
    };
    try {
        e.unPackProps(num, block);
    } catch (const std::exception&) {}
    try {
        e.updateProps(static_cast<std::uint32_t>(num), block);
    } catch (const std::exception&) {}
    for (const auto& [name, value] : e.props) (void)e.getProp(name).toString();
    return 0;
}
