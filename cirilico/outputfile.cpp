// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "outputfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace zorvala::cirilico {
namespace {

constexpr std::array terminatingSignals{SIGHUP, SIGINT, SIGQUIT, SIGTERM};

// The named temporary file that a terminating signal removes. Changed only with the signals
// blocked, so the handler never sees a name half made or already renamed.
std::atomic<const char *> namedTemporary{nullptr};
static_assert(std::atomic<const char *>::is_always_lock_free, "read in a signal handler");

void removeTemporaryAndEnd(int signal)
{
    if (const char *name = namedTemporary.load())
        ::unlink(name);
    // SA_RESETHAND put the default action back; the signal, blocked while this runs, ends the
    // process as soon as the handler returns.
    ::raise(signal);
}

sigset_t terminatingSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : terminatingSignals)
        sigaddset(&set, signal);
    return set;
}

void installHandlers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = removeTemporaryAndEnd;
    action.sa_mask = terminatingSet();
    action.sa_flags = SA_RESETHAND;
    for (const int signal : terminatingSignals) {
        // A signal ignored by whoever started the program (nohup) stays ignored.
        struct sigaction current = {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
            ::sigaction(signal, &action, nullptr);
    }
}

// The terminating signals wait, for as long as the object lives.
class TerminatingSignalsBlocked {
public:
    TerminatingSignalsBlocked()
    {
        const sigset_t set = terminatingSet();
        ::sigprocmask(SIG_BLOCK, &set, &m_previous);
    }
    TerminatingSignalsBlocked(const TerminatingSignalsBlocked &) = delete;
    TerminatingSignalsBlocked &operator=(const TerminatingSignalsBlocked &) = delete;
    ~TerminatingSignalsBlocked() { ::sigprocmask(SIG_SETMASK, &m_previous, nullptr); }

private:
    sigset_t m_previous;
};

// The folder of `path`, with its slash: "./" for a name without one.
std::string folderOf(const std::string &path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

// The name under which an unnamed file open as `fd` can be linked.
std::string procPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

} // namespace

OutputFile::OutputFile(std::string path)
    : m_path(std::move(path))
{
}

OutputFile::~OutputFile()
{
    discard();
}

bool OutputFile::open(Temporary temporary)
{
    mode_t mode;
    struct stat name = {};
    if (::lstat(m_path.c_str(), &name) != 0) {
        if (errno != ENOENT)
            return fail(errno);
        // A new file gets the permissions that the umask leaves.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
        m_replaced = m_path;
    } else {
        struct stat file = {};
        if (::stat(m_path.c_str(), &file) != 0) {
            if (errno == ENOENT && S_ISLNK(name.st_mode)) {
                m_failure = "not writing through a dangling symbolic link";
                return false;
            }
            return fail(errno);
        }
        if (S_ISDIR(file.st_mode))
            return fail(EISDIR);
        if (!S_ISREG(file.st_mode)) {
            m_fd = ::open(m_path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
            if (m_fd < 0)
                return fail(errno);
            m_inPlace = true;
            return true;
        }
        // The file replaced keeps its permissions.
        mode = file.st_mode & 07777;
        if (S_ISLNK(name.st_mode)) {
            const std::unique_ptr<char, decltype(&std::free)> end(
                ::realpath(m_path.c_str(), nullptr), &std::free);
            if (!end)
                return fail(errno);
            m_replaced = end.get();
        } else {
            m_replaced = m_path;
        }
    }
    if (!createTemporary(folderOf(m_replaced), temporary))
        return fail(errno);
    if (::fchmod(m_fd, mode) != 0) {
        const int error = errno;
        discard();
        return fail(error);
    }
    return true;
}

bool OutputFile::createTemporary(const std::string &folder, Temporary temporary)
{
    if (temporary == Temporary::Unnamed) {
        m_fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        // commit() links it through /proc/self/fd, so it needs /proc as well.
        if (m_fd >= 0 && ::access(procPath(m_fd).c_str(), F_OK) == 0) {
            m_unnamed = true;
            return true;
        }
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    installHandlers();
    std::string name = folder + ".cirilico-XXXXXX";
    const TerminatingSignalsBlocked blocked;
    m_fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (m_fd < 0)
        return false;
    m_temporary = std::move(name);
    namedTemporary.store(m_temporary.c_str());
    return true;
}

bool OutputFile::linkUnnamed(const std::string &folder)
{
    // linkat cannot replace a file: the unnamed file gets a free name first, which the rename
    // then takes away. The caller has the terminating signals blocked all along.
    const std::string source = procPath(m_fd);
    const std::string prefix = folder + ".cirilico-" + std::to_string(::getpid()) + "-";
    for (int attempt = 0;; ++attempt) {
        std::string name = prefix + std::to_string(attempt);
        if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_temporary = std::move(name);
            m_unnamed = false;
            return true;
        }
        if (errno != EEXIST || attempt == 99)
            return false;
    }
}

bool OutputFile::commit()
{
    if (m_fd < 0) {
        errno = EBADF;
        return false;
    }
    const auto failed = [this] {
        const int error = errno;
        discard();
        errno = error;
        return false;
    };
    if (m_inPlace) {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }
    if (::fsync(m_fd) != 0)
        return failed();
    const TerminatingSignalsBlocked blocked;
    if (m_unnamed && !linkUnnamed(folderOf(m_replaced)))
        return failed();
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 || ::rename(m_temporary.c_str(), m_replaced.c_str()) != 0)
        return failed();
    namedTemporary.store(nullptr);
    m_temporary.clear();
    return true;
}

void OutputFile::discard()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    if (m_temporary.empty())
        return;
    const TerminatingSignalsBlocked blocked;
    ::unlink(m_temporary.c_str());
    namedTemporary.store(nullptr);
    m_temporary.clear();
}

bool OutputFile::fail(int error)
{
    m_failure = std::strerror(error);
    errno = error;
    return false;
}

} // namespace zorvala::cirilico
