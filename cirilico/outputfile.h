// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The file of -o.
#pragma once

#include <string>

namespace zorvala::cirilico {

// The output file of -o. A regular file, or a new one, is written as a temporary file in the
// folder of the file and put in its place only by commit(), so that a failure leaves the file
// as it was, even when it is one of the inputs; a symbolic link is followed, and the file it
// leads to is the one replaced. Anything else that exists under the name (a device, a fifo) is
// opened and written in place, as the shell's > writes it: it is never replaced.
//
// Nothing is left behind by a process that ends before commit(), whatever ends it: the
// temporary file has no name (O_TMPFILE) until commit() gives it one, which it does with the
// terminating signals (SIGHUP, SIGINT, SIGQUIT, SIGTERM) blocked. Where the file system has no
// unnamed files, the temporary file gets a hidden name at once, and a handler of those signals
// (installed unless the signal is ignored) removes it before the process ends by the signal.
// Only one OutputFile is open at a time.
class OutputFile {
public:
    enum class Temporary {
        Unnamed, // O_TMPFILE, or Named where the file system has no unnamed files
        Named, // for tests: the hidden name at once, as on a file system without O_TMPFILE
    };

    explicit OutputFile(std::string path);
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;
    ~OutputFile();

    // Opens the output: the temporary file, or the device or fifo itself. False on a failure,
    // which failure() describes; a folder and a symbolic link that leads to no file are
    // refused.
    bool open(Temporary temporary = Temporary::Unnamed);

    // Puts the written file in place of the output (a device or fifo is only closed). False
    // with errno set; the temporary file is removed and the output left as it was.
    bool commit();
    // Removes the temporary file, if any. commit() is then a failure.
    void discard();

    [[nodiscard]] int fd() const noexcept { return m_fd; }
    [[nodiscard]] const std::string &path() const noexcept { return m_path; }
    [[nodiscard]] const std::string &failure() const noexcept { return m_failure; }

private:
    bool fail(int error);
    bool createTemporary(const std::string &folder, Temporary temporary);
    bool linkUnnamed(const std::string &folder);

    std::string m_path;
    std::string m_replaced; // the regular file that commit() replaces: m_path, or its link's end
    std::string m_temporary; // the temporary file's name, while it has one
    std::string m_failure;
    int m_fd = -1;
    bool m_unnamed = false;
    bool m_inPlace = false;
};

} // namespace zorvala::cirilico
