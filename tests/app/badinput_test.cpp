// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Hostile pastes in the real window: a huge text, broken UTF-16, one enormous paragraph and
// right-to-left scripts, a million lines of one CJK character, 100 MiB. Each arrives whole,
// nothing crashes, the panes keep their invariant, and the window still takes the next key
// press. Only a paste past the memory bound is refused whole, and a window made narrow after
// a large paste still answers. The time of each
// step is printed (no step is held to a time); a watchdog fails a window that stops answering.
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "paneinvariant.h"
#include "testmain.h"
#include "textview.h"
#include "windowfixture.h"

using namespace zorvala;
using zorvala::testing::AppWindow;
using zorvala::testing::paneInvariantViolation;
using zorvala::testing::unSkrivo;

namespace {

enum class BadInput { Huge, BrokenUtf16, LongParagraph, RightToLeft };

// Repeats `pattern` up to exactly `length` units.
QString repeated(const QString &pattern, qsizetype length)
{
    QString text;
    text.reserve(length);
    while (text.size() + pattern.size() <= length)
        text += pattern;
    text += pattern.left(length - text.size());
    return text;
}

// Text as a file holds it: `mebibytes` MiB of ASCII prose in lines of 64.
QString prose(qsizetype mebibytes)
{
    return repeated(
        QStringLiteral("Shhchi da kashha, eh'to pishhcha nashha; sem'ya ob\"yom 0123456\n"),
        mebibytes * 1024 * 1024);
}

QString badText(BadInput input)
{
    switch (input) {
    case BadInput::Huge:
        // 20 MiB of text as a file holds it: 20,971,520 ASCII characters in lines of 64.
        return prose(20);
    case BadInput::BrokenUtf16: {
        // Lone high and low surrogates, reversed pairs, NUL units, and letters between them
        // so the conversion has work to do; 64 Ki units.
        const char16_t units[] = {0xD800, u'a', 0x0000, 0xDFFF, u's', u'h', 0xDC00, 0xD800, u'\'',
            0x0000, 0x0000, u'Y', u'o', 0xDBFF, 0xDBFF, u'z', 0xDC01, u'h', 0x0000};
        return repeated(QString(reinterpret_cast<const QChar *>(units), std::size(units)), 65'536);
    }
    case BadInput::LongParagraph:
        return repeated(QStringLiteral("privet mir Shhchuka eh'to sem'ya Zhenya "), 200'000);
    case BadInput::RightToLeft:
        // Arabic and Hebrew with Latin words, digits and the two signs between them.
        return repeated(QStringLiteral("مرحبا privet عالم sem'ya 2024 שלום mir \"ob\"yom עולם "
                                       "eh'to كتاب Shhchuka\n"),
            20'000);
    }
    return {};
}

// Fails the test program from a thread of its own when the window has not answered within
// `seconds`: a window that hangs cannot fail a test itself.
class Watchdog {
public:
    Watchdog(const char *what, int seconds)
        : m_thread([this, what, seconds] {
            std::unique_lock lock(m_mutex);
            if (!m_done.wait_for(
                    lock, std::chrono::seconds(seconds), [this] { return m_finished; }))
                qFatal("The window did not answer within %d s: %s", seconds, what);
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_one();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::thread m_thread;
};

// Sanitizers make the window several times slower; the sizes below still pass the layout's
// limit there.
#if defined(__SANITIZE_ADDRESS__)
constexpr int slowdown = 4;
#else
constexpr int slowdown = 1;
#endif

// Waits until the window has drawn a frame that follows what happened so far; returns the
// milliseconds it took.
qint64 waitForFrame(QQuickWindow *window)
{
    QElapsedTimer clock;
    clock.start();
    QSignalSpy frame(window, &QQuickWindow::frameSwapped);
    window->update();
    frame.wait(600'000);
    return clock.elapsed();
}

// The program's resident memory, in MiB.
double residentMiB()
{
    return double(zorvala::testing::processMemoryKiB("VmRSS")) / 1024;
}

// Presses one key and returns the milliseconds until the window has handled it.
qint64 timedKey(AppWindow &app, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QElapsedTimer clock;
    clock.start();
    app.key(key, modifiers);
    return clock.elapsed();
}

} // namespace

Q_DECLARE_METATYPE(BadInput)

class BadInputTest : public QObject {
    Q_OBJECT

private slots:
    // First, while the program has not yet grown for the other cases: the window gives back
    // what a long paragraph took once it is erased, and what a refused paste took.
    void memoryComesBackAfterEraseAndAfterARefusal()
    {
        if (slowdown > 1)
            QSKIP("The sanitizer keeps freed memory for itself.");
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        QString paragraph = prose(1);
        paragraph.replace(u'\n', u' ');
        QGuiApplication::clipboard()->setText(paragraph);
        QTest::qWait(500);
        const double before = residentMiB();
        app.key(Qt::Key_V, Qt::ControlModifier);
        waitForFrame(app.window());
        QTest::qWait(500);
        const double pasted = residentMiB();
        app.state()->eraseText();
        waitForFrame(app.window());
        QTest::qWait(1000);
        const double erased = residentMiB();
        qInfo("a paragraph of 1 MiB: %.0f MiB before, %.0f pasted, %.0f erased", before, pasted,
            erased);
        QVERIFY2(erased - before < (pasted - before) / 2, "erasing gave back under half");

        // Past the bound (here made smaller than the paste), the text is refused whole.
        QGuiApplication::clipboard()->setText(prose(50));
        TextView::setPasteLimitForTests(32 * 1024 * 1024);
        QTest::qWait(500);
        const double beforeRefusal = residentMiB();
        app.key(Qt::Key_V, Qt::ControlModifier);
        waitForFrame(app.window());
        TextView::setPasteLimitForTests(0);
        QCOMPARE(app.state()->latinText()->text(), QString());
        QTest::qWait(1000);
        const double refused = residentMiB();
        qInfo("a refused paste of 50 MiB: %.0f MiB before, %.0f after", beforeRefusal, refused);
        QVERIFY(refused - beforeRefusal < 32);
        QCOMPARE(paneInvariantViolation(app), QString());
    }

    void aHostilePasteArrivesWholeAndTheWindowGoesOn_data()
    {
        QTest::addColumn<BadInput>("input");
        QTest::newRow("20 MiB of text") << BadInput::Huge;
        QTest::newRow("lone surrogates and NUL units") << BadInput::BrokenUtf16;
        QTest::newRow("one paragraph of 200,000 units") << BadInput::LongParagraph;
        QTest::newRow("right-to-left text mixed with Latin") << BadInput::RightToLeft;
    }
    void aHostilePasteArrivesWholeAndTheWindowGoesOn()
    {
        QFETCH(BadInput, input);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("Yo "));
        const QString pasted = badText(input);
        QGuiApplication::clipboard()->setText(pasted);

        const qint64 paste = timedKey(app, Qt::Key_V, Qt::ControlModifier);
        const qint64 frame = waitForFrame(app.window());
        QCOMPARE(AppWindow::documentText(app.latinArea()).size(), pasted.size() + 3);
        QVERIFY(AppWindow::documentText(app.latinArea()) == QStringLiteral("Yo ") + pasted);
        QCOMPARE(paneInvariantViolation(app), QString());

        // The next key press: the caret to the end, then a letter.
        const qint64 caret = timedKey(app, Qt::Key_End, Qt::ControlModifier);
        const qint64 letter = timedKey(app, Qt::Key_J);
        const qint64 letterFrame = waitForFrame(app.window());
        QVERIFY(app.state()->latinText()->text().endsWith(QStringLiteral("j")));
        QVERIFY(AppWindow::documentText(app.cyrillicArea()).endsWith(QStringLiteral("й")));
        QCOMPARE(paneInvariantViolation(app), QString());

        // Moving and deleting through the text: the caret crosses surrogates and changes of
        // direction; each step keeps the panes whole.
        QElapsedTimer clock;
        clock.start();
        const std::pair<Qt::Key, Qt::KeyboardModifiers> steps[] = {{Qt::Key_Left, Qt::NoModifier},
            {Qt::Key_Left, Qt::NoModifier}, {Qt::Key_Left, Qt::ControlModifier},
            {Qt::Key_Backspace, Qt::NoModifier}, {Qt::Key_Home, Qt::NoModifier},
            {Qt::Key_Right, Qt::NoModifier}, {Qt::Key_Delete, Qt::NoModifier},
            {Qt::Key_End, Qt::NoModifier}, {Qt::Key_Z, Qt::ControlModifier}};
        for (const auto &[key, modifiers] : steps) {
            app.key(key, modifiers);
            QCOMPARE(paneInvariantViolation(app), QString());
        }
        const qint64 walk = clock.elapsed();

        // A narrower window wraps every line again, in both panes.
        clock.restart();
        const QSize size = app.window()->size();
        app.window()->resize(size.width() * 3 / 4, size.height());
        waitForFrame(app.window());
        const qint64 resize = clock.elapsed();
        app.key(Qt::Key_End, Qt::ControlModifier);
        app.key(Qt::Key_K);
        QVERIFY(AppWindow::documentText(app.cyrillicArea()).endsWith(QStringLiteral("к")));
        QCOMPARE(paneInvariantViolation(app), QString());
        app.key(Qt::Key_Backspace);

        // Undo, back through the letters and the paste: the panes follow each step.
        app.key(Qt::Key_Z, Qt::ControlModifier);
        app.key(Qt::Key_Z, Qt::ControlModifier);
        app.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(paneInvariantViolation(app), QString());

        qInfo("%s, %lld units: paste %lld ms, its first frame %lld ms; Ctrl+End %lld ms, "
              "the next letter %lld ms and its frame %lld ms; %d moves and deletions %lld ms; "
              "a narrower window %lld ms",
            QTest::currentDataTag(), qlonglong(pasted.size()), paste, frame, caret, letter,
            letterFrame, int(std::size(steps)), walk, resize);
    }

    // A paste that would take the text past the bound is refused whole: the pane keeps its
    // text and caret, and the notice says why. The bound is made small here; the machine's
    // is at least 256 Mi units.
    void aPastePastTheBoundIsRefusedWhole()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        app.type(QStringLiteral("Yo mir"));
        app.key(Qt::Key_Left);
        const TextValue before = app.state()->latinText()->value();
        const QString pasted = prose(5);
        QGuiApplication::clipboard()->setText(pasted);
        TextView::setPasteLimitForTests(pasted.size() + 5);
        app.key(Qt::Key_V, Qt::ControlModifier);
        waitForFrame(app.window());
        TextView::setPasteLimitForTests(0);
        QCOMPARE(app.state()->latinText()->value(), before);
        QCOMPARE(AppWindow::documentText(app.latinArea()), before.text);
        QCOMPARE(app.state()->notices()->text(), TextView::tooLongNotice());
        QVERIFY(app.state()->notices()->isShown());
        QCOMPARE(paneInvariantViolation(app), QString());
        app.key(Qt::Key_J);
        QVERIFY(AppWindow::documentText(app.cyrillicArea()).contains(QStringLiteral("й")));
        QCOMPARE(paneInvariantViolation(app), QString());
        QVERIFY(TextView::pasteLimit() >= 256 * 1024 * 1024);
    }

    // Texts no height limit stops any more: 1,249,000 lines of one CJK character (taller than
    // the toolkit's document could place) and 100 MiB of lines arrive whole, the window
    // answering the next key press.
    void aTallOrHugePasteArrivesWhole_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::newRow("1,249,000 lines of one CJK character")
            << repeated(QStringLiteral("\u4e2d\n"), 1'249'000 * 2 - 1);
        QTest::newRow("100 MiB of lines") << prose(slowdown > 1 ? 20 : 100);
    }
    void aTallOrHugePasteArrivesWhole()
    {
        QFETCH(QString, pasted);
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        QGuiApplication::clipboard()->setText(pasted);
        QElapsedTimer clock;
        clock.start();
        {
            const Watchdog watchdog("a tall or huge paste", 600 * slowdown);
            app.key(Qt::Key_V, Qt::ControlModifier);
            waitForFrame(app.window());
        }
        const qint64 paste = clock.elapsed();
        QVERIFY(app.state()->latinText()->text() == pasted);
        {
            const Watchdog watchdog("a key after a tall or huge paste", 300 * slowdown);
            app.key(Qt::Key_Home, Qt::ControlModifier);
            app.key(Qt::Key_J);
            waitForFrame(app.window());
        }
        QVERIFY(AppWindow::documentText(app.cyrillicArea()).startsWith(QStringLiteral("й")));
        QCOMPARE(paneInvariantViolation(app), QString());
        qInfo("%s, %lld units: pasted and drawn in %lld ms", QTest::currentDataTag(),
            qlonglong(pasted.size()), paste);
    }

    // The narrower the window, the taller its wrapped text: a narrow window after a large
    // paste must not leave a pane too tall for the layout.
    void aWindowMadeNarrowAfterALargePasteGoesOn()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        // Wrapped a few units a line, as the narrowest panes wrap it, this is far taller
        // than the layout can place.
        const QString pasted = prose(slowdown > 1 ? 2 : 10);
        QElapsedTimer clock;
        clock.start();
        {
            const Watchdog watchdog("a large paste", 300 * slowdown);
            app.paste(pasted);
            waitForFrame(app.window());
        }
        const qint64 paste = clock.elapsed();
        QCOMPARE(app.state()->latinText()->text(), pasted);
        QCOMPARE(paneInvariantViolation(app), QString());

        const QSize size = app.window()->size();
        QList<qint64> resizes;
        for (const int width : {300, 60, size.width()}) {
            clock.restart();
            {
                const Watchdog watchdog("a resize after a large paste", 300 * slowdown);
                app.window()->resize(width, size.height());
                waitForFrame(app.window());
            }
            resizes << clock.elapsed();
            app.key(Qt::Key_End, Qt::ControlModifier);
            app.key(Qt::Key_K);
            QVERIFY(AppWindow::documentText(app.cyrillicArea()).endsWith(QStringLiteral("к")));
            QCOMPARE(paneInvariantViolation(app), QString());
        }
        qInfo("%lld units: paste %lld ms; windows 300, 60 and %d wide: %lld, %lld and %lld ms",
            qlonglong(pasted.size()), paste, size.width(), resizes[0], resizes[1], resizes[2]);
    }

    // The erase stays undoable however much undo history came before it.
    void undoAfterEraseBringsALargeTextBack()
    {
        AppWindow app;
        QVERIFY(app.isReady());
        app.click(app.latinArea());
        // Three pastes and erases keep more history than the pane allows.
        const QString pasted = prose(slowdown > 1 ? 2 : 5);
        for (int i = 0; i < 2; ++i) {
            app.paste(pasted);
            app.state()->eraseText();
        }
        app.paste(pasted);
        app.state()->eraseText();
        QCOMPARE(AppWindow::documentText(app.latinArea()), QString());
        app.key(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(app.state()->latinText()->text(), pasted);
        QCOMPARE(paneInvariantViolation(app), QString());
    }
};

ZORVALA_WINDOW_TEST(BadInputTest);

#include "badinput_test.moc"
