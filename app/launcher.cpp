// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "launcher.h"

#include <QUrl>
#include <QtDebug>

#include <exception>

namespace zorvala {
namespace {

// The result is a view into the caller's text, valid only while that text lives; blank text gives
// an empty view.
QStringView withoutLeadingWhiteSpace(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && text[start].isSpace())
        ++start;
    return text.sliced(start);
}

// What a failed request leaves behind: one line on the diagnostic output, nothing else.
void reportNotOpened(const QString &address, const QString &error)
{
    if (error.isEmpty())
        qWarning().noquote() << QStringLiteral("Zorvala: %1 was not opened").arg(address);
    else
        qWarning().noquote()
            << QStringLiteral("Zorvala: opening %1 failed: %2").arg(address, error);
}

} // namespace

bool isWebAddress(QStringView address)
{
    // Tolerant parsing, the default, would mend stray characters such as a trailing space instead
    // of rejecting them.
    const QUrl url(withoutLeadingWhiteSpace(address).toString(), QUrl::StrictMode);
    // QUrl lower-cases the scheme while parsing, so HTTPS matches too.
    return url.isValid() && (url.scheme() == u"http" || url.scheme() == u"https");
}

LaunchOptions launchOptionsFor(QStringView address)
{
    return {
        .useEmbeddedWebView = false,
        .enableJavaScript = false,
        .enableDomStorage = false,
        .universalLinksOnly = false,
        .headers = {},
        .useInAppBrowserView = isWebAddress(address),
    };
}

void launchUrl(const QString &address)
{
    try {
        // The callback holds its own copy of the address, since the answer may come after the
        // caller's string is gone.
        UrlOpener::instance().open(
            address, launchOptionsFor(address), [address](const LaunchAnswer &answer) {
                if (!answer.opened && !answer.reportedByOpener)
                    reportNotOpened(address, answer.error);
            });
    } catch (...) {
        // Catches what is thrown before open() returns; later failures arrive through the answer.
        reportNotOpened(address, exceptionText(std::current_exception()));
    }
}

} // namespace zorvala
