#include "tools/zelph/file_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zelph {
namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    // Closes now: close can report a failed write that the file system delayed.
    bool Close()
    {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool WriteAll(int fd, std::span<const std::uint8_t> bytes)
{
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes = bytes.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

// What a link names, so that the link stays a link (also when what it names
// does not exist yet); the name itself when it is no link.
std::string Target(const std::string& path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (resolved)
        return resolved.get();
    std::string link(PATH_MAX, '\0');
    ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= link.size())
        return path;
    link.resize(static_cast<std::size_t>(n));
    std::size_t slash = path.rfind('/');
    if (link[0] == '/' || slash == std::string::npos)
        return link;
    return path.substr(0, slash + 1) + link;
}

// The mode a new file gets: the file's own when it exists, else what the
// process's mask leaves of rw-rw-rw-.
mode_t NewFileMode(const struct stat* existing)
{
    if (existing)
        return existing->st_mode & 07777;
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool WriteInPlace(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error)
{
    Fd fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC));
    if (fd.get() < 0 || !WriteAll(fd.get(), bytes) || !fd.Close()) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

bool ReplaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error)
{
    const std::string target = Target(path);
    struct stat st;
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        error = "is a directory";
        return false;
    }
    if (exists && !S_ISREG(st.st_mode))
        return WriteInPlace(target, bytes, error);

    std::string temporary = target + ".XXXXXX";
    Fd fd(::mkstemp(temporary.data()));
    if (fd.get() < 0) {
        error = std::strerror(errno);
        return false;
    }
    bool ok = ::fchmod(fd.get(), NewFileMode(exists ? &st : nullptr)) == 0 && WriteAll(fd.get(), bytes) &&
              ::fsync(fd.get()) == 0 && fd.Close() && ::rename(temporary.c_str(), target.c_str()) == 0;
    if (!ok) {
        error = std::strerror(errno);
        ::unlink(temporary.c_str());  // ours: mkstemp made it
    }
    return ok;
}

bool SameFile(const std::string& a, const std::string& b)
{
    struct stat sa, sb;
    return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}

} // namespace zelph
