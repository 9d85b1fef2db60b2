/*
 * Opens, reads and writes files on top of POSIX descriptors, and reports trouble through empty
 * optionals, false or a WriteResult. Both reading and writing open through openFile and move their
 * bytes through transferAll, which deals with partial transfers. An OutputFile remembers that a
 * write failed and tells it when it is closed, so callers can write several pieces and check once.
 * writeFile builds on this: it fills a Draft beside the target, closes it and only then renames it
 * over the target, while devices and pipes are written to directly.
 */
#include "File.hpp"

#include <KvCore/Bytes.hpp>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::platform {
namespace {

namespace fs = std::filesystem;

// 16 MiB, or 16777216 bytes; a file of exactly this size is still read.
constexpr std::uint64_t maxTextFileBytes = std::uint64_t{16} << 20;
constexpr mode_t readWriteForAll = 0666; // less the process's umask

/// Does not wait for the other end of a pipe to appear.
Descriptor openFile(const std::string& path, int flags)
{
    // With O_NONBLOCK, opening a pipe that has no reader fails at once instead of hanging.
    // O_CLOEXEC keeps the descriptor out of programs that the host starts, and O_NOCTTY keeps a
    // terminal from becoming the process's controlling one.
    Descriptor file(::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, readWriteForAll));
    // F_SETFL replaces the status flags, so this takes O_NONBLOCK off again and later transfers
    // wait as usual. O_APPEND has to be passed once more, or it would be lost here.
    if (file.isOpen())
        fcntl(file.number(), F_SETFL, flags & O_APPEND);
    return file;
}

std::optional<OutputFile> openOutput(const std::string& path, int flags)
{
    Descriptor file = openFile(path, O_WRONLY | flags);
    if (!file.isOpen())
        return std::nullopt;
    return OutputFile(std::move(file));
}

/// A write past the process's file-size limit raises a signal that would end the host.
bool exceedsSizeLimit(const Descriptor& file, std::size_t moreBytes)
{
    rlimit limit{};
    struct stat info {};
    // With a limit of 1000 bytes, a file of 900 may take 100 more but not 101. When a query fails
    // the answer is false, and the write itself then shows whether it works.
    return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           fstat(file.number(), &info) == 0 && S_ISREG(info.st_mode) &&
           static_cast<rlim_t>(info.st_size) + moreBytes > limit.rlim_cur;
}

/// Repeats a read or a write until all bytes have moved.
template <class Byte, class Transfer>
bool transferAll(std::span<Byte> rest, Transfer transfer)
{
    // If 4 of 10 bytes move, the next round asks for the other 6. A result of 0, which is the end
    // of the file for a read, counts as failure, or the loop would not end. errno is looked at
    // only after a negative result, and only an interrupting signal leads to another try.
    while (!rest.empty()) {
        const ssize_t moved = transfer(rest);
        if (moved > 0)
            rest = rest.subspan(static_cast<std::size_t>(moved));
        else if (moved == 0 || errno != EINTR)
            return false;
    }
    return true;
}

/// A new file in the target's folder, removed again unless it has replaced the target.
class Draft {
public:
    explicit Draft(fs::path target) : target_(std::move(target)) {}
    // Two drafts with the same path would both remove it.
    Draft(const Draft&) = delete;
    Draft& operator=(const Draft&) = delete;

    ~Draft()
    {
        // The path is empty until create() succeeds and again after replaceTarget(), so nothing is
        // removed in those states.
        if (!path_.empty())
            unlink(path_.c_str());
    }

    std::optional<OutputFile> create()
    {
        // Shared by the process's threads, so that two drafts in one folder get different names. A
        // name left behind by an earlier process with the same number makes O_EXCL fail with
        // EEXIST, and the loop goes on to the next serial.
        static std::atomic<unsigned> serial = 0;
        std::optional<OutputFile> file;
        do {
            fs::path path = target_.parent_path() / toText(".kv-", getpid(), '-', serial++, ".tmp");
            // Remembered only once the file has been created here, so that the destructor can't
            // remove a file that belongs to someone else.
            if ((file = openOutput(path, O_CREAT | O_EXCL)))
                path_ = std::move(path);
        } while (!file && errno == EEXIST);
        return file;
    }

    bool replaceTarget()
    {
        // The renamed file brings its own mode along, so the target's permissions are copied to it
        // first. Without an earlier target the draft keeps the mode it was created with.
        struct stat earlier {};
        if (stat(target_.c_str(), &earlier) == 0)
            chmod(path_.c_str(), earlier.st_mode & ACCESSPERMS);
        // Both names are in one folder, so the rename is a single step: other processes see either
        // the old file or the complete new one.
        if (rename(path_.c_str(), target_.c_str()) != 0)
            return false;
        path_.clear();
        return true;
    }

private:
    fs::path target_;
    fs::path path_;
};

// Takes the file by value, so that its descriptor is closed even when `fill` throws.
WriteResult fillAndClose(std::optional<OutputFile> file, const std::function<void(OutputFile&)>& fill)
{
    if (!file)
        return WriteResult::cannotOpen;
    fill(*file);
    // Some file systems report a failed write only on closing, so the result of close() decides as
    // well.
    return file->close() ? WriteResult::written : WriteResult::cannotWrite;
}

} // namespace

bool Descriptor::close()
{
    // The number is forgotten before the system call, so a second close() does nothing and returns
    // true. Otherwise it could close another file that has been given the same number since.
    return !isOpen() || ::close(std::exchange(number_, -1)) == 0;
}

std::optional<InputFile> InputFile::open(const std::string& path)
{
    Descriptor file = openFile(path, O_RDONLY);
    struct stat info {};
    // Asks about the open descriptor and not the path, so the file that is checked is the one that
    // will be read. The size is taken once, here; later growth isn't seen.
    if (!file.isOpen() || fstat(file.number(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return InputFile(std::move(file), static_cast<std::uint64_t>(info.st_size));
}

bool InputFile::read(std::span<std::uint8_t> destination)
{
    // With 10 bytes remaining, a request for 11 fails before anything is read and the position
    // stays. pread() takes its offset from position_, which is why seek() needs no system call;
    // after a failure midway, position_ stands behind the bytes that did arrive.
    return destination.size() <= remaining() && transferAll(destination, [this](auto rest) {
               const ssize_t moved =
                   pread(descriptor_.number(), rest.data(), rest.size(), static_cast<off_t>(position_));
               position_ += moved > 0 ? static_cast<std::uint64_t>(moved) : 0;
               return moved;
           });
}

std::optional<std::string> readTextFile(const std::string& path)
{
    auto file = InputFile::open(path);
    if (!file || file->size() > maxTextFileBytes)
        return std::nullopt;
    std::string text(file->size(), '\0');
    if (!file->read(bytesOf(std::span<char>(text))))
        return std::nullopt;
    return text;
}

std::optional<OutputFile> OutputFile::create(const std::string& path)
{
    // An earlier file is emptied at once, before the first write.
    return openOutput(path, O_CREAT | O_TRUNC);
}

std::optional<OutputFile> OutputFile::append(const std::string& path)
{
    // With O_APPEND the system puts each write at the current end, even when another process has
    // added to the file meanwhile.
    return openOutput(path, O_CREAT | O_APPEND);
}

void OutputFile::write(std::span<const std::uint8_t> bytes)
{
    const auto writeSome = [this](auto rest) {
        return ::write(descriptor_.number(), rest.data(), rest.size());
    };
    // The order matters: after one failure nothing more is written, so no later piece follows a
    // gap, and the size is checked before the write that would raise the signal.
    failed_ = failed_ || exceedsSizeLimit(descriptor_, bytes.size()) || !transferAll(bytes, writeSome);
}

void OutputFile::write(std::string_view text)
{
    write(bytesOf(text));
}

bool OutputFile::close()
{
    // The descriptor is closed first, because the && would skip the call after a failed write.
    return descriptor_.close() && !failed_;
}

WriteResult writeFile(const std::string& path, const std::function<void(OutputFile&)>& fill)
{
    // A link is followed, so that it stays a link.
    std::error_code error;
    const fs::path target = fs::weakly_canonical(path, error);
    // The root folder, for example, has no file name.
    if (error || !target.has_filename())
        return WriteResult::cannotOpen;

    const fs::file_status earlier = fs::status(target, error);
    // A folder ends up here too, and opening it for writing fails. Without O_CREAT or O_TRUNC the
    // flags only allow writing to what is there.
    if (fs::exists(earlier) && !fs::is_regular_file(earlier)) // a device can't be replaced, only written to
        return fillAndClose(openOutput(target, 0), fill);
    if (fs::exists(earlier) && access(target.c_str(), W_OK) != 0) // a rename would ignore its protection
        return WriteResult::cannotOpen;

    // Lives until the function returns, so its destructor removes the new file on each path that
    // doesn't reach a successful rename, an exception from `fill` included.
    Draft draft(target);
    const WriteResult result = fillAndClose(draft.create(), fill);
    return result == WriteResult::written && !draft.replaceTarget() ? WriteResult::cannotWrite : result;
}

WriteResult writeTextFile(const std::string& path, std::string_view text)
{
    return writeFile(path, [&](OutputFile& file) { file.write(text); });
}

} // namespace kv::platform
