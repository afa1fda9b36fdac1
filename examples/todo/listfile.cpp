#include "listfile.h"

#include <algorithm>
#include <new>

#include <textmodes/platform/files/bytefile.h>
#include <textmodes/platform/files/ioresult.h>

namespace todo {
namespace {

constexpr std::size_t kBlock = 65536;

// Memory refused while the list is read is an exception here, caught by the
// load, instead of the program's end (the library's rule for a refusal
// anywhere else); the handler in force before comes back on the way out.
class RefusalThrows {
public:
    RefusalThrows() : was_(std::set_new_handler(nullptr)) {}
    ~RefusalThrows() { std::set_new_handler(was_); }
    RefusalThrows(const RefusalThrows&) = delete;
    RefusalThrows& operator=(const RefusalThrows&) = delete;

private:
    std::new_handler was_;
};

// The items, line by line, from blocks of the file: each line as its bytes,
// a CR before its end dropped.
class Lines {
public:
    explicit Lines(std::vector<std::string>& items) : items_(items) {}

    // False once memory ran out: from then on lines are only counted.
    bool holding() const { return holding_; }
    std::size_t count() const { return count_; }

    void take(std::string_view block) {
        while (!block.empty()) {
            const std::size_t end = block.find('\n');
            if (end == std::string_view::npos) {
                if (holding_) append(block);
                started_ = true;
                return;
            }
            if (holding_) append(block.substr(0, end));
            finishLine();
            block.remove_prefix(end + 1);
        }
    }

    // The last line, when the file does not end with a line end.
    void finish() {
        if (started_) finishLine();
    }

private:
    void append(std::string_view bytes) {
        try {
            partial_.append(bytes);
        } catch (const std::bad_alloc&) {
            stopHolding();
        }
    }

    void finishLine() {
        ++count_;
        started_ = false;
        if (!holding_) return;
        if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
        try {
            items_.push_back(std::move(partial_));
        } catch (const std::bad_alloc&) {
            stopHolding();
        }
        partial_ = std::string();
    }

    void stopHolding() {
        holding_ = false;
        partial_ = std::string();
        items_.shrink_to_fit();   // what the last growth asked for may be had in part
    }

    std::vector<std::string>& items_;
    std::string partial_;
    std::size_t count_ = 0;
    bool holding_ = true;
    bool started_ = false;
};

}  // namespace

void load(ListFile& file, std::vector<std::string>& items) {
    items.clear();
    file.stamp = pf::fileStamp(file.path);
    file.lines = file.notHeld = 0;
    file.notRead = file.notPlain = false;
    file.error = 0;
    if (!file.stamp.exists) return;
    if (!file.stamp.plain) {
        file.notPlain = true;
        return;
    }
    pf::IoCheckOff unchecked;
    pf::ByteFile f;
    pf::Assign(f, file.path);
    pf::Reset(f);
    if ((file.error = pf::ioResult()) != 0) {
        file.notRead = true;
        return;
    }
    RefusalThrows refusals;
    Lines lines(items);
    static char block[kBlock];
    for (std::size_t got = kBlock; got == kBlock;) {
        pf::BlockRead(f, block, kBlock, &got);
        if ((file.error = pf::ioResult()) != 0) {
            file.notRead = true;
            break;
        }
        lines.take(std::string_view(block, got));
    }
    lines.finish();
    pf::Close(f);
    pf::ioResult();
    // The stamp of what was read: a change while it was read counts as one since.
    const pf::FileStamp now = pf::fileStamp(file.path);
    if (now != file.stamp) file.stamp = pf::FileStamp{};
    file.lines = lines.count();
    file.notHeld = lines.count() - std::min(lines.count(), items.size());
}

std::vector<Hazard> hazards(const ListFile& file) {
    std::vector<Hazard> found;
    const pf::FileStamp now = pf::fileStamp(file.path);
    if (file.notPlain || (now.exists && !now.plain)) {
        found.push_back(Hazard::NotPlain);
        return found;
    }
    if (file.notRead) found.push_back(Hazard::NotRead);
    if (file.notHeld != 0) found.push_back(Hazard::ItemsNotHeld);
    if (now != file.stamp) found.push_back(Hazard::ChangedSince);
    return found;
}

Saved save(ListFile& file, const std::vector<std::string>& items) {
    pf::IoCheckOff unchecked;
    Saved result;
    pf::ByteFile f;
    pf::Assign(f, file.path);
    unsigned mode = 0666;   // a new file: as the umask allows
    pf::fileModeBits(f, mode);
    pf::RewriteReplacing(f, mode & 0777);
    if ((result.error = pf::ioResult()) != 0) return result;
    // Written in blocks: a long list needs no second copy of itself in memory.
    static char block[kBlock];
    std::size_t used = 0;
    auto flush = [&] {
        std::size_t written = 0;
        const std::size_t n = used;
        used = 0;
        pf::BlockWrite(f, block, n, &written);
        if (int error = pf::ioResult(); error != 0) return error;
        return written == n ? 0 : 101;   // a full disk
    };
    auto put = [&](std::string_view bytes) {
        while (!bytes.empty() && result.error == 0) {
            const std::size_t n = std::min(bytes.size(), kBlock - used);
            std::copy_n(bytes.data(), n, block + used);
            used += n;
            bytes.remove_prefix(n);
            if (used == kBlock) result.error = flush();
        }
    };
    for (const std::string& item : items) {
        put(item);
        put("\n");
    }
    if (result.error == 0 && used != 0) result.error = flush();
    if (result.error != 0) {
        pf::Discard(f);
        pf::ioResult();
        return result;
    }
    const std::uint64_t device = f.madeDevice, inode = f.madeInode;
    pf::Close(f);
    result.error = pf::ioResult();
    // A failure after the new file took its name (the folder's flush) leaves
    // the list saved all the same.
    const pf::FileStamp now = pf::fileStamp(file.path);
    result.inPlace = result.error == 0 || (inode != 0 && now.device == device && now.inode == inode);
    if (result.inPlace) {
        file.stamp = now;
        file.lines = items.size();
        file.notHeld = 0;
        file.notRead = file.notPlain = false;
    }
    return result;
}

std::string_view errorText(int error) {
    switch (error) {
        case 2: return "file not found";
        case 3: return "path not found";
        case 4: return "too many open files";
        case 5: return "access denied";
        case 100: return "read error";
        case 101: return "disk full or write error";
        default: return "I/O error";
    }
}

}  // namespace todo
