// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <tuple>

#include "outputfile.h"

namespace {

using zorvala::cirilico::OutputFile;
using Temporary = OutputFile::Temporary;

// A fresh folder holding one file, "out", with "before" in it, mode 0640.
class OutputFolder {
public:
    OutputFolder()
    {
        const char *tmpdir = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp() overwrites the X's in place, so the pattern
        // must be a writable string, and afterwards it holds the folder's real name.
        std::string pattern = std::string(tmpdir && *tmpdir ? tmpdir : "/tmp") + "/output-XXXXXX";
        m_folder = ::mkdtemp(pattern.data()) ? pattern : std::string();
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before a test opens it. chmod() then sets the mode exactly, whatever the umask.
        std::ofstream(out()) << "before";
        ::chmod(out().c_str(), 0640);
    }
    // A copy would remove the same folder a second time, and the first removal would take it from
    // under the other object.
    OutputFolder(const OutputFolder &) = delete;
    OutputFolder &operator=(const OutputFolder &) = delete;
    ~OutputFolder() { std::filesystem::remove_all(m_folder); }

    [[nodiscard]] std::string out() const { return m_folder + "/out"; }

    [[nodiscard]] std::set<std::string> names() const
    {
        // Directory order is unspecified, so a set makes the comparison stable. Dot files are
        // listed too, so a leftover temporary file shows even under a hidden name.
        std::set<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(m_folder))
            names.insert(entry.path().filename().string());
        return names;
    }

    [[nodiscard]] std::string outText() const
    {
        // A file that can't be opened reads as an empty string, which differs from both "before"
        // and "after".
        std::ifstream in(out());
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string m_folder;
};

// The result becomes part of a test name, where GoogleTest accepts only letters, digits and
// underscores.
std::string nameOf(Temporary temporary)
{
    return temporary == Temporary::Unnamed ? "Unnamed" : "Named";
}

void writeAll(const OutputFile &output, std::string_view bytes)
{
    // A short write counts as a failure. The assertion returns from this helper alone, so the
    // calling test carries on, already marked as failed.
    ASSERT_EQ(::write(output.fd(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// Each test runs once per kind of temporary file, as both must look the same from outside.
class TemporaryFiles : public ::testing::TestWithParam<Temporary> { };

TEST_P(TemporaryFiles, CommitReplacesTheFileKeepingItsPermissions)
{
    const OutputFolder folder;
    OutputFile output(folder.out());
    ASSERT_TRUE(output.open(GetParam())) << output.failure();
    writeAll(output, "after");
    // Until commit() the bytes are only in the temporary file, so a reader of the target still
    // sees the old text.
    EXPECT_EQ(folder.outText(), "before");
    ASSERT_TRUE(output.commit());
    EXPECT_EQ(folder.outText(), "after");
    struct stat out = {};
    ASSERT_EQ(::stat(folder.out().c_str(), &out), 0);
    // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits,
    // so an extra bit would show as well.
    EXPECT_EQ(out.st_mode & 07777, 0640U);
    EXPECT_EQ(folder.names(), std::set<std::string>{"out"});
}

TEST_P(TemporaryFiles, DiscardLeavesTheFileAsItWasAndNothingElse)
{
    const OutputFolder folder;
    {
        // The inner scope destroys the output without a commit, before the folder is examined.
        OutputFile output(folder.out());
        ASSERT_TRUE(output.open(GetParam())) << output.failure();
        writeAll(output, "after");
    }
    EXPECT_EQ(folder.outText(), "before");
    EXPECT_EQ(folder.names(), std::set<std::string>{"out"});
}

INSTANTIATE_TEST_SUITE_P(OutputFile, TemporaryFiles,
    ::testing::Values(Temporary::Unnamed, Temporary::Named),
    [](const auto &info) { return nameOf(info.param); });

// Two kinds of temporary file and three signals give six cases.
class Interrupted : public ::testing::TestWithParam<std::tuple<Temporary, int>> { };

// The signal comes while the output is half written: the process ends by it, as it would
// without a handler, and the folder holds the file as it was and nothing else.
TEST_P(Interrupted, EndsByTheSignalLeavingNothingBehind)
{
    const auto [temporary, signal] = GetParam();
    struct sigaction current = {};
    ::sigaction(signal, nullptr, &current);
    // The call above passes no new action, so it only queries. Under nohup, for instance, SIGHUP
    // is ignored, the child would not die of it, and the expectation below could not hold.
    if (current.sa_handler == SIG_IGN)
        GTEST_SKIP() << "the signal is ignored by whoever started the tests, so it stays ignored";
    // The death test forks where it stands (its "fast" style): the child writes into this
    // folder, not into one of its own.
    const OutputFolder folder;
    EXPECT_EXIT(
        {
            OutputFile output(folder.out());
            if (output.open(temporary)) {
                // Reached only in the child. If open() fails or the signal doesn't end the
                // process, the child exits with 0 instead, which KilledBySignal rejects.
                writeAll(output, "after");
                std::raise(signal);
            }
            std::exit(0);
        },
        ::testing::KilledBySignal(signal), "");
    // The parent checks the folder after the child's death, so whatever the child left behind
    // would be seen here.
    EXPECT_EQ(folder.outText(), "before");
    EXPECT_EQ(folder.names(), std::set<std::string>{"out"});
}

INSTANTIATE_TEST_SUITE_P(OutputFile, Interrupted,
    ::testing::Combine(::testing::Values(Temporary::Unnamed, Temporary::Named),
        ::testing::Values(SIGHUP, SIGINT, SIGTERM)),
    [](const auto &info) {
        // Gives names such as Unnamed_Hup or Named_Term.
        const int signal = std::get<1>(info.param);
        return nameOf(std::get<0>(info.param)) + "_"
            + (signal == SIGHUP        ? "Hup"
                    : signal == SIGINT ? "Int"
                                       : "Term");
    });

} // namespace
