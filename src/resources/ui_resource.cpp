/*
 * Turns interface names into loads below "ui/" and finds sprites by way of atlases.
 * getPreloadFileCount comes first and reads the list of archives; preloadAsync then opens them and
 * collects those under common/atlas/. loadSprite searches the atlases already built and, failing
 * that, starts a routine that builds one collected archive after another until the sprite turns
 * up. These routines wait across frames, so they keep copies and compare unloads_ to notice an
 * unload in between. Picture downloads stand apart: they share one pool that queues them and
 * aborts the newest when too many bytes are held.
 */
#include "resources/ui_resource.h"

#include <algorithm>
#include <limits>

#include "platform/assets/frame_operation.h"
#include "platform/runtime/errors.h"
#include "platform/web/web_request.h"
#include "resources/archive_path.h"
#include "resources/magic_number_util.h"

using engine::Log;
using engine::Routine;
using engine::ui::Image;
using engine::ui::Texture2D;

engine::Ref<UIResource> UIResource::instance;

// Shared with the download routines, so a stopped one still leaves its place.
struct UIResource::PicturePool {
    // One download under way. The list and its routine share the object, so a routine learns from
    // overCap that another routine's enforce has aborted its request.
    struct Running {
        std::uint64_t ticket;
        std::shared_ptr<engine::web::WebRequest> request;
        bool overCap = false;
    };
    std::deque<std::uint64_t> waiting;
    std::vector<std::shared_ptr<Running>> running;
    // Aborted requests, kept until their transfer ends: a request's end waits for its thread.
    std::vector<std::shared_ptr<engine::web::WebRequest>> draining;
    std::uint64_t nextTicket = 0;

    // Tickets are unique, so this is right at either stage: a ticket still queued is taken from
    // waiting, a started one from running, and an absent one changes nothing.
    void leave(std::uint64_t ticket) {
        std::erase(waiting, ticket);
        std::erase_if(running, [&](const auto& r) { return r->ticket == ticket; });
    }
    // Fails the newest downloads until what the others hold fits the cap.
    void enforce(std::uint64_t cap) {
        std::erase_if(draining, [](const auto& r) { return r->isDone(); });
        // Downloads already marked overCap are left out of the sum; counting them again would
        // abort further ones for bytes that are on their way out.
        std::uint64_t held = 0;
        for (const auto& r : running)
            if (!r->overCap) held += r->request->downloadedBytes();
        // Slots are appended as downloads start, so walking backwards meets the newest first. With
        // a cap of 20 MiB and downloads holding 8, 7 and 6, the sum of 21 is too much: the last is
        // aborted, 15 remain and the loop stops.
        for (auto it = running.rbegin(); held > cap && it != running.rend(); ++it) {
            if ((*it)->overCap) continue;
            (*it)->overCap = true;
            (*it)->request->abort();
            // The byte count may have grown since it was summed; the min keeps the unsigned
            // subtraction from wrapping to a huge value, which would abort the rest as well.
            held -= std::min(held, (*it)->request->downloadedBytes());
        }
    }
};

namespace {

const uint32_t kUICommonConfigTag = MagicNumberUtil::generateUICommonConfig();

// Every asset of one type in an archive, read in a later frame.
template <class T>
class AllAssetsRequest : public engine::assets::FrameOperation {
public:
    explicit AllAssetsRequest(std::shared_ptr<engine::assets::AssetBundle> ab) : ab_(std::move(ab)) {}
    const std::vector<std::shared_ptr<T>>& assets() const { return assets_; }

protected:
    void run() override {
        // The archive can be unloaded between the request and the frame that runs it. The result
        // is then an empty list, which the caller reads after its co_await.
        if (ab_ && !ab_->unloaded()) assets_ = ab_->LoadAllAssets<T>();
        // Gives up this request's share of the archive as soon as the assets are read, even if the
        // request itself lives on.
        ab_.reset();
    }

private:
    std::shared_ptr<engine::assets::AssetBundle> ab_;
    std::vector<std::shared_ptr<T>> assets_;
};

// Reads the preload list; false (with why) when the bytes end early or a value is out of range.
class ListReader {
public:
    // Keeps a reference, not a copy: the bytes must outlive the reader.
    explicit ListReader(const engine::Bytes& b) : b_(b) {}

    bool u32(uint32_t& v) {
        // at_ never passes the end, so this unsigned subtraction can't wrap.
        if (b_.size() - at_ < 4) return fail("ends inside a number");
        // Lowest byte first: 2C 01 00 00 reads as 0x2C + 0x100 = 300. Assembling it by shifts
        // gives the same value on any host byte order.
        v = uint32_t(b_[at_]) | uint32_t(b_[at_ + 1]) << 8 | uint32_t(b_[at_ + 2]) << 16 | uint32_t(b_[at_ + 3]) << 24;
        at_ += 4;
        return true;
    }
    bool i32(int32_t& v) {
        uint32_t u;
        if (!u32(u)) return false;
        v = static_cast<int32_t>(u);
        return true;
    }
    // A 7-bit-group length (at most 5 bytes, a non-negative int32), then that many bytes.
    bool string(std::string& s) {
        // Each byte carries seven bits, lowest group first, and its top bit says that another
        // follows. AC 02 gives 0x2C, then 2 << 7 = 256, together a length of 300.
        uint32_t len = 0;
        for (int shift = 0;; shift += 7) {
            if (shift == 35) return fail("length prefix longer than 5 bytes");
            if (at_ >= b_.size()) return fail("ends inside a length prefix");
            uint8_t byte = b_[at_++];
            // The fifth byte has room for only four bits below bit 32; the bits in 0x70 would be
            // shifted out and lost, so they are refused.
            if (shift == 28 && (byte & 0x70)) return fail("length out of range");
            len |= uint32_t(byte & 0x7F) << shift;
            if (!(byte & 0x80)) break;
        }
        // Bit 31 can still be set by the fifth byte, which would be a negative length as an int32.
        if (len > uint32_t(std::numeric_limits<int32_t>::max())) return fail("length out of range");
        // Compared with what is left rather than adding len to at_, so a huge length can't
        // overflow the test.
        if (len > b_.size() - at_) return fail("ends inside a string");
        s.assign(reinterpret_cast<const char*>(b_.data() + at_), len);
        at_ += len;
        return true;
    }
    size_t left() const { return b_.size() - at_; }
    const std::string& why() const { return why_; }
    bool fail(std::string why) {
        why_ = std::move(why);
        return false;
    }

private:
    const engine::Bytes& b_;
    size_t at_ = 0;
    std::string why_;
};

bool hasPrefix(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

void UIResource::awake() {
    engine::ui::registerAssetDecoders();
    instance = this;
}

void UIResource::load() {}

// The counter goes up before the lists are emptied: a lookup or atlas build that wakes later sees
// a different unloads_ and stops instead of using archives that are gone.
void UIResource::unload(bool flag) {
    ++unloads_;
    atlasLoaders.clear();
    atlass.clear();
    commonAtlasABs.clear();
    removeAllAssetbundles(flag);
}

std::string UIResource::getRoot() { return "ui"; }

// Decides whether an asset has an archive of its own or shares its folder's. "ui/panel/bag.prefab"
// gives File; "ui/panel/bag/title" gives Folder, as does "ui/common/x.prefab", because the common
// folder is tested first.
FolderABType UIResource::getFileABType(const std::string& objectPath) {
    // Folder for the common folder and for anything that is not a template.
    if (objectPath.rfind("ui/common/", 0) == 0 || objectPath.find(".prefab") == std::string::npos)
        return FolderABType::Folder;
    return FolderABType::File;
}

// ---- preload list ----

void UIResource::loadCommonconfig() {
    // Cleared before anything can fail, so a missing archive or asset leaves an empty list and not
    // the previous one.
    preloadPaths.clear();
    BundlePtr ab = getAssetbundle("ui/common/commonconfig.ab");
    if (!ab) return Log::info("commonconfig.ab is null");
    auto asset = ab->LoadAsset<engine::assets::TextAsset>("config.bytes");
    if (!asset) return Log::error("UI commonconfig.ab config.bytes is null");
    preloadPaths = readCommonconfig(asset->bytes());
}

// Layout: tag, version and count as four-byte numbers, then count strings. It is all or nothing:
// damage in the last entry discards the entries read before it.
std::vector<std::string> UIResource::readCommonconfig(const engine::Bytes& bytes) {
    ListReader in(bytes);
    auto damaged = [&](const std::string& why) {
        Log::error("UI commonconfig.ab config.bytes damaged: " + why);
        return std::vector<std::string>{};
    };
    uint32_t tag;
    int32_t version, count;
    if (!in.u32(tag)) return damaged(in.why());
    if (tag != kUICommonConfigTag) {
        Log::info("UI commonconfig.ab MagicNumber 不匹配");
        return {};
    }
    if (!in.i32(version)) return damaged(in.why());
    if (version != 1) {
        Log::info("UI commonconfig.ab 版本 不匹配");
        return {};
    }
    if (!in.i32(count)) return damaged(in.why());
    if (count <= 0) return {};
    // Every entry takes at least one byte: a count beyond that is damage, not a reason to wait.
    if (size_t(count) > in.left()) return damaged("count " + std::to_string(count) + " beyond the data");
    std::vector<std::string> paths;
    for (int32_t i = 0; i < count; ++i) {
        std::string entry;
        if (!in.string(entry)) return damaged(in.why());
        // Entries are stored relative to the root: "common/atlas/a.ab" becomes
        // "ui/common/atlas/a.ab".
        paths.push_back("ui/" + entry);
    }
    return paths;
}

// Reads the list anew on each call. preloadAsync walks what this leaves in preloadPaths, so it has
// to be called first.
int UIResource::getPreloadFileCount() {
    loadCommonconfig();
    return static_cast<int>(preloadPaths.size());
}

Routine UIResource::preloadAsync(Step step) {
    for (size_t i = 0; i < preloadPaths.size(); ++i) {
        // A copy, because preloadPaths can be replaced or cleared while the routine waits for the
        // archive.
        std::string path = preloadPaths[i];
        // Shared with the callback, so the slot exists for as long as either side still needs it.
        auto received = std::make_shared<BundlePtr>();
        BundleCallback keep = [received](BundlePtr b) { *received = std::move(b); };
        Routine open = getAssetbundleAsync(path, std::move(keep));
        co_await std::move(open);
        BundlePtr ab = *received;
        if (!ab) {
            Log::info("AB is null : " + path);
        } else if (builtName(ab).find("common/atlas/") != std::string::npos) {
            commonAtlasABs.push_back(ab);
        }
        // Called for archives that failed to open too, so the number of steps agrees with
        // getPreloadFileCount.
        if (step) step();
    }
}

// Gives an archive the same name whether it was opened from the patch folder or the install
// folder: "Patch/ui/common/atlas/a.ab" below the writable path becomes "ui/common/atlas/a.ab".
// Atlases and their loaders are matched by this name, so it must not depend on where the file
// lies. A path in neither folder falls back to the archive's own name.
std::string UIResource::builtName(const BundlePtr& ab) {
    if (!ab) return "";
    const std::string& path = ab->path();
    std::string patch = WriteablePath() + "Patch/";
    if (hasPrefix(path, patch)) return path.substr(patch.size());
    std::string install = StreamingAssetsPath();
    if (hasPrefix(path, install)) return path.substr(install.size());
    return ab->name();
}

// ---- panels, icons, shared assets ----

void UIResource::loadPanel(const std::string& name, std::function<void(std::shared_ptr<Template>)> callback) {
    loadResourceAsync<Template>("ui/panel/" + name + ".prefab", std::move(callback));
}

// The callback runs before this returns, and also when the load gave null, so it has to test its
// argument.
void UIResource::loadPanelSync(const std::string& name, std::function<void(std::shared_ptr<Template>)> callback) {
    auto panel = loadResource<Template>("ui/panel/" + name + ".prefab");
    if (callback) callback(panel);
}

void UIResource::unloadPanel(const std::string& name) { forceUnloadAssetBundle("ui/panel/" + name + ".ab"); }

void UIResource::loadPanelAsset(const std::string& panelName, const std::string& assetName, ScriptFunction func) {
    if (panelName.empty()) return Log::error("panelName is null");
    if (assetName.empty()) return Log::error("assetName is null");
    if (!func) return Log::error("callback is null");
    // The explicit type argument selects the typed template in the header; this overload doesn't
    // call itself. The lambda holds a copy of func because the load may finish after this call.
    loadPanelAsset<Asset>(panelName, assetName, [func](std::shared_ptr<Asset> a) { func(engine::Value(a)); });
}

void UIResource::loadPanelSprite(const std::string& panelName, const std::string& assetName, ScriptFunction func) {
    if (panelName.empty()) return Log::error("panelName is null");
    if (assetName.empty()) return Log::error("assetName is null");
    if (!func) return Log::error("callback is null");
    loadPanelAsset<Sprite>(panelName, assetName, [func](std::shared_ptr<Sprite> s) { func(engine::Value(s)); });
}

std::shared_ptr<UIResource::Sprite> UIResource::loadIcon(const std::string& name) {
    if (name.empty()) {
        Log::error("Icon name is null == " + name);
        return nullptr;
    }
    return loadResource<Sprite>("ui/common/icon/" + name);
}

void UIResource::loadIcon(const std::string& name, std::function<void(std::shared_ptr<Sprite>)> callback) {
    if (name.empty()) return Log::error("Icon name is null == " + name);
    if (!callback) return Log::error("callback is null");
    loadResourceAsync<Sprite>("ui/common/icon/" + name, std::move(callback));
}

void UIResource::loadIcon(const std::string& name, ScriptFunction func) {
    if (name.empty()) return Log::error("Icon name is null == " + name);
    if (!func) return Log::error("func is null");
    loadResourceAsync<Sprite>("ui/common/icon/" + name, [func](std::shared_ptr<Sprite> s) { func(engine::Value(s)); });
}

void UIResource::loadOtherAsset(const std::string& name, ScriptFunction func) {
    if (name.empty()) return Log::error("loadOtherAsset name is null");
    if (!func) return Log::error("loadOtherAsset func is null");
    loadResourceAsync<Asset>("ui/common/other/" + name, [func](std::shared_ptr<Asset> a) { func(engine::Value(a)); });
}

// ---- sprites from atlases ----

namespace {

// Shared gate of the sprite lookups: a null record and one with an empty name are refused alike,
// with a log line and without calling the callback.
bool checked(const RecorderSprite* sprite, bool hasCallback) {
    if (!sprite || sprite->name.empty()) {
        Log::error("sprite is null");
        return false;
    }
    if (!hasCallback) {
        Log::error("callback is null");
        return false;
    }
    return true;
}

}  // namespace

// When a built atlas has the sprite, the callback runs before this returns; otherwise it is called
// from the routine, possibly frames later. Callers must cope with both.
void UIResource::loadSprite(const RecorderSprite* sprite, SpriteCallback callback) {
    if (!checked(sprite, static_cast<bool>(callback))) return;
    if (loadSpriteFromAtlas(sprite, callback)) return;
    startRoutine(loadSpriteFromAB(sprite, std::move(callback)));
}

// Looks first in the atlas that the record names, then in the others, so a sprite that has moved
// to another atlas is still found. False means the callback was not called, which lets the caller
// go on searching.
bool UIResource::loadSpriteFromAtlas(const RecorderSprite* sprite, const SpriteCallback& callback) {
    if (!checked(sprite, static_cast<bool>(callback))) return false;
    if (atlass.empty()) return false;
    // The callback may change the list: hold what is answered.
    std::shared_ptr<UIAtlas> recorded;
    for (const auto& a : atlass)
        if (a->name == sprite->atlas) {
            recorded = a;
            break;
        }
    if (recorded) {
        if (auto s = recorded->getSprite(sprite->name)) {
            auto material = recorded->material;
            callback(s, material);
            return true;
        }
    }
    // Walks a copy of the list, which also keeps the atlas alive while its callback runs. The
    // atlas searched above is skipped by name.
    for (const auto& a : std::vector<std::shared_ptr<UIAtlas>>(atlass)) {
        if (recorded && a->name == recorded->name) continue;
        if (auto s = a->getSprite(sprite->name)) {
            auto material = a->material;
            callback(s, material);
            return true;
        }
    }
    return false;
}

// Not a coroutine: it copies the record before any waiting starts, so the caller's pointer need
// not outlive this call. A refused record becomes an empty optional, which ends the routine at
// once.
Routine UIResource::loadSpriteFromAB(const RecorderSprite* sprite, SpriteCallback callback) {
    if (!checked(sprite, static_cast<bool>(callback))) return lookUpInAtlasABs(std::nullopt, nullptr);
    return lookUpInAtlasABs(*sprite, std::move(callback));
}

Routine UIResource::lookUpInAtlasABs(std::optional<RecorderSprite> record, SpriteCallback callback) {
    if (!record) co_return;
    const RecorderSprite& sprite = *record;
    // A copy: unload may empty the list while this waits; after an unload the search ends.
    std::vector<BundlePtr> abs = commonAtlasABs;
    const std::uint64_t unloads = unloads_;
    // Archives are built only as far as needed: if the second holds the sprite, the third stays
    // unread. Once the record is accepted, each way out of the routine answers the callback
    // exactly once, with nulls when nothing is found.
    for (const BundlePtr& ab : abs) {
        std::string name = builtName(ab);
        bool built = false;
        for (const auto& a : atlass) built = built || a->name == name;
        if (!built) {
            std::shared_ptr<AtlasLoader> pending;
            // Another lookup may be building this archive already. Waiting for it avoids a second
            // atlas under the same name, and pending keeps the record alive after it leaves the
            // list.
            for (const auto& l : atlasLoaders)
                if (l->name == name) pending = l;
            if (pending) {
                while (pending->loading) co_await engine::NextFrame{};
            } else {
                Routine build = loadAtlas(ab);
                co_await std::move(build);
            }
            // Both branches above can wait, so the unload test comes after them and before the
            // atlases are searched again.
            if (unloads != unloads_) {
                callback(nullptr, nullptr);
                co_return;
            }
        }
        if (loadSpriteFromAtlas(&sprite, callback)) co_return;
    }
    Log::error("啥子都没找到!!!请检查图集。图集名：" + sprite.atlas + "  图片名：" + sprite.name);
    callback(nullptr, nullptr);
}

Routine UIResource::loadAtlas(BundlePtr ab) {
    auto record = std::make_shared<AtlasLoader>();
    record->name = builtName(ab);
    record->loading = true;
    // Entered before the first wait, so that other lookups find the build in progress.
    atlasLoaders.push_back(record);

    const std::uint64_t unloads = unloads_;
    auto atlas = std::make_shared<UIAtlas>();
    atlas->name = record->name;
    // Compression is read from the archive name alone: without "Uncompressed" in it, the atlas
    // counts as compressed.
    atlas->compressed = atlas->name.find("Uncompressed") == std::string::npos;

    auto materials = std::make_shared<AllAssetsRequest<Material>>(ab);
    co_await materials;
    if (!materials->assets().empty() && materials->assets().front()) atlas->material = materials->assets().front();

    auto sprites = std::make_shared<AllAssetsRequest<Sprite>>(ab);
    co_await sprites;
    if (!sprites->assets().empty()) {
        atlas->sprites.clear();
        for (const auto& s : sprites->assets()) {
            // Sprites cut from a texture with "Alpha" in its name are left out; a sprite without a
            // texture yields an empty name here and is kept.
            std::string texture = s->texture() ? s->texture()->name() : "";
            if (texture.find("Alpha") == std::string::npos) atlas->sprites.push_back(s);
        }
    }

    // Nothing waits between this and the push_back below, so a lookup that sees loading false
    // finds either the finished atlas or a changed unloads_.
    record->loading = false;
    // Unloaded meanwhile: a record now would say "built" for an atlas whose archive is gone, and
    // after the next preload its sprites would never be found.
    if (unloads != unloads_) co_return;
    atlass.push_back(atlas);
    std::erase(atlasLoaders, record);
}

// Unlike unload, this leaves commonAtlasABs and unloads_ alone, so a build under way still records
// its atlas afterwards.
void UIResource::unloadAtlas() {
    if (atlass.empty()) return;
    for (const auto& a : atlass) {
        if (a->material) engine::assets::unloadAsset(a->material);
        for (const auto& s : a->sprites) engine::assets::unloadAsset(s);
    }
    // The records go too: kept, they would hand out the released sprites. A later lookup
    // builds the atlas again from its archive.
    atlass.clear();
}

// ---- pictures from the web ----

void UIResource::setSpriteFromUrl(const std::string& url, Image* image) {
    if (url.empty()) return Log::warning("setSpriteFormUrl url is null");
    if (!image) return Log::warning("setSpriteFormUrl image is null");
    startRoutine(loadSpriteFromUrl(url, engine::Ref<Image>(image)));
}

Routine UIResource::loadSpriteFromUrl(std::string url, engine::Ref<Image> image) {
    if (url.empty()) co_return;
    // Scripts hand in any text: only the web's own schemes are fetched.
    std::string scheme = archive_path::lower(url.substr(0, url.find(':')));
    if (url.find("://") == std::string::npos || (scheme != "http" && scheme != "https")) {
        Log::warning("dowload icon error:only http and https are fetched");
        co_return;
    }
    if (!pictures_) pictures_ = std::make_shared<PicturePool>();
    std::shared_ptr<PicturePool> pool = pictures_;
    const std::uint64_t ticket = pool->nextTicket++;
    pool->waiting.push_back(ticket);
    // Gives the place back on every way out, including when the routine is destroyed while it
    // waits. Without it a stopped routine's ticket would stay at the head of the queue and block
    // all later downloads.
    struct Leave {
        std::shared_ptr<PicturePool> pool;
        std::uint64_t ticket;
        ~Leave() { pool->leave(ticket); }
    } leave{pool, ticket};
    // Only the head of the queue may start, which keeps the order of arrival. The max lets one
    // download run even if maxPictureDownloads is 0. The queue can't be empty here, since this
    // ticket stays in it until the loop ends.
    while (pool->waiting.front() != ticket || pool->running.size() >= std::max<size_t>(1, maxPictureDownloads))
        co_await engine::NextFrame{};
    pool->waiting.pop_front();
    // The image may have gone while this was queued; leaving now spares the request.
    if (!image) co_return;

    auto request = engine::web::WebRequest::get(url);
    auto slot = std::make_shared<PicturePool::Running>(PicturePool::Running{ticket, request});
    pool->running.push_back(slot);
    // Capped as the bytes arrive, not once a frame.
    request->setMaxBodyBytes(std::min<std::uint64_t>(kMaxPictureBytes, maxPictureBytesHeld));
    request->send();
    // overCap is tested as well because any running download's enforce can abort this one.
    while (!request->isDone() && !slot->overCap) {
        co_await engine::NextFrame{};
        pool->enforce(maxPictureBytesHeld);
    }
    // Checked once more because the loop can end without a check after the last bytes came in.
    pool->enforce(maxPictureBytesHeld);
    if (slot->overCap) {
        if (!request->isDone()) pool->draining.push_back(request);
        Log::warning("dowload icon error:pictures held past " + std::to_string(maxPictureBytesHeld) + " bytes");
        co_return;
    }
    if (!image) co_return;
    if (!request->error().empty() || request->responseHeaders().empty()) {
        Log::warning("dowload icon error:" + request->error());
        co_return;
    }
    auto contentType = request->responseHeader("CONTENT-TYPE");
    if (!contentType) co_return;
    // A declared type other than PNG or JPEG ends quietly: "image/JPEG" goes on, "image/gif" does
    // not. A value without a slash is not judged here; the decode below still has to accept the
    // bytes.
    size_t slash = contentType->find('/');
    if (slash != std::string::npos) {
        std::string type = contentType->substr(0, slash);
        std::string rest = contentType->substr(slash + 1);
        std::string sub = archive_path::lower(rest.substr(0, rest.find('/')));
        if (type != "image" || (sub != "png" && sub != "jpeg")) co_return;
    }
    if (request->body().size() > kMaxPictureBytes) {
        Log::warning("dowload icon error:picture larger than " + std::to_string(kMaxPictureBytes) + " bytes");
        co_return;
    }
    // The signature is checked before anything else is read.
    auto texture = Texture2D::decode("", request->body());
    if (!texture) co_return;
    // The sprite covers the whole picture: 128 by 64 pixels give the rectangle 0, 0, 128, 64.
    engine::Rect whole{0, 0, float(texture->width()), float(texture->height())};
    image->setSprite(Sprite::Create(texture, whole, glm::vec2(0, 0)));
}

// ---- retired ----

void UIResource::loadSprite(const std::string& sprite) {
    // The one-argument form looks nothing up and throws at once; sprites are requested with a
    // RecorderSprite and a callback.
    throw engine::NotSupportedError("2017.10.26-log:该接口已经失效。请更改调用方式  " + sprite);
}

void UIResource::LoadItemIcon(uint32_t itemId) {
    throw engine::NotSupportedError("2017.10.26-log:该接口已经失效。请更改调用方式  " + std::to_string(itemId));
}
