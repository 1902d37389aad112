// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The conversion kept up to date edit by edit: the text models' edits, the conversion of the
// parts around an edit, and the screen state's live conversion, each against converting and
// setting the whole text (what the screen did before it converted edit by edit).
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <vector>

#include "liveconversion.h"
#include "myhomepagestate.h"
#include "testmain.h"
#include "textmodel.h"

using namespace zorvala;

Q_DECLARE_METATYPE(zorvala::TextEdit)

namespace {

std::uint64_t testSeed()
{
    if (const char *fixed = std::getenv("ZORVALA_TEST_SEED"))
        return std::strtoull(fixed, nullptr, 10);
    return std::random_device{}();
}

QByteArray replayHint(std::uint64_t seed, int step)
{
    return QByteArray("step ") + QByteArray::number(step)
        + ", replay with ZORVALA_TEST_SEED=" + QByteArray::number(seed);
}

// Rich in sequences, their near misses and overlaps ("shhch", "eh'", "Yo", ...), with line
// breaks, digits, Cyrillic letters and a character outside the Basic Multilingual Plane.
const QString sequenceAlphabet
    = QStringLiteral("SshcCEeyYouaZz'\"hh жЩ09\n") + QChar(0xD83D) + QChar(0xDE00);
// No ASCII letter at all: the engine leaves such a text as it is, quotes and apostrophes too.
const QString letterlessAlphabet = QStringLiteral("'\"09 .,\nжЩ");

QString randomText(std::mt19937_64 &rng, const QString &alphabet, qsizetype maxLength)
{
    std::uniform_int_distribution<qsizetype> length(0, maxLength);
    std::uniform_int_distribution<qsizetype> pick(0, alphabet.size() - 1);
    QString text(length(rng), u' ');
    for (QChar &unit : text)
        unit = alphabet[pick(rng)];
    return text;
}

// One random edit of a text: where, how much goes, what comes. Mostly a few units, as typing
// is; now and then a long paste or a long cut, so that edits span many pieces.
struct RandomEdit {
    qsizetype position;
    qsizetype removed;
    QString inserted;
};

RandomEdit randomEdit(std::mt19937_64 &rng, qsizetype size, const QString &alphabet)
{
    std::uniform_int_distribution<int> kind(0, 99);
    const int k = kind(rng);
    const qsizetype position = std::uniform_int_distribution<qsizetype>(0, size)(rng);
    qsizetype maxRemoved = k < 90 ? 3 : size;
    const qsizetype removed
        = std::uniform_int_distribution<qsizetype>(0, std::min(maxRemoved, size - position))(rng);
    const QString inserted = randomText(rng, alphabet, k < 90 ? 4 : (k < 97 ? 3000 : 0));
    return {position, removed, inserted};
}

QString applied(QString text, qsizetype position, qsizetype removed, QStringView inserted)
{
    return text.replace(position, removed, inserted.toString());
}

} // namespace

class TextModelEditTest : public QObject {
    Q_OBJECT

private slots:
    void replaceChangesTheSmallestEdit_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<TextEdit>("edit");
        QTest::newRow("insert") << "privet" << 2 << 0 << "XY" << TextEdit{2, 0, 2};
        QTest::newRow("repeated unit, counted from the front")
            << "aaa" << 1 << 0 << "a" << TextEdit{3, 0, 1};
        QTest::newRow("wider than what changes")
            << "privet" << 1 << 4 << "rIve" << TextEdit{2, 1, 1};
        QTest::newRow("delete") << "privet" << 0 << 3 << "" << TextEdit{0, 3, 0};
        QTest::newRow("shorter, shared start") << "схх" << 0 << 3 << "с" << TextEdit{1, 2, 0};
        QTest::newRow("past the end clamps") << "privet" << 4 << 99 << "!" << TextEdit{4, 2, 1};
    }
    void replaceChangesTheSmallestEdit()
    {
        QFETCH(QString, before);
        QFETCH(int, position);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QFETCH(TextEdit, edit);
        TextModel model;
        model.setText(before);
        std::optional<TextEdit> seen;
        model.addListener([&] {
            QVERIFY(!model.previousText());
            if (model.edit())
                seen = *model.edit();
        });
        model.replace(position, removed, inserted, {}, {});
        QVERIFY(seen);
        QCOMPARE(*seen, edit);
        QVERIFY(!model.edit());
        const qsizetype from = std::min<qsizetype>(position, before.size());
        QCOMPARE(model.text(),
            applied(before, from, std::min<qsizetype>(removed, before.size() - from), inserted));
    }

    void theRevisionCountsTextChangesOnly()
    {
        TextModel model;
        QCOMPARE(model.textRevision(), quint64(0));
        model.setText(QStringLiteral("da"));
        QCOMPARE(model.textRevision(), quint64(1));
        model.setSelection({1, 1}, {});
        model.setValue({QStringLiteral("da"), {0, 2}, {0, 1}});
        model.replace(0, 1, u"d", {}, {});
        model.setText(QStringLiteral("da"));
        QCOMPARE(model.textRevision(), quint64(1));
        model.replace(2, 0, u"!", {3, 3}, {});
        model.setValue({QStringLiteral("net"), {}, {}});
        QCOMPARE(model.textRevision(), quint64(3));
    }

    // The smallest edit found from the replacement alone is the one the two whole texts give.
    void theSmallestEditOfAReplacementIsTheDifferenceOfTheTexts()
    {
        const std::uint64_t seed = testSeed();
        std::mt19937_64 rng(seed);
        const QString alphabet = QStringLiteral("aab");
        for (int step = 0; step < 20000; ++step) {
            const QString before = randomText(rng, alphabet, 12);
            const RandomEdit edit = randomEdit(rng, before.size(), alphabet);
            const QString after = applied(before, edit.position, edit.removed, edit.inserted);
            const TextDifference whole = differenceOf(before, after);
            const TextDifference local
                = differenceOf(before, edit.position, edit.removed, edit.inserted);
            QVERIFY2(local.prefix == whole.prefix && local.suffix == whole.suffix,
                replayHint(seed, step));
        }
    }
};

class LiveConversionTest : public QObject {
    Q_OBJECT

private slots:
    void anEditConvertsAsTheWholeTextDoes_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("removed");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("expected");
        const QString many = QString(3000, u'a');
        const QString manyCyrillic = QString(3000, u'а');
        QTest::newRow("into the empty text") << "" << 0 << 0 << "privet"
                                             << "привет";
        QTest::newRow("a sequence completed") << "sh" << 2 << 0 << "h"
                                              << "ш";
        QTest::newRow("a sequence broken") << "shhch" << 2 << 0 << "x"
                                           << "схxхч";
        QTest::newRow("a longer sequence completed") << "shh" << 3 << 0 << "ch"
                                                     << "щ";
        QTest::newRow("the apostrophe of eh'") << "eh" << 2 << 0 << "'"
                                               << "э";
        QTest::newRow("the first letter converts the quotes before it")
            << "'' 12 \"" << 7 << 0 << "a"
            << "ьь 12 ъа";
        QTest::newRow("without its last letter the text stays as typed") << "d' \"" << 0 << 1 << ""
                                                                         << "' \"";
        QTest::newRow("a quote among letters far from them")
            << many + " " << 3001 << 0 << "'" << manyCyrillic + " ь";
        QTest::newRow("deep in a long text")
            << many + "sh" + many << 3002 << 0 << "h" << manyCyrillic + "ш" + manyCyrillic;
        QTest::newRow("a long paste in the middle") << "da net" << 3 << 0 << many + "\n"
                                                    << "да " + manyCyrillic + "\nнет";
        QTest::newRow("a long paste without letters into a text with one")
            << "da" << 2 << 0 << QStringLiteral("' ").repeated(1500)
            << "да" + QStringLiteral("ь ").repeated(1500);
        QTest::newRow("a long cut")
            << many + "yo" + many << 10 << 2990 << "" << QString(10, u'а') + "ё" + manyCyrillic;
    }
    void anEditConvertsAsTheWholeTextDoes()
    {
        QFETCH(QString, before);
        QFETCH(int, position);
        QFETCH(int, removed);
        QFETCH(QString, inserted);
        QFETCH(QString, expected);
        LiveConversion conversion;
        QString cyrillic = conversion.reset(before);
        QCOMPARE(cyrillic, convertLatinText(before));
        const QString after = applied(before, position, removed, inserted);
        const Replacement replacement
            = conversion.update(after, {position, removed, inserted.size()});
        cyrillic.replace(replacement.position, replacement.removed, replacement.inserted);
        QCOMPARE(cyrillic, expected);
        QCOMPARE(cyrillic, convertLatinText(after));
        QCOMPARE(conversion.latinSize(), after.size());
    }

    void randomEditsKeepTheWholeConversion_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::addColumn<int>("steps");
        QTest::newRow("sequences") << sequenceAlphabet << 4000;
        QTest::newRow("without letters, then with") << letterlessAlphabet + "a" << 3000;
    }
    void randomEditsKeepTheWholeConversion()
    {
        QFETCH(QString, alphabet);
        QFETCH(int, steps);
        const std::uint64_t seed = testSeed();
        std::mt19937_64 rng(seed);
        LiveConversion conversion;
        QString latin;
        QString cyrillic = conversion.reset(latin);
        for (int step = 0; step < steps; ++step) {
            RandomEdit edit = randomEdit(rng, latin.size(), alphabet);
            if (latin.size() > 8000) // keep the text a few pieces long
                edit.removed = latin.size() - edit.position;
            latin.replace(edit.position, edit.removed, edit.inserted);
            const Replacement replacement
                = conversion.update(latin, {edit.position, edit.removed, edit.inserted.size()});
            cyrillic.replace(replacement.position, replacement.removed, replacement.inserted);
            QVERIFY2(cyrillic == convertLatinText(latin), replayHint(seed, step));
        }
    }
};

// The screen's state against a reference that sets the whole conversion on every change, as
// the screen did before: the same Cyrillic value after every change, notified as often, and
// changed by the same smallest edit, which is what the right pane's document receives.
class LiveScreenTest : public QObject {
    Q_OBJECT

    struct Reference {
        TextModel cyrillic;
        int notifications = 0;
    };

private slots:
    void matchesSettingTheWholeConversion_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::newRow("sequences") << sequenceAlphabet;
        QTest::newRow("without letters, then with") << letterlessAlphabet + "a";
    }
    void matchesSettingTheWholeConversion()
    {
        QFETCH(QString, alphabet);
        const std::uint64_t seed = testSeed();
        std::mt19937_64 rng(seed);
        MyHomePageState state;
        state.start();
        TextModel &latin = *state.latinText();
        TextModel &cyrillic = *state.cyrillicText();

        Reference reference;
        latin.addListener([&] { reference.cyrillic.setText(convertLatinText(latin.text())); });
        reference.cyrillic.addListener([&] { ++reference.notifications; });
        int notifications = 0;
        std::optional<TextEdit> edit;
        cyrillic.addListener([&] {
            ++notifications;
            if (cyrillic.edit())
                edit = *cyrillic.edit();
        });

        std::uniform_int_distribution<int> kind(0, 99);
        for (int step = 0; step < 3000; ++step) {
            const QString before = cyrillic.text();
            edit.reset();
            const int k = kind(rng);
            if (k < 5) {
                // A selection made in the right pane, then the caret moved in the left one.
                const TextSelection all{0, static_cast<int>(cyrillic.text().size())};
                cyrillic.setSelection(all, {});
                reference.cyrillic.setSelection(all, {});
                const int caret = std::uniform_int_distribution<int>(
                    0, static_cast<int>(latin.text().size()))(rng);
                latin.setSelection({caret, caret}, {});
            } else if (k < 7) {
                latin.setText(randomText(rng, alphabet, 200));
            } else {
                RandomEdit e = randomEdit(rng, latin.text().size(), alphabet);
                if (latin.text().size() > 8000)
                    e.removed = latin.text().size() - e.position;
                const int caret = static_cast<int>(e.position + e.inserted.size());
                latin.replace(e.position, e.removed, e.inserted, {caret, caret}, {});
            }
            QVERIFY2(cyrillic.value() == reference.cyrillic.value(), replayHint(seed, step));
            QVERIFY2(notifications == reference.notifications, replayHint(seed, step));
            if (edit) {
                // Replaced in place: the same units as the reference's whole-text difference.
                const TextDifference expected = differenceOf(before, cyrillic.text());
                QVERIFY2(edit->position == expected.prefix
                        && edit->removed == before.size() - expected.suffix - expected.prefix,
                    replayHint(seed, step));
            }
        }
    }

    // A conversion that missed changes (switched off, or a Cyrillic text written by someone
    // else) is made whole again by the next change.
    void convertsWholeAfterMissedChanges()
    {
        MyHomePageState state;
        state.start();
        state.latinText()->setText(QStringLiteral("privet"));
        state.setConversion(MyHomePageState::Conversion::Off);
        state.latinText()->replace(6, 0, u" mir", {}, {});
        QCOMPARE(state.cyrillicText()->text(), QStringLiteral("привет"));
        state.setConversion(MyHomePageState::Conversion::Live);
        state.latinText()->replace(10, 0, u"!", {}, {});
        QCOMPARE(state.cyrillicText()->text(), QStringLiteral("привет мир!"));
        state.cyrillicText()->setText(QStringLiteral("x"));
        state.latinText()->replace(0, 0, u"Yo ", {}, {});
        QCOMPARE(state.cyrillicText()->text(), QStringLiteral("Ё привет мир!"));
    }

    void theWholeTextWaySetsTheWholeConversion()
    {
        MyHomePageState state;
        state.start();
        state.setConversion(MyHomePageState::Conversion::WholeText);
        QSignalSpy changed(state.cyrillicText(), &TextModel::changed);
        state.latinText()->setText(QStringLiteral("da"));
        state.latinText()->replace(2, 0, u" net", {}, {});
        QCOMPARE(state.cyrillicText()->text(), QStringLiteral("да нет"));
        QCOMPARE(changed.count(), 3); // emptied, then set whole, each change
    }
};

ZORVALA_TEST(TextModelEditTest);
ZORVALA_TEST(LiveConversionTest);
ZORVALA_TEST(LiveScreenTest);

#include "liveconversion_test.moc"
