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

from atspi_find import application_of, find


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
    application = application_of(pid)
    if application is None:
        print("application %d not on the accessibility bus" % pid)
        return 3
    control = find(application, name, lambda a: press_index(a) is not None)
    if control is None:
        print("no control named %r with a Press action" % name)
        return 2
    done = control.queryAction().doAction(press_index(control))
    print("pressed" if done else "refused")
    return 0


if __name__ == "__main__":
    sys.exit(main())
