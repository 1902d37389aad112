// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The streaming part of the command-line filter: one text read in pieces, converted in bounded
// memory, written to a sink.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "skrivo_utf8.h"

namespace zorvala::cirilico {

// Where the converted bytes go.
class Sink {
public:
    virtual ~Sink() = default;
    // Writes all of `bytes`; false when that failed (the sink keeps the reason).
    virtual bool write(std::string_view bytes) = 0;
};

// The unlinked temporary file that holds the part of a letter-free start that memory does not.
class Spool {
public:
    Spool() = default;
    Spool(const Spool &) = delete;
    Spool &operator=(const Spool &) = delete;
    ~Spool();

    // Appends `bytes`, creating the file on first use in $TMPDIR, else /tmp. False on failure,
    // with errno set.
    bool append(std::string_view bytes);
    // Hands everything appended, in order, to `take` in pieces of `buffer`'s size, then empties
    // the spool. False when reading failed (errno set) or `take` returned false.
    bool drain(std::vector<char> &buffer, const std::function<bool(std::string_view)> &take);
    [[nodiscard]] bool empty() const noexcept { return m_size == 0; }

private:
    bool readAt(std::size_t offset, char *into, std::size_t size);
    void clear();

    int m_fd = -1;
    std::size_t m_size = 0;
};

// Converts one text as Skrivo::unSkrivo converts it whole. While no ASCII letter has appeared,
// nothing can be written (the apostrophes and double quotes of the text so far become soft and
// hard signs only if a letter follows): up to `heldInMemory` bytes of that start wait in
// memory, the rest in a Spool. From the first letter on, every piece is converted and written
// at once, the few bytes that may begin a sequence aside.
class TextFilter {
public:
    static constexpr std::size_t defaultHeldInMemory = std::size_t{1} << 20;

    explicit TextFilter(Sink &sink, std::size_t heldInMemory = defaultHeldInMemory);

    // Converts the next piece. False on a failure (see writeFailed).
    bool feed(std::string_view piece);
    // The text ends: writes what was held. False on a failure. Ready for a new text after.
    bool finish();

    // After a failure: true when the sink failed (it keeps the reason), false when the spool
    // did, which spoolFailure() then describes.
    [[nodiscard]] bool writeFailed() const noexcept { return m_writeFailed; }
    [[nodiscard]] const std::string &spoolFailure() const noexcept { return m_spoolFailure; }

private:
    bool hold(std::string_view piece);
    bool convert(std::string_view piece);
    bool write(std::string_view bytes);
    bool spoolFailed(const char *what);

    Sink &m_sink;
    std::size_t m_heldInMemory;
    Utf8Converter m_converter;
    bool m_letterSeen = false;
    std::string m_held;
    Spool m_spool;
    std::vector<char> m_out;
    std::vector<char> m_spoolBuffer;
    std::string m_spoolFailure;
    bool m_writeFailed = false;
};

// How a read of a whole file or stream ended.
enum class StreamResult { Converted, ReadFailed, Failed };

// Reads `fd` to its end, `readSize` bytes at a time, and converts it as one text through
// `filter`. ReadFailed leaves errno, after the part read was converted and written as a whole
// text; Failed is the filter's failure (see TextFilter::writeFailed).
StreamResult convertStream(int fd, TextFilter &filter, std::vector<char> &buffer);

inline constexpr std::size_t defaultReadSize = std::size_t{128} << 10;

} // namespace zorvala::cirilico
