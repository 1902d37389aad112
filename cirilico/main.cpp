// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// cirilico: the conversion of the window as a command-line filter, UTF-8 in and out.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "outputfile.h"
#include "skrivo.h"
#include "textfilter.h"

namespace {

using zorvala::cirilico::OutputFile;
using zorvala::cirilico::StreamResult;
using zorvala::cirilico::TextFilter;

constexpr std::string_view program = "cirilico";

void report(std::string_view subject, std::string_view reason)
{
    std::string line(program);
    line.append(": ").append(subject);
    if (!reason.empty())
        line.append(": ").append(reason);
    line.push_back('\n');
    std::fwrite(line.data(), 1, line.size(), stderr);
}

// Writes to a file descriptor, whole, keeping the reason of a failure.
class FdSink final : public zorvala::cirilico::Sink {
public:
    explicit FdSink(int fd)
        : m_fd(fd)
    {
    }

    bool write(std::string_view bytes) override
    {
        while (!bytes.empty()) {
            const ssize_t written = ::write(m_fd, bytes.data(), bytes.size());
            if (written < 0) {
                if (errno == EINTR)
                    continue;
                m_error = errno;
                return false;
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
        return true;
    }

    [[nodiscard]] int error() const noexcept { return m_error; }

private:
    int m_fd;
    int m_error = 0;
};

std::string utf8Of(std::u16string_view units)
{
    // The tables hold ASCII and Cyrillic letters only: one or two bytes each.
    std::string out;
    for (const char16_t unit : units) {
        if (unit < 0x80) {
            out.push_back(static_cast<char>(unit));
        } else {
            out.push_back(static_cast<char>(0xC0 | unit >> 6));
            out.push_back(static_cast<char>(0x80 | (unit & 0x3F)));
        }
    }
    return out;
}

std::string trimmed(const std::string &line)
{
    return line.substr(0, line.find_last_not_of(' ') + 1);
}

constexpr std::string_view usageLine = "Usage: cirilico [OPTION]... [FILE]...\n";

std::string helpText()
{
    std::string text(usageLine);
    text += "Convert text typed in the Latin scheme of Zorvala Cirílico into Cyrillic.\n"
            "\n"
            "Writes the conversion of each FILE to standard output, in order. With no FILE, or\n"
            "when FILE is -, reads standard input. Each file is converted as one whole text,\n"
            "UTF-8 in and out; a text without any ASCII letter is written unchanged. Every byte\n"
            "that is not part of a Latin letter or sequence passes through unchanged, invalid\n"
            "UTF-8 included.\n"
            "\n"
            "  -o, --output=FILE  write to FILE, replacing it only once everything succeeded\n"
            "      --help         display this help and exit\n"
            "      --version      output version information and exit\n"
            "\n"
            "Sequences, taken first, in this order (\" is the double quote, ' the apostrophe):\n";
    const zorvala::Skrivo tables;
    std::string line;
    const auto add = [&](const zorvala::LetterPair &row) {
        std::string entry = "  " + utf8Of(row.latin) + " " + utf8Of(row.letter);
        // Every Cyrillic letter takes two bytes and shows as one column.
        const std::size_t columns = entry.size() - row.letter.size();
        if (line.size() > 0 && line.size() + entry.size() > 72) {
            text += trimmed(line) + "\n";
            line.clear();
        }
        line += entry + std::string(columns < 10 ? 10 - columns : 0, ' ');
    };
    for (const zorvala::LetterPair &row : tables.compoundLetters)
        add(row);
    text += trimmed(line) + "\nThen one letter for one letter:\n";
    line.clear();
    std::string unmapped;
    for (char latin = 'A'; latin <= 'z'; ++latin) {
        if (latin == 'Z' + 1)
            latin = 'a';
        bool mapped = false;
        for (const zorvala::LetterPair &row : tables.simpleLetters) {
            if (row.latin[0] == static_cast<char16_t>(latin)) {
                add(row);
                mapped = true;
            }
        }
        if (!mapped)
            unmapped += unmapped.empty() ? std::string(1, latin) : std::string(", ") + latin;
    }
    text += trimmed(line) + "\n" + unmapped + " stay as they are.\n";
    return text;
}

// A descriptor of 0 to 2 that the caller left closed would go to the first file the program
// opens: the file of -o read as standard input and committed, the spool written as standard
// output. Each is opened on /dev/null the other way round (0 for writing, 1 and 2 for
// reading), so that using it still fails as using a closed one does, with EBADF.
bool openStandardDescriptors()
{
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // The lowest free descriptor, so `fd` itself: those below it are open by now.
        if (::open("/dev/null", fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) != fd)
            return false;
    }
    return true;
}

int usageError(std::string_view problem)
{
    report(problem, "");
    std::string text(usageLine);
    text += "Try 'cirilico --help' for more information.\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return 2;
}

int writeFailure(const OutputFile *output, int error)
{
    // A reader that went away ends the program as it ends cat: by the signal, quietly.
    if (error == EPIPE && output == nullptr) {
        std::signal(SIGPIPE, SIG_DFL);
        std::raise(SIGPIPE);
    }
    if (output != nullptr)
        report(output->path(), std::strerror(error));
    else
        report("write error", std::strerror(error));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    if (!openStandardDescriptors()) {
        report("/dev/null", std::strerror(errno));
        return 1;
    }
    std::vector<std::string> files;
    std::string outputPath;
    bool hasOutput = false;
    bool optionsEnd = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnd || arg == "-" || arg.empty() || arg[0] != '-') {
            files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnd = true;
        } else if (arg == "--help") {
            const std::string text = helpText();
            std::fwrite(text.data(), 1, text.size(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        } else if (arg == "--version") {
            std::printf("cirilico (Zorvala Cirílico) %s\n", ZORVALA_VERSION);
            return std::fflush(stdout) == 0 ? 0 : 1;
        } else if (arg == "-o" || arg == "--output") {
            if (i + 1 == argc)
                return usageError("option '" + std::string(arg) + "' requires an argument");
            outputPath = argv[++i];
            hasOutput = true;
        } else if (arg.starts_with("--output=")) {
            outputPath = arg.substr(9);
            hasOutput = true;
        } else if (arg.starts_with("-o")) {
            outputPath = arg.substr(2);
            hasOutput = true;
        } else {
            return usageError("unrecognized option '" + std::string(arg) + "'");
        }
    }
    if (hasOutput && outputPath.empty())
        return usageError("the output file name is empty");
    if (files.empty())
        files.emplace_back("-");

    OutputFile output(outputPath);
    if (hasOutput && !output.open()) {
        report(outputPath, output.failure());
        return 1;
    }
    if (!hasOutput) {
        // A pipe of the default 64 KiB wakes its reader four times per converted read; one of
        // 1 MiB (the most an unprivileged process may ask for) wakes it once per read.
        struct stat out = {};
        if (::fstat(STDOUT_FILENO, &out) == 0 && S_ISFIFO(out.st_mode))
            ::fcntl(STDOUT_FILENO, F_SETPIPE_SZ, 1 << 20);
    }
    FdSink sink(hasOutput ? output.fd() : STDOUT_FILENO);
    const OutputFile *outputFile = hasOutput ? &output : nullptr;

    int status = 0;
    std::vector<char> buffer(zorvala::cirilico::defaultReadSize);
    for (const std::string &file : files) {
        const bool standardInput = file == "-";
        const int fd = standardInput ? STDIN_FILENO : ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            report(file, std::strerror(errno));
            status = 1;
            continue;
        }
        TextFilter filter(sink);
        const StreamResult result = zorvala::cirilico::convertStream(fd, filter, buffer);
        const int readError = errno;
        if (!standardInput)
            ::close(fd);
        if (result == StreamResult::ReadFailed) {
            report(standardInput ? "standard input" : file, std::strerror(readError));
            status = 1;
        } else if (result == StreamResult::Failed) {
            if (filter.writeFailed())
                return writeFailure(outputFile, sink.error());
            report(standardInput ? "standard input" : file, filter.spoolFailure());
            status = 1;
        }
    }
    if (hasOutput) {
        if (status != 0)
            return status;
        if (!output.commit())
            return writeFailure(outputFile, errno);
    } else if (::close(STDOUT_FILENO) != 0 && errno != EBADF) {
        return writeFailure(nullptr, errno);
    }
    return status;
}
