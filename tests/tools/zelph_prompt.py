#!/usr/bin/env python3
"""The zelph prompt on a pseudo-terminal: continued entries, Ctrl-C, the end.

usage: zelph_prompt.py ZELPH

Each case starts the prompt afresh, types its lines (echo off, so the output is
only what zelph writes), waits for each expected text, then ends the input and
expects exit status 0. Every wait has a time limit; a process still running at
the end is killed.
"""
import os
import pty
import select
import sys
import termios
import time

WAIT = 20.0  # seconds for each expected text (sanitizer builds are slow)
CTRL_C = "\x03"
CTRL_D = "\x04"

# (name, steps): a step is ("send", text), ("expect", text) or ("pause", s).
CASES = [
    ("an open block comment continues on the next line", [
        ("send", "/* a comment\n"),
        ("expect", "... "),
        ("send", "that goes on */ 6 * 7\n"),
        ("expect", "42\r\n> "),
    ]),
    ("an open bracket continues on the next line", [
        ("send", "(1 +\n"),
        ("expect", "... "),
        ("send", "2)\n"),
        ("expect", "3\r\n> "),
    ]),
    ("Ctrl-C drops the unfinished entry and the session goes on", [
        ("send", "(1 +\n"),
        ("expect", "... "),
        ("send", CTRL_C),
        ("expect", "\r\n> "),
        ("send", "2 * 3\n"),
        ("expect", "6\r\n> "),
    ]),
    ("Ctrl-C at an empty prompt gives a new prompt", [
        ("send", CTRL_C),
        ("expect", "\r\n> "),
        ("send", "7 - 2\n"),
        ("expect", "5\r\n> "),
    ]),
    ("Ctrl-C stops a running entry and the engine goes on", [
        ("send", "n = 0\n"),
        ("expect", "0\r\n> "),
        ("send", 'while (true) { n = n + 1; s = "a" + n; }\n'),
        ("pause", 0.5),
        ("send", CTRL_C),
        ("expect", "interrupted\r\n"),
        ("expect", "> "),
        ("send", "n > 0\n"),
        ("expect", "true\r\n> "),
    ]),
    ("a compile error is shown and the session goes on", [
        ("send", "x = ;\n"),
        ("expect", "error: line 0:"),
        ("expect", "> "),
        ("send", "4 * 4\n"),
        ("expect", "16\r\n> "),
    ]),
]


class Failure(Exception):
    pass


def start(zelph):
    pid, fd = pty.fork()
    if pid == 0:
        attrs = termios.tcgetattr(0)
        attrs[3] &= ~termios.ECHO
        termios.tcsetattr(0, termios.TCSANOW, attrs)
        os.execv(zelph, [zelph])
    return pid, fd


def read_until(fd, seen, text):
    """Reads until text appears after what was already consumed."""
    deadline = time.monotonic() + WAIT
    while text not in seen["out"][seen["at"]:]:
        left = deadline - time.monotonic()
        if left <= 0:
            raise Failure(f"no {text!r} within {WAIT} s")
        ready, _, _ = select.select([fd], [], [], left)
        if ready:
            try:
                chunk = os.read(fd, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                raise Failure(f"output ended before {text!r}")
            seen["out"] += chunk.decode("latin-1")
    seen["at"] = seen["out"].index(text, seen["at"]) + len(text)


def wait_exit(pid):
    deadline = time.monotonic() + WAIT
    while time.monotonic() < deadline:
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return status
        time.sleep(0.05)
    raise Failure(f"still running {WAIT} s after the end of the input")


def run_case(zelph, steps):
    pid, fd = start(zelph)
    seen = {"out": "", "at": 0}
    try:
        read_until(fd, seen, "> ")
        for kind, arg in steps:
            if kind == "send":
                os.write(fd, arg.encode())
            elif kind == "expect":
                read_until(fd, seen, arg)
            else:
                time.sleep(arg)
        os.write(fd, CTRL_D.encode())
        status = wait_exit(pid)
        pid = None
        if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
            raise Failure(f"ended with wait status {status:#x}, not exit 0")
    except Failure as failure:
        raise Failure(f"{failure}\noutput so far: {seen['out']!r}") from None
    finally:
        if pid is not None:
            os.kill(pid, 9)
            os.waitpid(pid, 0)
        os.close(fd)


def main():
    zelph = sys.argv[1]
    failed = 0
    for name, steps in CASES:
        try:
            run_case(zelph, steps)
            print(f"ok: {name}")
        except Failure as failure:
            failed += 1
            print(f"FAILED: {name}: {failure}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
