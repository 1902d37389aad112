#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Presses a control of a running application through AT-SPI, as switch access and voice
control do: the accessible named NAME, in the application of process PID, gets the action
"Press" (pyatspi's doAction).

    atspi_press.py PID NAME

Prints what the application answered ("pressed" or "refused") and exits 0; exits 2 when no
accessible of that name with a "Press" action shows, 3 when the application is not on the
accessibility bus."""

import sys

import pyatspi


def find(accessible, name, depth=0):
    """The first accessible under `accessible`, itself included, named `name` that has a
    "Press" action, searched depth first; None if there is none."""
    if accessible is None or depth > 64:
        return None
    try:
        if accessible.name == name and press_index(accessible) is not None:
            return accessible
        children = [accessible.getChildAtIndex(i) for i in range(accessible.childCount)]
    except Exception:  # a control that went away while it was read
        return None
    for child in children:
        found = find(child, name, depth + 1)
        if found is not None:
            return found
    return None


def press_index(accessible):
    """The index of the "Press" action of `accessible`, or None."""
    try:
        action = accessible.queryAction()
    except NotImplementedError:
        return None
    for i in range(action.nActions):
        if action.getName(i) == "Press":
            return i
    return None


def main():
    pid, name = int(sys.argv[1]), sys.argv[2]
    desktop = pyatspi.Registry.getDesktop(0)
    application = None
    for i in range(desktop.childCount):
        candidate = desktop.getChildAtIndex(i)
        try:
            if candidate is not None and candidate.get_process_id() == pid:
                application = candidate
                break
        except Exception:
            continue
    if application is None:
        print("application %d not on the accessibility bus" % pid)
        return 3
    control = find(application, name)
    if control is None:
        print("no control named %r with a Press action" % name)
        return 2
    done = control.queryAction().doAction(press_index(control))
    print("pressed" if done else "refused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
