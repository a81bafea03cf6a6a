#!/usr/bin/env python3
"""CPU time (user + system, from wait4) of commands run in rotation, each run's order shifted by
one, so that a machine whose load drifts weighs on every command alike.

Usage: interleaved_cpu.py RUNS COMMAND...   (each COMMAND one string, split on blanks; the
first is the yardstick the ratios are taken to). Prints one JSON object: per command its
median and mean in milliseconds."""
import json
import os
import statistics
import sys


def main():
    runs = int(sys.argv[1])
    commands = sys.argv[2:]
    argvs = [c.split() for c in commands]
    times = [[] for _ in commands]
    devnull = os.open(os.devnull, os.O_WRONLY)
    warmup = 5
    for r in range(warmup + runs):
        for k in range(len(argvs)):
            i = (k + r) % len(argvs)
            # Spawned, not forked: the child's time is then the command's own.
            pid = os.posix_spawn(argvs[i][0], argvs[i], os.environ,
                                 file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1),
                                               (os.POSIX_SPAWN_DUP2, devnull, 2)])
            _, status, usage = os.wait4(pid, 0)
            if os.waitstatus_to_exitcode(status) != 0:
                sys.exit(f"{commands[i]} failed")
            if r >= warmup:
                times[i].append((usage.ru_utime + usage.ru_stime) * 1000)
    json.dump({c: {"median": statistics.median(t), "mean": statistics.mean(t)}
               for c, t in zip(commands, times)}, sys.stdout)


main()
