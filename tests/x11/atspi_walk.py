#!/usr/bin/python3
"""What a screen reader finds in a window of the program (run from a scenario's `run` step).

Walks the accessible tree (AT-SPI) of the frame of process --pid whose name starts with
--window and checks that every --option is an option button or check box of that name, that
every --named object is there (its description is printed), that every --value NAME=N has the
value N, that the control named --focused
has the focus, and that every control a person can reach has a name. Exits 1 on any miss.
"""
import argparse
import os
import sys
import time

import pyatspi

CONTROLS = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_TEXT,
    pyatspi.ROLE_ENTRY, pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_LIST, pyatspi.ROLE_SPIN_BUTTON,
    pyatspi.ROLE_COMBO_BOX,
}


def frame_of(pid, prefix, wait):
    """The program's frame, once its accessibility has reached the registry."""
    deadline = time.monotonic() + wait
    while True:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            try:
                if app.get_process_id() != pid:
                    continue
            except Exception:
                continue
            for frame in app:
                if frame is not None and frame.name.startswith(prefix):
                    return frame
        if time.monotonic() > deadline:
            return None
        time.sleep(0.1)


def walk(node, out):
    out.append(node)
    for child in node:
        if child is not None:
            walk(child, out)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--pid", type=int, default=os.getppid(), help="the program (default: the parent)")
    p.add_argument("--window", required=True)
    p.add_argument("--option", action="append", default=[])
    p.add_argument("--named", action="append", default=[])
    p.add_argument("--value", action="append", default=[], help="NAME=N: the object's value is N")
    p.add_argument("--focused")
    a = p.parse_args()

    frame = frame_of(a.pid, a.window, 20)
    if frame is None:
        print(f"atspi: no window «{a.window}» of process {a.pid}")
        return 1
    nodes = []
    walk(frame, nodes)
    showing = [n for n in nodes if n.getState().contains(pyatspi.STATE_SHOWING)]
    problems = []
    for text in a.option:
        if not any(n.name == text and n.getRole() in (pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX)
                   for n in showing):
            problems.append(f"no option «{text}»")
    for name in a.named:
        found = [n for n in showing if n.name == name]
        if found:
            print(f"atspi: «{name}» ({found[0].getRoleName()}): «{found[0].description}»")
        else:
            problems.append(f"nothing named «{name}»")
    for pair in a.value:
        name, _, wanted = pair.partition("=")
        found = [n for n in showing if n.name == name]
        try:
            value = found[0].queryValue().currentValue if found else None
        except NotImplementedError:
            value = None
        if value is None or abs(value - float(wanted)) > 1e-9:
            problems.append(f"«{name}» has the value {value}, not {wanted}")
    if a.focused is not None:
        focused = [n for n in showing if n.getState().contains(pyatspi.STATE_FOCUSED)]
        if not any(n.name == a.focused for n in focused):
            problems.append(f"the focus is on {[n.name for n in focused]}, not on «{a.focused}»")
    for n in showing:
        if n.getRole() in CONTROLS and n.getState().contains(pyatspi.STATE_FOCUSABLE) and not n.name.strip():
            problems.append(f"a {n.getRoleName()} without a name")
    for problem in problems:
        print("atspi:", problem)
    print(f"atspi: {len(showing)} objects shown in «{frame.name}», {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
