// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "skrivo.h"
#include "textfilter.h"
#include "utf8_text.h"

namespace {

using zorvala::cirilico::StreamResult;
using zorvala::cirilico::TextFilter;
using zorvala::testing::literalUnSkrivoBytes;
using zorvala::testing::utf8FromUtf16;

// Collects the converted bytes and can be told to start refusing them, which stands for an output
// that fails partway.
class StringSink final : public zorvala::cirilico::Sink {
public:
    bool write(std::string_view bytes) override
    {
        // failAfter is the room left, and a write is taken whole or refused whole. With 3 left,
        // two bytes pass and leave 1; two more are then refused, and neither the room nor the
        // collected text changes.
        if (failAfter < bytes.size())
            return false;
        failAfter -= bytes.size();
        written.append(bytes);
        return true;
    }

    std::string written;
    // The default is the largest size, in effect no limit.
    std::size_t failAfter = std::string::npos;
};

// A file holding `bytes`, read back through convertStream as the program reads its files.
class InputFile {
public:
    explicit InputFile(std::string_view bytes)
        : m_file(std::tmpfile())
    {
        std::fwrite(bytes.data(), 1, bytes.size(), m_file);
        // Reading goes through the descriptor, which doesn't see bytes still waiting in the stdio
        // buffer, so they must be flushed first.
        std::fflush(m_file);
    }
    InputFile(const InputFile &) = delete;
    InputFile &operator=(const InputFile &) = delete;
    ~InputFile() { std::fclose(m_file); }

    // Writing left the file offset at the end, so without the seek the first read would find no
    // text. The descriptor still belongs to this object, which has to outlive the reading.
    int rewound() const
    {
        ::lseek(fileno(m_file), 0, SEEK_SET);
        return fileno(m_file);
    }

private:
    std::FILE *m_file;
};

std::string readThrough(
    std::string_view text, std::size_t readSize, std::size_t heldInMemory, StreamResult &result)
{
    const InputFile file(text);
    StringSink sink;
    TextFilter filter(sink, heldInMemory);
    // The buffer's size sets the largest read, which is how a test chooses where the input is
    // split.
    std::vector<char> buffer(readSize);
    result = zorvala::cirilico::convertStream(file.rewound(), filter, buffer);
    return sink.written;
}

struct FilterCase {
    const char *name;
    // A std::string rather than a C string, since one case contains NUL bytes.
    std::string input;
};

// GoogleTest finds this by argument lookup and prints the name in place of the raw bytes of the
// input.
void PrintTo(const FilterCase &c, std::ostream *os)
{
    *os << c.name;
}

std::string repeated(std::string_view piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

class ReadSizes : public ::testing::TestWithParam<FilterCase> { };

// Every read size up to a sequence and a half puts a read boundary inside every sequence, and
// a held start of three bytes makes the longer letter-free starts go to the spool.
TEST_P(ReadSizes, EveryReadSizeGivesTheLiteralConversionOfTheWholeFile)
{
    const std::string &input = GetParam().input;
    // The reference is worked out from the whole input at once, so it can't depend on read
    // boundaries.
    const std::string expected = literalUnSkrivoBytes(zorvala::Skrivo(), input);
    for (const std::size_t heldInMemory : {std::size_t{3}, TextFilter::defaultHeldInMemory}) {
        // With both memory bounds, that makes 16 conversions of each input.
        for (std::size_t readSize = 1; readSize <= 8; ++readSize) {
            StreamResult result{};
            EXPECT_EQ(readThrough(input, readSize, heldInMemory, result), expected)
                << "reads of " << readSize << ", " << heldInMemory << " bytes held in memory";
            EXPECT_EQ(result, StreamResult::Converted);
        }
    }
}

// The length 12 in NulBytes is given because construction from a plain literal would stop at the
// first NUL; it covers the eleven bytes written out and the literal's own terminator.
INSTANTIATE_TEST_SUITE_P(Files, ReadSizes,
    ::testing::Values(FilterCase{"Empty", ""},
        FilterCase{"EverySequence",
            "Yo Zh Shhch Shh Ch Eh' Yu Ya yo zh shhch shh ch eh' \" ' yu ya, Shhchshhchshh"},
        FilterCase{"NearMisses", "SHHCH sh shch shhh chch EH' Eh'' YO yO shhc shhC eh"},
        FilterCase{"InvalidUtf8AroundSequences",
            "\xFFsh\x80h \xC3ya\xE2\x82 e\xC0\xAFh' \xED\xA0\x80zh\xF4\x90\x80\x80 y\xFE"},
        FilterCase{"LetterFreeStartThenLetter", "'\"12 ''\"\" \xD0\x96 -- \"\"'x"},
        FilterCase{"LetterFreeFile", "'\"12 ''\"\" \xD0\x96\xFF -- \"\"' \r\n"},
        FilterCase{"LetterFreeStartBeyondTheHeldBytes", repeated("'\" \xD0\x96", 40) + "Ya'"},
        FilterCase{"NulBytes", std::string("a\0'\0sh\0h\0\0\"", 12)},
        FilterCase{"ByteOrderMarkAndCrLf", "\xEF\xBB\xBFPrivet,\r\nmir!\r\n"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(LetterFreeStart, ComesOutByteForByteWhenNoLetterFollows)
{
    // Each piece is 8 bytes, four of them the emoji, so the input is 40,000 bytes: far over the
    // 1,000 held in memory and spread over several reads. It has no ASCII letter, so the quotes
    // have to stay as typed.
    const std::string input = repeated("\"'\xF0\x9F\x98\x80 \x01", 5000);
    StreamResult result{};
    EXPECT_EQ(readThrough(input, 4096, 1000, result), input);
    EXPECT_EQ(result, StreamResult::Converted);
}

TEST(LetterFreeStart, QuotesBecomeSignsWhenALetterFollows)
{
    // The only letter is the last of 9,001 bytes, so the quotes read long before it, most of them
    // beyond the 1,000 held, must still be converted. Each piece grows from 3 bytes to 5, as a
    // sign takes two bytes in UTF-8.
    const std::string input = repeated("\"' ", 3000) + "d";
    StreamResult result{};
    EXPECT_EQ(readThrough(input, 4096, 1000, result), repeated(utf8FromUtf16(u"ъь "), 3000) + "д");
}

// The spool is used beyond the bytes held in memory, and only then: with nowhere to put a
// temporary file, a start longer than the bound fails, a shorter one does not.
TEST(LetterFreeStart, IsSpooledOnlyBeyondTheBytesHeldInMemory)
{
    const char *tmpdir = std::getenv("TMPDIR");
    // Copied before setenv(), which may invalidate the pointer from getenv(). From then on tmpdir
    // only tells whether the variable was set.
    const std::string saved = tmpdir ? tmpdir : "";
    ::setenv("TMPDIR", "/proc/self/no-such-folder", 1);
    StreamResult result{};
    // Exactly at the bound: 100 bytes still fit in memory, and the 101 below are one too many.
    readThrough(std::string(100, '\''), 7, 100, result);
    EXPECT_EQ(result, StreamResult::Converted);

    const InputFile file(std::string(101, '\''));
    StringSink sink;
    TextFilter filter(sink, 100);
    std::vector<char> buffer(7);
    EXPECT_EQ(
        zorvala::cirilico::convertStream(file.rewound(), filter, buffer), StreamResult::Failed);
    // The sink accepted everything it was given, so a spool failure must not be reported as a
    // failed write.
    EXPECT_FALSE(filter.writeFailed());
    EXPECT_NE(filter.spoolFailure().find("temporary file"), std::string::npos);
    if (tmpdir)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}

TEST(Failures, AFailedWriteStopsTheConversion)
{
    StringSink sink;
    // Cyrillic letters take two bytes each, so the converted text is well over 3 bytes and can't
    // be written in full.
    sink.failAfter = 3;
    TextFilter filter(sink);
    EXPECT_FALSE(filter.feed("privet, mir"));
    EXPECT_TRUE(filter.writeFailed());
}

TEST(Failures, AReadErrorEndsTheTextWithWhatWasRead)
{
    // Reading a folder fails at once (EISDIR).
    const int folder = ::open("/", O_RDONLY);
    // Opening a folder for reading succeeds; it is the read that fails, so the error arises inside
    // convertStream().
    ASSERT_GE(folder, 0);
    StringSink sink;
    TextFilter filter(sink);
    std::vector<char> buffer(16);
    EXPECT_EQ(zorvala::cirilico::convertStream(folder, filter, buffer), StreamResult::ReadFailed);
    // errno must still hold the read's error after convertStream() returns, so it is checked
    // before close() can change it.
    EXPECT_EQ(errno, EISDIR);
    ::close(folder);
}

} // namespace
