// Link and image markup on any bytes: the rewrite, the quads with their pooled images, the mesh,
// the link boxes and a click on each box. Every vertex index the text computes lies inside its
// mesh (or is skipped as outside it), and each box belongs to a link inside the mesh. Inputs go up
// to 256 KiB, so work that grows faster than the text shows as a slow unit.
#include "ui/link_image_text.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/application.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_data.h"

// libFuzzer reads its flags after this; ones given on the command line win.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    static std::vector<char*> args(*argv, *argv + *argc);
    static char maxLen[] = "-max_len=262144", slow[] = "-report_slow_units=5";
    const auto given = [](const char* flag) {
        for (char* a : args)
            if (std::strncmp(a, flag, std::strlen(flag)) == 0) return true;
        return false;
    };
    if (!given("-max_len=")) args.insert(args.begin() + 1, maxLen);
    if (!given("-report_slow_units=")) args.insert(args.begin() + 1, slow);
    *argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    *argv = args.data();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Log::Capture quiet;
    engine::World world;
    engine::Application::setScreenSize(1280, 720);
    engine::GameObject* canvas = engine::GameObject::createRect("Canvas");
    canvas->addComponent<engine::ui::Canvas>();
    engine::GameObject* o = engine::GameObject::createRect("label");
    o->transform()->setParent(canvas->transform(), false);
    dynamic_cast<engine::RectTransform*>(o->transform())->setSizeDelta({200, 100});
    auto* text = o->addComponent<LinkImageText>();
    text->fontSize = 20;

    const std::string markup(reinterpret_cast<const char*>(data), size);
    text->setText(markup);
    const int64_t units = engine::ui::utf16Length(text->outputText());
    for (int e : text->imagesVertexIndex())
        if (e < 3 || e >= 4 * units) std::abort();
    for (const auto& link : text->hrefInfos())
        if (link.startIndex < 0 || link.startIndex >= 4 * units || link.endIndex >= 4 * units) std::abort();
    world.step(0.02);  // the canvas builds the mesh
    if (text->mesh().vertices.size() != static_cast<size_t>(4 * units)) std::abort();
    for (const auto& link : text->hrefInfos()) {
        if (!link.boxes.empty() && link.startIndex >= 4 * units) std::abort();
        for (const engine::Rect& box : link.boxes) {
            auto e = std::make_shared<engine::ui::PointerEventData>();
            e->position = {640 + box.x + box.width / 2, 360 + box.y + box.height / 2};
            text->OnPointerClick(e);
        }
    }
    text->rebuild();
    return 0;
}
