# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Finding a running application and its accessibles on the AT-SPI bus, for the helper
processes of the accessibility tests."""

import pyatspi


def application_of(pid):
    """The accessible of the application of process `pid`, or None when it is not on the
    bus."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        try:
            if candidate is not None and candidate.get_process_id() == pid:
                return candidate
        except Exception:  # an application that went away while it was read
            continue
    return None


def find(accessible, name, wanted, depth=0):
    """The first accessible under `accessible`, itself included, named `name` for which
    `wanted(accessible)` holds, searched depth first; None if there is none."""
    if accessible is None or depth > 64:
        return None
    try:
        if accessible.name == name and wanted(accessible):
            return accessible
        children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
    except Exception:  # a control that went away while it was read
        return None
    for child in children:
        found = find(child, name, wanted, depth + 1)
        if found is not None:
            return found
    return None
