#!/usr/bin/python3
"""The pass that the performance runs paste, the same on the desktop
(scripts/perf.sh) and in the page (tests/perf/web_perf.py): the count, then
32767 values of x and 32767 of y, one a line, as a spreadsheet's columns
would be copied. The values come from one linear congruential sequence in
exact integers (a shell's awk computes in doubles, which lose its low bits).

  tests/perf/pass_text.py > pass.txt
"""

import sys


def pass_text():
    n = 32767
    lines = [str(n)]
    s = 12345
    for _ in range(2 * n):
        s = (s * 1103515245 + 12345) % 2147483648
        lines.append("%.3f" % ((s % 2000000) / 1000))
    return "\n".join(lines) + "\n"


if __name__ == "__main__":
    sys.stdout.write(pass_text())
