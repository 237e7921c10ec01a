#!/usr/bin/python3
"""Save trials below the program's own classes: every write, fsync, rename and close of a
save fails in turn (ENOSPC, EIO, a short write) or the process is killed there, and a full
disk on a small tmpfs. After every trial the font on disk is the old bytes or the new
complete font, never a mix; a failure is said as a failure; and the next save of the file
works and leaves no temporary behind.

usage: save_faults.py calls|full-disk DRIVER SHIM FONT
Prints a table of trials and a closing "N passed, N failed" line; exit 0 when all passed,
77 when the full-disk trial cannot run on this machine (with the reason)."""
import os
import shutil
import subprocess
import sys
import tempfile

TIMEOUT = 120  # seconds: a trial that takes longer is a hang


def run(driver, shim, font, env_extra):
    env = dict(os.environ)
    env["LD_PRELOAD"] = shim
    # A sanitizer build checks that its runtime is preloaded first; the shim is not one.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    env["KALMIO_FAULT_FOLDER"] = os.path.dirname(font) + "/"
    env.update(env_extra)
    try:
        done = subprocess.run([driver, font], env=env, capture_output=True, timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        return "hang", ""
    return done.returncode, done.stderr.decode(errors="replace").strip()


def classify(data, old, new):
    return "old" if data == old else "new" if data == new else "MIXED"


class Table:
    def __init__(self):
        self.rows, self.failed = [], 0

    def add(self, trial, status, on_disk, ok, note=""):
        self.rows.append((trial, str(status), on_disk, "ok" if ok else "FAIL", note))
        self.failed += not ok

    def show(self):
        widths = [max(len(str(r[i])) for r in self.rows + [("trial", "exit", "file", "result", "")]) for i in range(4)]
        print("  ".join(h.ljust(w) for h, w in zip(("trial", "exit", "file", "result"), widths)))
        for row in self.rows:
            print("  ".join(str(c).ljust(w) for c, w in zip(row, widths)) + ("  " + row[4] if row[4] else ""))
        print(f"{len(self.rows) - self.failed} passed, {self.failed} failed")
        return 1 if self.failed else 0


def judge(status, on_disk):
    """Whether a trial's outcome keeps the rules: never a mix, never a crash or a hang, a
    success only with the new font and a reported failure only with the old one."""
    if on_disk == "MIXED" or status in ("hang", 3, 2) or (isinstance(status, int) and status < 0 and status != -9):
        return False
    if status == 0:
        return on_disk == "new"
    if status == 1:
        return on_disk == "old"
    return status == -9  # killed: either file is fine


def calls(driver, shim, font):
    table = Table()
    with tempfile.TemporaryDirectory() as work:
        old = open(font, "rb").read()
        clean = os.path.join(work, "clean", "font.ttf")
        os.makedirs(os.path.dirname(clean))
        shutil.copyfile(font, clean)
        counts_file = os.path.join(work, "counts")
        status, said = run(driver, shim, clean, {"KALMIO_FAULT_COUNTS": counts_file})
        if status != 0:
            print(f"the save without faults failed: {status} {said}")
            return 1
        new = open(clean, "rb").read()
        counts = dict(line.split() for line in open(counts_file))
        table.add("no fault", status, "new", True, "calls: " + ", ".join(f"{k} {v}" for k, v in counts.items()))
        for call, count in counts.items():
            for k in range(1, int(count) + 1):
                for mode in ("ENOSPC", "EIO", "SHORT", "KILL"):
                    if mode == "SHORT" and call != "write":
                        continue
                    folder = os.path.join(work, f"{call}-{k}-{mode}")
                    os.makedirs(folder)
                    target = os.path.join(folder, "font.ttf")
                    shutil.copyfile(font, target)
                    status, said = run(driver, shim, target,
                                       {"KALMIO_FAULT_CALL": call, "KALMIO_FAULT_AT": str(k), "KALMIO_FAULT_MODE": mode})
                    on_disk = classify(open(target, "rb").read(), old, new)
                    ok = judge(status, on_disk)
                    # The next save works and removes what a killed save left.
                    again, _ = run(driver, shim, target, {})
                    left = sorted(os.listdir(folder))
                    if again != 0 or left != ["font.ttf"]:
                        ok = False
                        said += f" | next save: {again}, folder: {left}"
                    table.add(f"{call} #{k} {mode}", status, on_disk, ok, said.replace("\n", " / ")[:120])
    return table.show()


def full_disk(driver, shim, font):
    if not shutil.which("unshare"):
        print("skipped: no unshare on this machine")
        return 77
    probe = subprocess.run(["unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs /mnt"],
                           capture_output=True)
    if probe.returncode != 0:
        print("skipped: this machine allows no private tmpfs mount (unshare -rm): "
              + probe.stderr.decode(errors="replace").strip())
        return 77
    table = Table()
    old = open(font, "rb").read()
    size = len(old)
    with tempfile.TemporaryDirectory() as work:
        # The new font from a save with room to spare.
        roomy = os.path.join(work, "roomy", "font.ttf")
        os.makedirs(os.path.dirname(roomy))
        shutil.copyfile(font, roomy)
        status, said = run(driver, shim, roomy, {})
        if status != 0:
            print(f"the save with room failed: {status} {said}")
            return 1
        new = open(roomy, "rb").read()
        # From no room at all for the new font to room for it: a tmpfs a little larger
        # than the old font each time.
        steps = 12
        for step in range(steps + 1):
            room = 4096 + step * (len(new) + 8192) // steps
            mount = os.path.join(work, f"disk-{step}")
            result = os.path.join(work, f"result-{step}")
            os.makedirs(mount)
            script = ('mount -t tmpfs -o size="$1" tmpfs "$2" && cp "$3" "$2/font.ttf" && '
                      '{ "$4" "$2/font.ttf" 2>"$5.said"; echo $? > "$5.status"; } && '
                      'cp "$2/font.ttf" "$5" && ls -A "$2" > "$5.left"')
            env = dict(os.environ)
            env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
            try:
                subprocess.run(["unshare", "-rm", "sh", "-c", script, "sh", str(size + room), mount, font, driver,
                                result], env=env, timeout=TIMEOUT * 2, capture_output=True)
            except subprocess.TimeoutExpired:
                table.add(f"tmpfs old + {room} bytes", "hang", "?", False)
                continue
            if not os.path.exists(result + ".status"):
                table.add(f"tmpfs old + {room} bytes", "?", "?", False, "the trial did not run")
                continue
            status = int(open(result + ".status").read())
            status = status - 256 if status > 128 else status
            on_disk = classify(open(result, "rb").read(), old, new)
            left = open(result + ".left").read().split()
            said = open(result + ".said").read().strip().replace("\n", " / ")[:100]
            ok = judge(status, on_disk) and left == ["font.ttf"]
            table.add(f"tmpfs old + {room} bytes", status, on_disk, ok, said + (f" left: {left}" if left != ["font.ttf"] else ""))
    return table.show()


if __name__ == "__main__":
    mode, driver, shim, font = sys.argv[1:5]
    sys.exit(calls(driver, shim, font) if mode == "calls" else full_disk(driver, shim, font))
