// LinkImageText: a text that shows inline images and clickable links written in its markup:
//   <quad name=NAME size=12 width=1 />   an image object over the quad's glyph, NAME looked up
//                                        through funLoadSprite or among the built-in sprites
//   <a href=TARGET>link text</a>         rendered "<color=blue>link text</color>"; a click on it
//                                        raises onHrefClick with TARGET (never opened here)
// Offsets count UTF-16 units of the rendered text, four mesh vertices per unit. The markup comes
// from scripts and tables: malformed UTF-8 never matches and each scan is bounded by a step
// limit. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/ref.h"
#include "platform/runtime/object.h"
#include "platform/runtime/rect.h"
#include "platform/ui/event_handlers.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

class LinkImageText : public engine::ui::Text, public engine::ui::IPointerClickHandler {
public:
    struct HrefInfo {
        int startIndex = 0;               // first mesh vertex of the link text
        int endIndex = 0;                 // last mesh vertex of the link text
        std::string name;                 // the link target
        std::vector<engine::Rect> boxes;  // one per line, in the text's local space
    };
    class HrefClickEvent : public engine::Object, public engine::ui::UIEvent<std::string> {
    public:
        std::string typeName() const override { return "LinkImageText.HrefClickEvent"; }
    };
    using SpriteLoader = std::function<std::shared_ptr<engine::ui::Sprite>(const std::string&)>;

    // Sprite loader for the quads; unset, the built-in sprites serve.
    static SpriteLoader funLoadSprite;

    LinkImageText();

    const std::shared_ptr<HrefClickEvent>& onHrefClick() const { return m_OnHrefClick; }
    void setOnHrefClick(std::shared_ptr<HrefClickEvent> e) { m_OnHrefClick = std::move(e); }

    // The text with each link rewritten in blue; refills the links.
    virtual std::string GetOutputText(const std::string& outputText);
    // Rewrites the text, points each quad at its glyph's last vertex and readies one pooled
    // image per quad (the rest disabled). Runs whenever the mesh of an enabled text is marked
    // dirty, and on enable.
    void UpdateQuadImage();
    void OnPointerClick(const engine::ui::PointerEventPtr& e) override;
    void setVerticesDirty() override;

    // Text's fields and "onHrefClick" (persistent calls, as UIEvent reads them).
    void fields(engine::FieldIO& io) override;

    const std::string& outputText() const { return m_OutputText; }
    const std::vector<HrefInfo>& hrefInfos() const { return m_HrefInfos; }
    const std::vector<int>& imagesVertexIndex() const { return m_ImagesVertexIndex; }
    const std::vector<engine::Ref<engine::ui::Image>>& imagesPool() const { return m_ImagesPool; }

protected:
    void onPopulateMesh(engine::ui::VertexHelper& vh) override;

private:
    void placeImages(std::vector<engine::ui::UIVertex>& verts);
    void measureLinks(const std::vector<engine::ui::UIVertex>& verts);
    engine::ui::Image* poolImage(size_t index);

    std::string m_OutputText;
    std::vector<engine::Ref<engine::ui::Image>> m_ImagesPool;
    std::vector<int> m_ImagesVertexIndex;
    std::vector<HrefInfo> m_HrefInfos;
    static std::string s_TextBuilder;
    std::shared_ptr<HrefClickEvent> m_OnHrefClick;
};
