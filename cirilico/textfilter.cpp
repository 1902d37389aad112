// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "textfilter.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zorvala::cirilico {
namespace {

// An unlinked file in `folder`: with O_TMPFILE where the file system has it, else created under
// a unique name and unlinked at once.
int unlinkedFile(const std::string &folder)
{
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // EISDIR is what a kernel that doesn't know O_TMPFILE answers when a folder is opened for
    // writing. Other errors, such as a missing folder, go back to the caller as -1 with errno set,
    // without trying the named way.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    std::string name = folder + "/cirilico-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    // The open descriptor keeps the file alive without its name, so closing it, even by a crash,
    // frees the space.
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

} // namespace

Spool::~Spool()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Spool::append(std::string_view bytes)
{
    if (m_fd < 0) {
        const char *tmpdir = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset.
        m_fd = unlinkedFile(tmpdir && *tmpdir ? tmpdir : "/tmp");
        if (m_fd < 0)
            return false;
    }
    while (!bytes.empty()) {
        // Writing at m_size rather than at the descriptor's own offset makes m_size the only
        // record of where the data ends. After a short write of 60 bytes out of 100, m_size has
        // grown by 60 and the next turn writes the other 40 there.
        const ssize_t written
            = ::pwrite(m_fd, bytes.data(), bytes.size(), static_cast<off_t>(m_size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        m_size += static_cast<std::size_t>(written);
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

bool Spool::readAt(std::size_t offset, char *into, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::pread(m_fd, into, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // End of file sets no errno, yet the caller builds its message from errno, hence the value
        // set below.
        if (got <= 0) {
            // A spool shorter than what was appended to it: the file changed under us.
            if (got == 0)
                errno = EIO;
            return false;
        }
        into += got;
        offset += static_cast<std::size_t>(got);
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

bool Spool::drain(std::vector<char> &buffer, const std::function<bool(std::string_view)> &take)
{
    // `buffer` must not be empty: a size of 0 would never move `offset`. A spool of 300 KiB read
    // through 128 KiB goes out as 128, 128 and 44 KiB.
    for (std::size_t offset = 0; offset < m_size;) {
        const std::size_t size = std::min(buffer.size(), m_size - offset);
        if (!readAt(offset, buffer.data(), size) || !take(std::string_view(buffer.data(), size)))
            return false;
        offset += size;
    }
    clear();
    return true;
}

void Spool::clear()
{
    // The file stays open for the next text; its blocks go back now.
    if (m_fd >= 0 && ::ftruncate(m_fd, 0) != 0) {
        ::close(m_fd);
        // The next append() then creates a new file.
        m_fd = -1;
    }
    m_size = 0;
}

TextFilter::TextFilter(Sink &sink, std::size_t heldInMemory)
    : m_sink(sink)
    , m_heldInMemory(heldInMemory)
{
}

bool TextFilter::feed(std::string_view piece)
{
    if (m_letterSeen)
        return convert(piece);
    const std::size_t letter = findAsciiLetter(piece);
    if (letter == std::string_view::npos)
        return hold(piece);
    // The start held so far holds no letter, so converting it joined with this piece only
    // turns its quotes into signs, as the whole text's conversion does.
    m_letterSeen = true;
    // The order is that of the text: the bytes in memory, then the spooled ones, then this piece.
    if (!convert(m_held))
        return false;
    m_held.clear();
    m_held.shrink_to_fit();
    if (!m_spool.empty()) {
        m_spoolBuffer.resize(defaultReadSize);
        // drain() returns false for a failed read and for a failed sink alike; m_writeFailed tells
        // them apart.
        if (!m_spool.drain(
                m_spoolBuffer, [this](std::string_view bytes) { return convert(bytes); }))
            return m_writeFailed ? false : spoolFailed("read");
    }
    return convert(piece);
}

bool TextFilter::finish()
{
    const bool letterSeen = m_letterSeen;
    // Reset before any return, so that the next text starts by waiting for its own first letter.
    m_letterSeen = false;
    if (letterSeen) {
        // No input is left, but the converter may still hold bytes that could have begun a
        // sequence, and they need room.
        m_out.resize(std::max(m_out.size(), Utf8Converter::outputBound(0)));
        const char *end = m_converter.finish(m_out.data());
        return write(std::string_view(m_out.data(), static_cast<std::size_t>(end - m_out.data())));
    }
    // No letter in the whole text: it is written as it came.
    const bool wrote = write(m_held);
    m_held.clear();
    if (!wrote)
        return false;
    if (m_spool.empty())
        return true;
    m_spoolBuffer.resize(defaultReadSize);
    if (!m_spool.drain(m_spoolBuffer, [this](std::string_view bytes) { return write(bytes); }))
        return m_writeFailed ? false : spoolFailed("read");
    return true;
}

bool TextFilter::hold(std::string_view piece)
{
    // The min keeps the unsigned subtraction from wrapping below zero.
    const std::size_t room = m_heldInMemory - std::min(m_heldInMemory, m_held.size());
    if (m_spool.empty() && piece.size() <= room) {
        m_held.append(piece);
        return true;
    }
    // Once bytes are spooled, all that follows goes there too, to keep the order.
    const std::size_t kept = m_spool.empty() ? room : 0;
    // With a limit of 10 bytes and 7 held, a piece of 5 leaves 3 here and sends 2 to the spool;
    // the next piece goes there whole.
    m_held.append(piece.substr(0, kept));
    if (!m_spool.append(piece.substr(kept)))
        return spoolFailed("write");
    return true;
}

bool TextFilter::convert(std::string_view piece)
{
    // The converter gets a bare pointer, so the room for its largest output must exist beforehand.
    // The buffer only grows, which spares later pieces a new allocation.
    m_out.resize(std::max(m_out.size(), Utf8Converter::outputBound(piece.size())));
    const char *end = m_converter.convert(piece, m_out.data());
    return write(std::string_view(m_out.data(), static_cast<std::size_t>(end - m_out.data())));
}

bool TextFilter::write(std::string_view bytes)
{
    // A piece can convert to nothing while its bytes wait for the rest of a sequence; the sink
    // isn't called then.
    if (bytes.empty() || m_sink.write(bytes))
        return true;
    m_writeFailed = true;
    return false;
}

bool TextFilter::spoolFailed(const char *what)
{
    m_spoolFailure = std::string("cannot ") + what
        + " the temporary file that holds the start of the text: " + std::strerror(errno);
    return false;
}

// `buffer` must not be empty, since a read of 0 bytes would pass for the end of the text.
StreamResult convertStream(int fd, TextFilter &filter, std::vector<char> &buffer)
{
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    for (;;) {
        const ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            // finish() may write and so change errno. If it fails too, that failure is the one
            // reported.
            const int readError = errno;
            if (!filter.finish())
                return StreamResult::Failed;
            errno = readError;
            return StreamResult::ReadFailed;
        }
        if (got == 0)
            return filter.finish() ? StreamResult::Converted : StreamResult::Failed;
        if (!filter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got))))
            return StreamResult::Failed;
    }
}

} // namespace zorvala::cirilico
