#include "ui/link_image_text.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include <pcre2.h>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/rect_transform.h"
#include "platform/ui/default_controls.h"
#include "platform/ui/rect_transform_utility.h"

namespace {

using engine::ui::UIVertex;

// Backtracking steps allowed from one start position (the library's own limit), and pattern
// steps allowed for all the searches of one text: a text whose markup needs more (many unclosed
// markups make the searches quadratic) keeps the rest as written.
constexpr uint32_t kMatchLimit = 1'000'000;
constexpr uint64_t kStepsPerByte = 8;

int countStep(pcre2_callout_block*, void* left) {
    auto* n = static_cast<uint64_t*>(left);
    if (*n == 0) return PCRE2_ERROR_CALLOUT;
    --*n;
    return 0;
}

// Length of the well-formed UTF-8 character at s[i] (the library's rules: no overlong forms,
// surrogates or values past U+10FFFF), or 0.
size_t utf8Char(std::string_view s, size_t i) {
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const unsigned c = b(0);
    if (c < 0x80) return 1;
    size_t n;
    unsigned lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (s.size() - i < n || b(1) < lo || b(1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if ((b(k) & 0xC0) != 0x80) return 0;
    return n;
}

// The maximal runs of well-formed UTF-8 in s, as [begin, end) pairs: a match never spans a
// malformed byte.
std::vector<std::pair<size_t, size_t>> validRuns(std::string_view s) {
    std::vector<std::pair<size_t, size_t>> runs;
    size_t begin = 0;
    for (size_t i = 0; i < s.size();) {
        if (size_t n = utf8Char(s, i)) {
            i += n;
            continue;
        }
        if (i > begin) runs.emplace_back(begin, i);
        begin = ++i;
    }
    if (s.size() > begin || s.empty()) runs.emplace_back(begin, s.size());
    return runs;
}

// A pattern compiled once, in UTF mode with "." matching line breaks. The text is checked once
// and searched run by run of well-formed UTF-8 with the library's own check off (it would check
// the rest of the text again at every search). Automatic callouts count the steps. Shared by all
// threads (each search has its own match data and context).
class Pattern {
public:
    using Groups = std::array<std::string_view, 4>;

    explicit Pattern(const char* pattern) {
        int error = 0;
        PCRE2_SIZE at = 0;
        code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                              PCRE2_UTF | PCRE2_DOTALL | PCRE2_AUTO_CALLOUT, &error, &at, nullptr);
        if (!code_) throw std::logic_error(std::string("bad pattern: ") + pattern);
    }
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;
    ~Pattern() { pcre2_code_free(code_); }

    // Calls f(groups, offset of the match) for each match in order (groups[0] the whole match,
    // unset groups empty).
    template <class F>
    void forEach(std::string_view s, F&& f) const {
        std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md(
            pcre2_match_data_create_from_pattern(code_, nullptr), &pcre2_match_data_free);
        std::unique_ptr<pcre2_match_context, decltype(&pcre2_match_context_free)> context(
            pcre2_match_context_create(nullptr), &pcre2_match_context_free);
        if (!md || !context) throw std::bad_alloc();
        uint64_t steps = kStepsPerByte * s.size();
        pcre2_set_match_limit(context.get(), kMatchLimit);
        pcre2_set_callout(context.get(), &countStep, &steps);
        const auto* subject = reinterpret_cast<PCRE2_SPTR>(s.data());
        for (auto [start, end] : validRuns(s)) {
            while (start <= end) {
                int rc = pcre2_match(code_, subject, end, start, PCRE2_NO_UTF_CHECK, md.get(), context.get());
                if (rc == PCRE2_ERROR_NOMATCH) break;
                if (rc < 0) {
                    engine::Log::warning("LinkImageText: markup search gave up (pcre2 error " + std::to_string(rc) +
                                         "); the rest stays as written");
                    return;
                }
                const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
                Groups g;
                for (size_t i = 0; i < g.size() && i < static_cast<size_t>(rc); ++i)
                    if (ov[2 * i] != PCRE2_UNSET) g[i] = s.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]);
                f(g, static_cast<size_t>(ov[0]));
                // Neither pattern matches empty text; step on regardless so a search always ends.
                start = ov[1] > ov[0] ? ov[1] : ov[0] + 1;
            }
        }
    }

private:
    pcre2_code* code_ = nullptr;
};

const Pattern& imagePattern() {
    static const Pattern p(R"(<quad name=(.+?) size=(\d*\.?\d+%?) width=(\d*\.?\d+%?) />)");
    return p;
}

const Pattern& hrefPattern() {
    static const Pattern p(R"(<a href=([^>\n\s]+)>(.*?)(</a>))");
    return p;
}

// Mesh vertex of a UTF-16 offset; past int's range reads as outside any mesh.
int vertexAt(int64_t units, int corner) {
    int64_t v = 4 * units + corner;
    return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

bool contains(const engine::Rect& r, glm::vec2 p) {
    return p.x >= r.x && p.x < r.x + r.width && p.y >= r.y && p.y < r.y + r.height;
}

}  // namespace

LinkImageText::SpriteLoader LinkImageText::funLoadSprite;
std::string LinkImageText::s_TextBuilder;

LinkImageText::LinkImageText() : m_OnHrefClick(std::make_shared<HrefClickEvent>()) {}

std::string LinkImageText::GetOutputText(const std::string& outputText) {
    s_TextBuilder.clear();
    m_HrefInfos.clear();
    const std::string_view in(outputText);
    int64_t units = 0;  // UTF-16 length of the builder
    size_t k = 0;
    hrefPattern().forEach(in, [&](const Pattern::Groups& g, size_t at) {
        std::string_view before = in.substr(k, at - k);
        s_TextBuilder += before;
        units += engine::ui::utf16Length(before);
        s_TextBuilder += "<color=blue>";
        units += 12;
        const int64_t label = engine::ui::utf16Length(g[2]);
        HrefInfo info;
        info.startIndex = vertexAt(units, 0);
        info.endIndex = vertexAt(units + label, -1);
        info.name = std::string(g[1]);
        m_HrefInfos.push_back(std::move(info));
        s_TextBuilder += g[2];
        units += label;
        s_TextBuilder += "</color>";
        units += 8;
        k = at + g[0].size();
    });
    s_TextBuilder += in.substr(k);
    return s_TextBuilder;
}

void LinkImageText::setVerticesDirty() {
    Text::setVerticesDirty();
    // An inactive text (a template's fields being applied, for one) catches up when enabled.
    if (gameObject() && isActiveAndEnabled()) UpdateQuadImage();
}

void LinkImageText::fields(engine::FieldIO& io) {
    Text::fields(io);
    io.custom(
        "onHrefClick",
        [this, &io](const nlohmann::json& v) {
            if (!m_OnHrefClick) m_OnHrefClick = std::make_shared<HrefClickEvent>();
            m_OnHrefClick->readPersistent(v, io.root(), "LinkImageText " + name());
        },
        [this] { return m_OnHrefClick ? m_OnHrefClick->persistentSource() : nlohmann::json::array(); });
}

engine::ui::Image* LinkImageText::poolImage(size_t index) {
    return index < m_ImagesPool.size() ? m_ImagesPool[index].get() : nullptr;
}

void LinkImageText::UpdateQuadImage() {
    m_OutputText = GetOutputText(text());
    m_ImagesVertexIndex.clear();
    const std::string out = m_OutputText;  // the sprite hook may set this text again
    int64_t units = 0;
    size_t counted = 0;
    imagePattern().forEach(out, [&](const Pattern::Groups& g, size_t at) {
        units += engine::ui::utf16Length(std::string_view(out).substr(counted, at - counted));
        counted = at;
        m_ImagesVertexIndex.push_back(vertexAt(units, 3));

        // The pool is tidied once a text, not once a quad: a long text of quads stays linear.
        if (m_ImagesVertexIndex.size() == 1) {
            std::erase_if(m_ImagesPool, [](const engine::Ref<engine::ui::Image>& i) { return !i; });
            if (m_ImagesPool.empty())
                for (engine::ui::Image* i : gameObject()->getComponentsInChildren<engine::ui::Image>())
                    if (i->gameObject() != gameObject()) m_ImagesPool.emplace_back(i);
        }
        if (m_ImagesVertexIndex.size() > m_ImagesPool.size()) {
            engine::ui::Image* made = engine::ui::createImage("Image", rectTransform());
            made->gameObject()->setLayer(gameObject()->layer());
            engine::Transform* t = made->transform();
            t->setLocalPosition({0, 0, 0});
            t->setLocalRotation(glm::quat(1, 0, 0, 0));
            t->setLocalScale({1, 1, 1});
            m_ImagesPool.emplace_back(made);
        }

        engine::ui::Image* image = poolImage(m_ImagesVertexIndex.size() - 1);
        if (!image) return;
        const std::string name(g[1]);
        if (!image->sprite() || image->sprite()->name() != name)
            image->setSprite(funLoadSprite ? funLoadSprite(name) : engine::ui::builtinSprite(name));
        float side = 0;
        auto [end, ec] = std::from_chars(g[2].data(), g[2].data() + g[2].size(), side);
        if (ec == std::errc() && end == g[2].data() + g[2].size()) {
            if (engine::RectTransform* rt = image->rectTransform()) rt->setSizeDelta({side, side});
        } else {
            engine::Log::warning("LinkImageText: quad size " + std::string(g[2]) +
                                 " is not a number; the image keeps its size");
        }
        image->setEnabled(true);
    });
    for (size_t i = m_ImagesVertexIndex.size(); i < m_ImagesPool.size(); ++i)
        if (engine::ui::Image* image = m_ImagesPool[i].get()) image->setEnabled(false);
}

void LinkImageText::onPopulateMesh(engine::ui::VertexHelper& vh) {
    populateText(vh, m_OutputText);
    auto& verts = vh.mesh().vertices;
    placeImages(verts);
    // Images are placed only in the first build after the text changed.
    m_ImagesVertexIndex.clear();
    measureLinks(verts);
}

void LinkImageText::placeImages(std::vector<UIVertex>& verts) {
    const int count = static_cast<int>(verts.size());
    for (size_t i = 0; i < m_ImagesVertexIndex.size(); ++i) {
        const int e = m_ImagesVertexIndex[i];
        if (e < 3 || e >= count) continue;
        if (engine::ui::Image* image = poolImage(i); image && image->rectTransform()) {
            engine::Rect r = image->rectTransform()->rect();
            image->rectTransform()->setAnchoredPosition(glm::vec2(verts[e].position) +
                                                        glm::vec2(r.width, r.height) * 0.5f);
        }
        UIVertex v = verts[e];
        v.position = verts[e - 3].position;
        verts[e] = verts[e - 1] = verts[e - 2] = v;
    }
}

void LinkImageText::measureLinks(const std::vector<UIVertex>& verts) {
    const int count = static_cast<int>(verts.size());
    for (HrefInfo& info : m_HrefInfos) {
        info.boxes.clear();
        if (info.startIndex < 0 || info.startIndex >= count) continue;
        glm::vec2 lo(verts[info.startIndex].position), hi = lo;
        auto close = [&] { info.boxes.push_back({lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}); };
        for (int i = info.startIndex; i < info.endIndex && i < count; ++i) {
            glm::vec2 p(verts[i].position);
            if (p.x < lo.x) {  // a new line
                close();
                lo = hi = p;
            } else {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
        }
        close();
    }
}

void LinkImageText::OnPointerClick(const engine::ui::PointerEventPtr& e) {
    if (!e || !rectTransform()) return;
    auto local = engine::ui::RectTransformUtility::screenPointToLocalPointInRectangle(*rectTransform(), e->position,
                                                                                      e->pressEventCamera.get());
    if (!local) return;
    for (const HrefInfo& info : m_HrefInfos)
        for (const engine::Rect& box : info.boxes)
            if (contains(box, *local)) {
                // Listeners may change the text (and the links) or the event itself.
                auto event = m_OnHrefClick;
                std::string name = info.name;
                if (event) event->invoke(std::move(name));
                return;
            }
}
