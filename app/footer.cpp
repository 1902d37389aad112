// SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "footer.h"

#include "authorsite.h"
#include "launcher.h"

namespace zorvala {

// Supplies the footer's fixed credit and its link, taking both the address shown and the one
// opened from address().
Footer::Footer(QObject *parent)
    : QObject(parent)
{
}

QString Footer::credit() const
{
    return QStringLiteral("Quenvald - 2022");
}

QString Footer::address() const
{
    return authorSiteAddress.toString();
}

QString Footer::linkText() const
{
    // The two leading spaces are for display only; openAuthorSite() passes the bare address.
    return QStringLiteral("  ") + address();
}

void Footer::openAuthorSite() const
{
    launchUrl(address());
}

} // namespace zorvala
