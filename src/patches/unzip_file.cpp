/*
 * Extracts an archive on a worker thread that shares a State with its handle. The constructor
 * fills the State and starts unzip(), which confines the target folder, opens the archive and
 * takes its entries in order: check the name, make the folders, stream the blocks through a
 * ReplacingFile, commit. The type of an exception decides how far a failure reaches: an EntryError
 * is recorded and the loop goes on, a FatalError is recorded and ends it, and Cancelled ends it
 * with nothing recorded.
 */
#include "patches/unzip_file.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <limits>
#include <vector>

#include <sys/stat.h>

#include "foundation/tdebug.h"
#include "patches/replacing_file.h"
#include "patches/writable_folder.h"
#include "platform/assets/zip_entry_stream.h"
#include "platform/engine/application.h"
#include "platform/engine/world.h"
#include "platform/runtime/errors.h"

namespace fs = std::filesystem;

namespace Patches {

namespace {

constexpr std::size_t kBlock = 64 * 1024;
// Output up to 1 MiB per entry is exempt from the ratio test in unzip().
constexpr std::uint64_t kRatioFloor = 1u << 20;

// An entry that fails on its own; the extraction goes on with the next one.
class EntryError : public engine::Error {
public:
    using engine::Error::Error;
};

// Ends the whole extraction.
class FatalError : public engine::Error {
public:
    using engine::Error::Error;
};

// Has no base class, so the handlers for errors inside the entry loop let it pass to the outer
// handler, which records nothing.
struct Cancelled {};

// What the file system says of a name it will not take.
bool nameRefused(const std::error_code& ec) {
    // These errors concern the name itself, so makeFolders() fails one entry for them; its other
    // errors in creating a folder end the extraction.
    return ec == std::errc::filename_too_long || ec == std::errc::invalid_argument ||
           ec == std::errc::illegal_byte_sequence;
}

// Creates the folders of rel below dest one by one, refusing to pass through a link; `made`
// collects the folders created, for removal when the entry fails.
fs::path makeFolders(const fs::path& dest, const fs::path& rel, const std::string& name, std::vector<fs::path>& made) {
    fs::path at = dest;
    for (const auto& part : rel) {
        // A path with a trailing slash yields an empty last part.
        if (part.empty()) continue;
        at /= part;
        std::error_code ec;
        // status() would follow a link to a folder and report a folder, hiding the link from the
        // test below.
        auto st = fs::symlink_status(at, ec);
        if (ec && nameRefused(ec)) throw EntryError("entry " + name.substr(0, 200) + " is refused: " + ec.message());
        if (st.type() == fs::file_type::symlink) throw EntryError("entry " + name + " leads through a link");
        if (st.type() == fs::file_type::not_found) {
            // False without an error means the folder was there by now; it is then not recorded,
            // so a failing entry does not remove it.
            if (fs::create_directory(at, ec)) made.push_back(at);
            std::error_code again;
            if (ec && nameRefused(ec))
                throw EntryError("entry " + name.substr(0, 200) + " is refused: " + ec.message());
            // An error is forgiven if a real folder stands there now, for instance one made by
            // someone else since the check.
            if (ec && !fs::is_directory(fs::symlink_status(at, again)))
                throw FatalError("cannot create folder " + at.string() + ": " + ec.message());
        } else if (st.type() != fs::file_type::directory) {
            throw FatalError("cannot create folder " + at.string() + ": a file is in the way");
        }
    }
    return at;
}

void removeMade(std::vector<fs::path>& made) {
    // Deepest first: with a and a/b recorded, a is not empty until b has gone.
    for (auto it = made.rbegin(); it != made.rend(); ++it) {
        std::error_code ec;
        fs::remove(*it, ec);  // only empty ones go
    }
    made.clear();
}

}  // namespace

// The text is stored before the flag, so a reader that sees isError finds a message. Each failure
// replaces the text of the one before; the flag stays set.
void unzipFile::State::fail(const std::string& text) {
    {
        std::lock_guard lock(mu);
        errorMsg = text;
    }
    isError.store(true, std::memory_order_release);
}

// All that the worker reads is in the State before the thread starts. The options are copied, so a
// later change to the world's options does not reach a running task.
unzipFile::unzipFile(std::string src, std::string dest)
    : srcFilePath(std::move(src)), desStoragePath(std::move(dest)), state_(std::make_shared<State>()) {
    state_->src = srcFilePath;
    state_->dest = desStoragePath;
    state_->writableRoot = engine::Application::writablePath();
    state_->options = options();
    thread_ = std::thread([s = state_] { unzip(s); });
}

unzipFile::Options& unzipFile::options() { return engine::World::current().services().get<Options>(); }

unzipFile::~unzipFile() {
    // Without the cancel the join would last for the rest of the archive.
    cancel();
    join();
}

void unzipFile::join() {
    if (thread_.joinable()) thread_.join();
}

std::string unzipFile::errorMsg() const {
    std::lock_guard lock(state_->mu);
    return state_->errorMsg;
}

void unzipFile::unzip(const std::shared_ptr<State>& s) {
    try {
        fs::path dest = confinedPath(s->dest, s->writableRoot, true);
        std::error_code ec;
        fs::create_directories(dest, ec);
        if (ec) throw engine::IOError("cannot create folder " + s->dest + ": " + ec.message());
        // Must come before the first entry: the sweep goes by name and would match this task's own
        // temporaries too.
        ReplacingFile::removeLeftovers(dest.string());
        auto zip = engine::assets::ZipEntryStream::openFile(s->src);
        // Both counts are stored before the release of isStart, so whoever sees the start sees
        // them as well.
        s->unzipByte.store(0);
        s->totalByte.store(static_cast<std::int64_t>(zip->fileSize()));
        s->isStart.store(true, std::memory_order_release);
        // Trailing slashes are cut so that base.size() + 1 is where the relative part begins:
        // "/w/p/" becomes "/w/p", and "/w/p/a/b.txt" from index 5 is "a/b.txt".
        std::string base = fs::path(s->dest).lexically_normal().string();
        while (base.size() > 1 && base.back() == '/') base.pop_back();
        std::vector<std::uint8_t> buf(kBlock);

        std::vector<fs::path> made;
        while (auto e = zip->next()) {
            if (s->cancel.load()) throw Cancelled{};
            try {
                // The entry's path is the target folder's text followed by the name.
                const std::string& name = e->name;
                auto joined = entryPath(s->dest, name);
                if (!joined) throw EntryError("entry " + name + " leads outside the target folder");
                if (e->isLink) throw EntryError("entry " + name + " is a link");
                fs::path rel(joined->string().substr(base.size() + 1));  // inside, so below base + "/"
                // The last part counts too: a/b.txt has a depth of 2.
                if (std::distance(rel.begin(), rel.end()) > kMaxDepth)
                    throw EntryError("entry " + name.substr(0, 200) + "... is nested deeper than " +
                                     std::to_string(kMaxDepth) + " folders");

                // Folders of the previous entry are kept from here on. Left in the list, an empty
                // one made by a folder entry would be removed when this entry fails.
                made.clear();
                fs::path folderRel = e->isFolder ? rel : rel.parent_path();
                fs::path folder = makeFolders(dest, folderRel, name, made);
                if (e->isFolder) continue;
                if (!e->supported) throw EntryError("entry " + name + " is encrypted or of an unknown method");
                if (e->size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
                    throw EntryError("entry " + name + " is too large");
                fs::path target = folder / rel.filename();
                std::error_code stEc;
                // A link at the final name is not refused: commit() renames over the link itself
                // and does not write through it.
                auto st = fs::symlink_status(target, stEc);
                if (stEc && nameRefused(stEc))
                    throw EntryError("entry " + name.substr(0, 200) + " is refused: " + stEc.message());
                if (st.type() == fs::file_type::directory) throw EntryError("entry " + name + " is a folder on disk");
                // A throw before commit() destroys this object, which deletes the temporary and
                // leaves the target untouched.
                ReplacingFile out(target.string());
                std::size_t n;
                const auto ratio =
                    static_cast<std::uint64_t>(std::max<std::int64_t>(1, s->options.maxCompressionRatio));
                std::uint64_t produced = 0;
                while ((n = zip->read(buf)) > 0) {
                    if (s->cancel.load()) throw Cancelled{};
                    // Small entries cannot bomb; a run of one byte packs far past the ratio.
                    produced += n;
                    // Compared as the entry unpacks, not by its declared size. With a ratio of
                    // 200, 2097152 bytes produced give 10485, so the entry fails if fewer packed
                    // bytes were consumed.
                    if (produced > kRatioFloor && produced / ratio > zip->consumed())
                        throw EntryError("entry " + name + " unpacks to more than " + std::to_string(ratio) +
                                         " times its packed size");
                    // Runs over the whole archive, including what failed entries had already
                    // written, and is tested before the block goes to disk.
                    std::int64_t total = s->unzipByte.load() + static_cast<std::int64_t>(n);
                    if (total > s->options.maxTotalBytes)
                        throw FatalError("archive unpacks to more than " + std::to_string(s->options.maxTotalBytes) +
                                         " bytes");
                    out.write({buf.data(), n});
                    s->unzipByte.store(total, std::memory_order_relaxed);
                }
                out.commit();
            } catch (const FatalError&) {
                // This handler has to stand before the one for engine::Error, the base class,
                // which would treat the failure as that of one entry and go on.
                throw;
            } catch (const engine::Error& err) {
                // Refused, damaged or unwritable entry; the next header is still found from
                // the declared size.
                removeMade(made);
                // isError can thus be set while the extraction is still running; isDone alone
                // tells that it has ended.
                s->fail(err.what());
                TDebug::logError("unzip read errorMsg==={0}", std::string(err.what()));
            } catch (const fs::filesystem_error& err) {
                removeMade(made);
                s->fail(err.what());
                TDebug::logError("unzip read errorMsg==={0}", std::string(err.what()));
            }
        }
    } catch (const Cancelled&) {
    } catch (const std::exception& err) {
        s->fail(err.what());
        TDebug::logError("unzip errorMsg==={0}", std::string(err.what()));
    }
    // Reached after success, failure and cancellation alike. A cancelled task shows no error
    // unless an entry had failed before.
    s->isDone.store(true, std::memory_order_release);
}

}  // namespace Patches
