// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

// The launch request behind the footer link, the footer's texts, and the check of the
// author's address when the build is configured, and the Linux opener's answers. No window
// needed.
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <optional>

#include "authorsite.h"
#include "diagnosticcapture.h"
#include "footer.h"
#include "launcher.h"
#include "recordingurlopener.h"
#include "testmain.h"

using namespace zorvala;
using zorvala::testing::DiagnosticCapture;
using zorvala::testing::InstalledOpener;
using zorvala::testing::RecordingUrlOpener;
using Behaviour = RecordingUrlOpener::Behaviour;

namespace {

// The options every request carries; only the in-app view depends on the address.
LaunchOptions expectedOptions(bool webAddress)
{
    // The headers keep their default here. verifyOptions wants them empty and also wants equality
    // with this value, so a default that was not empty would fail one of its two checks.
    LaunchOptions options;
    options.useEmbeddedWebView = false;
    options.enableJavaScript = false;
    options.enableDomStorage = false;
    options.universalLinksOnly = false;
    options.useInAppBrowserView = webAddress;
    return options;
}

// The fields are compared one at a time first, so that a failure shows which option differs; the
// comparison of the whole value comes last. A failed check returns from this function only: the
// test is marked as failed, but the caller goes on to its next statement.
void verifyOptions(const LaunchOptions &actual, bool webAddress)
{
    QCOMPARE(actual.useEmbeddedWebView, false);
    QCOMPARE(actual.enableJavaScript, false);
    QCOMPARE(actual.enableDomStorage, false);
    QCOMPARE(actual.universalLinksOnly, false);
    QVERIFY(actual.headers.isEmpty());
    QCOMPARE(actual.useInAppBrowserView, webAddress);
    QVERIFY(actual == expectedOptions(webAddress));
}

} // namespace

// Qt Test runs the slots in the order they are declared, which is what keeps the test without an
// opener ahead of the others. Those put a recording opener in place and look at three things: the
// request as it was handed over, when its answer comes, and what is logged when nothing was
// opened.
class LaunchRequestTest : public QObject {
    Q_OBJECT

private slots:
    // Runs first, before any test installs an opener: the default one opens nothing.
    void withoutAnInstalledOpenerLeavesOneWarning()
    {
        // The capture has to exist before the launch, or the line could be written unseen. The
        // wait lets the warning come from the event loop; the count of all lines after it then
        // shows that nothing else was logged with it.
        DiagnosticCapture diagnostics;
        launchUrl(QStringLiteral("https://example.org/"));
        QTRY_COMPARE(diagnostics.linesWith(QStringLiteral("https://example.org/")).size(), 1);
        QCOMPARE(diagnostics.lines().size(), 1);
    }

    void passesTheAddressAsGivenWithTheOptionsOfItsKind_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("webAddress");
        QTest::newRow("https") << "https://quenvald.github.io" << true;
        QTest::newRow("http") << "http://example.org/a?b=c#d" << true;
        QTest::newRow("scheme in capitals") << "HTTPS://example.org" << true;
        QTest::newRow("leading spaces") << "  https://example.org" << true;
        QTest::newRow("leading tab and line break") << "\t\nhttps://example.org" << true;
        QTest::newRow("trailing space") << "https://example.org " << false;
        QTest::newRow("space inside") << "https://exa mple.org" << false;
        QTest::newRow("mail") << "mailto:quenvald@example.org" << false;
        QTest::newRow("ftp") << "ftp://example.org" << false;
        QTest::newRow("file") << "file:///etc/hosts" << false;
        QTest::newRow("no scheme") << "quenvald.github.io" << false;
        QTest::newRow("scheme lookalike") << "httpsx://example.org" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("white space only") << "   " << false;
    }
    void passesTheAddressAsGivenWithTheOptionsOfItsKind()
    {
        QFETCH(QString, address);
        QFETCH(bool, webAddress);
        // The kind is checked three times: as the plain answer, in the options made from the
        // address, and in the options that reach the opener. A failure thus shows at which of
        // these steps the kind was lost.
        QCOMPARE(isWebAddress(address), webAddress);
        verifyOptions(launchOptionsFor(address), webAddress);

        InstalledOpener<RecordingUrlOpener> opener;
        launchUrl(address);
        // Compared without waiting, so the opener must have been called by the time launchUrl
        // returns.
        QCOMPARE(opener->requests.size(), std::size_t(1));
        QCOMPARE(opener->requests[0].address, address); // not the trimmed copy
        verifyOptions(opener->requests[0].options, webAddress);
    }

    // No event loop runs inside the for loop, so the request count must be 1, 2 and 3 right after
    // each call while the count of answers stays at 0. QTRY_COMPARE then runs the loop until all
    // three answers are in, and the last check shows that answering started no further request.
    void returnsBeforeTheAnswerAndEveryCallIsItsOwnRequest()
    {
        InstalledOpener<RecordingUrlOpener> opener;
        for (int call = 1; call <= 3; ++call) {
            launchUrl(QStringLiteral("https://example.org"));
            QCOMPARE(opener->requests.size(), std::size_t(call));
        }
        QCOMPARE(opener->answered, 0);
        QTRY_COMPARE(opener->answered, 3);
        QCOMPARE(opener->requests.size(), std::size_t(3));
    }

    void anUnopenedAddressLeavesOneWarningLine_data()
    {
        QTest::addColumn<Behaviour>("behaviour");
        QTest::addColumn<QStringList>("warning"); // what the one line says; none when empty
        QTest::newRow("opened") << Behaviour::Opens << QStringList{};
        QTest::newRow("answers false")
            << Behaviour::DoesNotOpen << QStringList{"https://example.org/x", "not opened"};
        // An opener that has already explained the failure gets no second line from launchUrl, so
        // no warning is expected although the address was not opened.
        QTest::newRow("answers false, having said why itself")
            << Behaviour::DoesNotOpenAndSaysWhy << QStringList{};
        QTest::newRow("answers with an error")
            << Behaviour::AnswersWithError
            << QStringList{"https://example.org/x", "no handler for the scheme"};
        // The exception must end up as a warning inside launchUrl; one that escaped would fail the
        // test before its lines are counted.
        QTest::newRow("throws while starting")
            << Behaviour::Throws
            << QStringList{"https://example.org/x", "the platform refused the request"};
    }
    void anUnopenedAddressLeavesOneWarningLine()
    {
        QFETCH(Behaviour, behaviour);
        QFETCH(QStringList, warning);
        InstalledOpener<RecordingUrlOpener> opener(behaviour);
        DiagnosticCapture diagnostics;
        launchUrl(QStringLiteral("https://example.org/x"));
        // A throwing opener never gets as far as an answer, so waiting for one would only time
        // out. Its warning must therefore be there once launchUrl has returned.
        if (behaviour != Behaviour::Throws)
            QTRY_COMPARE(opener->answered, 1);
        // The count is exact, so a warning given twice fails as well. It also protects the loop
        // below: front() is reached only when `warning` has parts, and then there is exactly one
        // line.
        QCOMPARE(diagnostics.lines().size(), warning.isEmpty() ? 0 : 1);
        for (const QString &part : warning)
            QVERIFY2(diagnostics.lines().front().contains(part),
                qPrintable(diagnostics.lines().front()));
    }
};

// Checks the footer against the address set in the build rather than a literal one, so the tests
// hold for whatever address is configured.
class FooterTest : public QObject {
    Q_OBJECT

private slots:
    void texts()
    {
        const Footer footer;
        QCOMPARE(footer.credit(), QStringLiteral("Quenvald - 2022"));
        QCOMPARE(footer.address(), authorSiteAddress.toString());
        // The two leading spaces belong to the shown text only; address() and the launched request
        // go without them.
        QCOMPARE(footer.linkText(), QStringLiteral("  ") + authorSiteAddress.toString());
    }

    // Two calls must give two requests: a repeated address is neither merged nor dropped. The
    // in-app view is expected because the build's address is https, which AuthorSiteAddressTest
    // checks.
    void theLinkOpensTheConfiguredAddressOncePerCall()
    {
        InstalledOpener<RecordingUrlOpener> opener;
        const Footer footer;
        footer.openAuthorSite();
        footer.openAuthorSite();
        QCOMPARE(opener->requests.size(), std::size_t(2));
        for (const auto &request : opener->requests) {
            QCOMPARE(request.address, authorSiteAddress.toString());
            verifyOptions(request.options, true);
        }
    }
};

// Holds the CMake check and the program's own reading of an address to the same answers. Each
// address tried starts a cmake process of its own, so every row costs a process start.
class AuthorSiteAddressTest : public QObject {
    Q_OBJECT

    // Runs the check that configuring runs, on `address`; returns its error output, or a
    // null string when it accepts the address.
    static QString configureCheck(const QString &address)
    {
        QProcess cmake;
        // setProcessEnvironment replaces the whole environment, so the child's starts as a copy of
        // this process's. Passing the address as a variable keeps it clear of command-line
        // quoting, which matters for the rows with quotes, backslashes and line breaks.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZORVALA_AUTHOR_SITE_ADDRESS"), address);
        cmake.setProcessEnvironment(environment);
        cmake.start(QStringLiteral(ZORVALA_CMAKE_COMMAND),
            {QStringLiteral("-P"), QStringLiteral(ZORVALA_AUTHOR_SITE_CHECK)});
        // Also false when cmake could not be started. The text returned is not null and does not
        // name authorSiteAddress, so neither a row that expects acceptance nor one that expects a
        // refusal can pass on it.
        if (!cmake.waitForFinished(60000))
            return QStringLiteral("cmake did not finish");
        // The exit code means something only after a normal exit, so a crashed cmake does not
        // count as acceptance.
        if (cmake.exitStatus() == QProcess::NormalExit && cmake.exitCode() == 0)
            return {};
        return QString::fromUtf8(cmake.readAllStandardError()).simplified();
    }

private slots:
    void theBuildsAddressIsAnAbsoluteHttpsAddress()
    {
        const QString address = authorSiteAddress.toString();
        // Checked on its own because isWebAddress lets leading white space pass.
        QCOMPARE(address.trimmed(), address);
        const QUrl url(address, QUrl::StrictMode);
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("https"));
        QVERIFY(!url.host().isEmpty());
        QVERIFY(isWebAddress(address));
        QVERIFY(configureCheck(address).isNull());
    }

    void configuringAcceptsOnlyAbsoluteHttpsAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("problem"); // empty when the address is accepted
        QTest::newRow("host") << "https://quenvald.github.io"
                              << "";
        QTest::newRow("path, query, fragment") << "https://example.org/a/b?c=d&e=f#g"
                                               << "";
        QTest::newRow("port") << "https://example.org:8443/"
                              << "";
        QTest::newRow("user and IPv6 host") << "https://me@[2001:db8::1]:443/x"
                                            << "";
        QTest::newRow("percent-encoded") << "https://example.org/%C3%BC"
                                         << "";
        QTest::newRow("query of two parameters") << "https://example.org/page?lang=es&theme=dark"
                                                 << "";
        QTest::newRow("IPv4 host, final dot") << "https://192.0.2.1./"
                                              << "";
        // 63 characters is the longest label accepted; the row with 64 below is refused.
        QTest::newRow("labels of 63")
            << "https://" + QString(63, u'a') + "." + QString(63, u'b') << "";
        QTest::newRow("2048 characters") << "https://example.org/" + QString(2028, u'a') << "";
        QTest::newRow("empty") << ""
                               << "is empty";
        QTest::newRow("http") << "http://example.org"
                              << "does not start with https://";
        QTest::newRow("scheme in capitals") << "HTTPS://example.org"
                                            << "does not start with https://";
        QTest::newRow("relative") << "quenvald.github.io"
                                  << "does not start with https://";
        QTest::newRow("leading space") << " https://example.org"
                                       << "holds white space";
        QTest::newRow("trailing space") << "https://example.org "
                                        << "holds white space";
        QTest::newRow("space inside") << "https://example.org/a b"
                                      << "holds white space";
        QTest::newRow("tab") << "https://example.org/\tb"
                             << "holds white space";
        QTest::newRow("line break") << "https://example.org/\n"
                                    << "holds white space";
        QTest::newRow("no host") << "https://"
                                 << "names no host";
        QTest::newRow("path without host") << "https:///index.html"
                                           << "names no host";
        QTest::newRow("port without host") << "https://:443/"
                                           << "names no host";
        QTest::newRow("a hyphen for a host") << "https://-/"
                                             << "names no host";
        QTest::newRow("label ending in a hyphen") << "https://a-.example.org/"
                                                  << "names no host";
        QTest::newRow("empty label") << "https://example..org/"
                                     << "names no host";
        QTest::newRow("a dot for a host") << "https://./"
                                          << "names no host";
        QTest::newRow("underscore in the host") << "https://my_site.example.org/"
                                                << "names no host";
        // A host that breaks the rules for labels is reported in the same words as one that is
        // absent.
        const QString labelOf64 = "https://" + QString(64, u'a') + ".org/";
        QTest::newRow("label of 64") << labelOf64 << "names no host";
        // The labels and dots add up to 62 + 1 + 63 + 1 + 63 + 1 + 63 = 254. No label is over 63,
        // so only the length of the whole host can be at fault.
        const QString hostOf254 = "https://" + QString(62, u'a') + "." + QString(63, u'b') + "."
            + QString(63, u'c') + "." + QString(63, u'd') + "/";
        QTest::newRow("host of 254") << hostOf254 << "host longer than 253";
        QTest::newRow("2049 characters")
            << "https://example.org/" + QString(2029, u'a') << "longer than 2048 characters";
        QTest::newRow("double quote") << "https://example.org/\""
                                      << "characters that a URI cannot hold";
        QTest::newRow("backslash") << "https://example.org/\\x"
                                   << "characters that a URI cannot hold";
        // The same letter is accepted when written as its UTF-8 bytes, %C3%BC, in the
        // percent-encoded row.
        QTest::newRow("non-ASCII") << "https://example.org/ü"
                                   << "characters that a URI cannot hold";
        QTest::newRow("stray percent") << "https://example.org/%zz"
                                       << "percent-encoded byte";
        // Brackets are accepted around an IPv6 host, as in the row with [2001:db8::1], and nowhere
        // else.
        QTest::newRow("bracket in the path") << "https://example.org/[x]"
                                             << "bracket outside its host";
    }
    void configuringAcceptsOnlyAbsoluteHttpsAddresses()
    {
        QFETCH(QString, address);
        QFETCH(QString, problem);
        const QString error = configureCheck(address);
        if (problem.isEmpty()) {
            QVERIFY2(error.isNull(), qPrintable(error));
            // What configuring accepts, the link can open as a web address.
            const QUrl url(address, QUrl::StrictMode);
            QVERIFY(url.isValid());
            QCOMPARE(url.scheme(), QStringLiteral("https"));
            QVERIFY(!url.host().isEmpty());
            QVERIFY(isWebAddress(address));
        } else {
            QVERIFY(!error.isNull());
            // The message must name the setting to correct, besides saying what is wrong with it.
            QVERIFY2(error.contains(QStringLiteral("authorSiteAddress")), qPrintable(error));
            QVERIFY2(error.contains(problem), qPrintable(error));
        }
    }
};

// The Linux opener, against a stand-in xdg-open alone on PATH: the exit status of xdg-open is
// the answer, which comes later.
class XdgOpenTest : public QObject {
    Q_OBJECT

private slots:
    // Any exit status but 0 means not opened and already reported, whether or not the script
    // printed a reason. When there is no exit status at all, because the process was killed or
    // never started, the answer carries an error instead.
    void answersWithTheExitStatusOfXdgOpen_data()
    {
        QTest::addColumn<QString>("script"); // the stand-in's commands; empty: no xdg-open
        QTest::addColumn<bool>("opened");
        QTest::addColumn<bool>("reportedByOpener");
        QTest::addColumn<bool>("withError");
        QTest::newRow("exits 0") << "exit 0" << true << false << false;
        QTest::newRow("exits 1, saying why")
            << "echo 'xdg-open: no method available' >&2; exit 1" << false << true << false;
        QTest::newRow("exits 4") << "exit 4" << false << true << false;
        // `$$` is the shell's own process number, so the script ends by a signal and leaves no
        // exit status.
        QTest::newRow("killed") << "kill -KILL $$" << false << false << true;
        QTest::newRow("missing") << QString() << false << false << true;
    }
    void answersWithTheExitStatusOfXdgOpen()
    {
        QFETCH(QString, script);
        QFETCH(bool, opened);
        QFETCH(bool, reportedByOpener);
        QFETCH(bool, withError);
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        if (!script.isEmpty()) {
            QFile file(directory.filePath(QStringLiteral("xdg-open")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            // With PATH reduced to the temporary directory, the script can count only on the
            // absolute /bin/sh and on what the shell has built in: echo, exit and kill.
            file.write("#!/bin/sh\n" + script.toUtf8() + "\n");
            // Closing writes the script out and must come before it is run: Linux refuses to
            // execute a file that is still open for writing.
            file.close();
            QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
        }
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(directory.path()));
        // A failed check returns from the test at once; the guard puts PATH back on that way out
        // too, so later tests find their programs.
        const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });

        XdgOpenUrlOpener opener;
        std::optional<LaunchAnswer> answer;
        const QString address = QStringLiteral("https://example.org/x");
        opener.open(address, launchOptionsFor(address),
            [&answer](const LaunchAnswer &given) { answer = given; });
        // No answer may come from within open(), not even when xdg-open is missing and the failure
        // could be known at once.
        QVERIFY(!answer);
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 20'000);
        QCOMPARE(answer->opened, opened);
        QCOMPARE(answer->reportedByOpener, reportedByOpener);
        // Only the presence of an error is compared, since its wording is not part of what this
        // test fixes.
        QCOMPARE(!answer->error.isEmpty(), withError);
    }
};

ZORVALA_TEST(LaunchRequestTest);
ZORVALA_TEST(FooterTest);
ZORVALA_TEST(AuthorSiteAddressTest);
ZORVALA_TEST(XdgOpenTest);

#include "launcher_test.moc"
