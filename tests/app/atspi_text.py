#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Follows a text pane of a running application through AT-SPI, as a screen reader does: the
text accessible named NAME, in the application of process PID, is found, its text-changed and
caret events are listened to, and once its text as the events tell it reads EXPECTED (or after
TIMEOUT seconds) the pane's text and caret are read through the Text interface.

    atspi_text.py PID NAME EXPECTED [TIMEOUT]

Prints "listening" on a line of its own once the events are subscribed to (the application
then knows it: a call to it has been answered since), then at the end one line of JSON:
{"events": text the insert and delete events give, "text": the Text interface's text,
"caret": its caret offset, "count": its character count, "carets": the caret offsets the
caret events gave, "name": the accessible's name}. Exits 0; 2 when no text accessible of that
name shows, 3 when the application is not on the accessibility bus."""

import json
import sys

import pyatspi
from gi.repository import GLib

from atspi_find import application_of, find


def main():
    pid, name, expected = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    timeout = float(sys.argv[4]) if len(sys.argv) > 4 else 30
    application = application_of(pid)
    if application is None:
        print("application %d not on the accessibility bus" % pid)
        return 3
    pane = find(application, name, lambda a: "Text" in a.get_interfaces())
    if pane is None:
        print("no text accessible named %r" % name)
        return 2

    told = []  # the pane's text as its events tell it, one unit a list entry
    carets = []

    def heard(event):
        try:
            if event.source is None or event.source.name != name:
                return
        except Exception:
            return
        if event.type.startswith("object:text-changed:insert"):
            told[event.detail1:event.detail1] = list(event.any_data)
        elif event.type.startswith("object:text-changed:delete"):
            del told[event.detail1:event.detail1 + event.detail2]
        elif event.type.startswith("object:text-caret-moved"):
            carets.append(event.detail1)
        if "".join(told) == expected:
            # Let the caret event that follows the last edit arrive too.
            GLib.timeout_add(300, pyatspi.Registry.stop)

    for kind in ("object:text-changed:insert", "object:text-changed:delete",
                 "object:text-caret-moved"):
        pyatspi.Registry.registerEventListener(heard, kind)
    # A call answered by the application comes after it has learnt of the subscriptions.
    pane.get_interfaces()
    print("listening", flush=True)
    GLib.timeout_add(int(timeout * 1000), pyatspi.Registry.stop)
    pyatspi.Registry.start()

    text = pane.queryText()
    print(json.dumps({
        "events": "".join(told),
        "text": text.getText(0, -1),
        "caret": text.caretOffset,
        "count": text.characterCount,
        "carets": carets,
        "name": pane.name,
    }, ensure_ascii=False))
    return 0


if __name__ == "__main__":
    sys.exit(main())
