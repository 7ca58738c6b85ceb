#!/usr/bin/env python3
"""Verified paste into a real GTK editor on a Wayland session: caretlink against the common
wl-clipboard + wtype recipe. The Wayland twin of paste_bench.py.

Run inside a Wayland session (the script does not start one):

    scripts/with-wayland-desktop python3 bench/caretlink/wayland_paste_bench.py [--runs 100]

The editor is zenity's entry (GTK 3, GDK_BACKEND=wayland). Before every run the user's clipboard
holds an image (image/png, random bytes, owned by `wl-copy --foreground`) and the editor holds
"hello world", all of it selected (Ctrl+A from wtype). Then either

- caretlink: "observe" and a "paste" of a fresh text through its JSON protocol (one caretlink
  process for all runs, as the host keeps it), timed per request; or
- the recipe: `wl-paste` to save the clipboard, `wl-copy` to set the text, `wtype` Ctrl+V, a
  fixed sleep for the application to paste (0.3 s), `wl-copy` to put the saved clipboard back;
  timed as a whole, each command run to its end as a shell script would.

After each run the clipboard is read back with wl-paste as another program would: it counts as
restored only when its type list offers image/png again and its bytes are the same.

Prints median and 95th percentile of observe and of a verified paste, the recipe's time, their
ratio, and how many runs left the clipboard exactly as it was.
"""
import argparse
import json
import os
import subprocess
import sys
import time

from paste_bench import RECIPE_SETTLE, ROOT, Bridge, print_figures


def wl_paste(*args):
    return subprocess.run(["wl-paste", "--no-newline", *args], capture_output=True, timeout=10)


def user_copies_image(png):
    """Gives the clipboard an image owned by a foreground wl-copy; returns that process."""
    owner = subprocess.Popen(["wl-copy", "--foreground", "--type", "image/png"],
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    owner.stdin.write(png)
    owner.stdin.close()
    for _ in range(400):
        if wl_paste("--list-types").stdout == b"image/png\n":
            return owner
        time.sleep(0.005)
    raise RuntimeError("wl-copy did not take the clipboard")


def restored_exactly(png):
    types = wl_paste("--list-types").stdout.split(b"\n")
    return b"image/png" in types and wl_paste("--type", "image/png").stdout == png


def focused_pid():
    tree = json.loads(subprocess.run(["swaymsg", "-t", "get_tree"], capture_output=True,
                                     text=True).stdout or "{}")
    nodes = [tree]
    while nodes:
        node = nodes.pop()
        if node.get("focused") and node.get("pid"):
            return node["pid"]
        nodes += node.get("nodes", []) + node.get("floating_nodes", [])
    return None


def select_all():
    subprocess.run(["wtype", "-M", "ctrl", "-k", "a", "-m", "ctrl"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=100)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build/caretlink/caretlink"))
    args = parser.parse_args()
    if not os.environ.get("WAYLAND_DISPLAY"):
        sys.exit("wayland_paste_bench: no WAYLAND_DISPLAY; run it under "
                 "scripts/with-wayland-desktop")

    png = b"\x89PNG\r\n\x1a\n" + os.urandom(4096)
    editor = subprocess.Popen(["zenity", "--entry", "--entry-text=hello world"],
                              env=dict(os.environ, GDK_BACKEND="wayland"),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(300):
        if focused_pid() == editor.pid:
            break
        time.sleep(0.05)
    time.sleep(0.5)  # the toolkit gives the input focus a moment after the window is active

    bridge = Bridge(args.binary)
    bridge.request(command="configure", hostPid=os.getpid())

    observe_times, paste_times, recipe_times = [], [], []
    ours_exact = recipe_exact = ours_verified = 0
    owner = None
    try:
        for run in range(args.runs):
            text = f"pasted {run}"
            # --- caretlink ---
            owner = user_copies_image(png)
            select_all()
            observed, elapsed = bridge.request(command="observe")
            for _ in range(10):
                if "selection" in observed:
                    break
                time.sleep(0.1)
                observed, elapsed = bridge.request(command="observe")
            observe_times.append(elapsed)
            token = observed.get("selection", {}).get("token")
            reply, elapsed = bridge.request(command="paste", text=text, token=token)
            if os.environ.get("PASTE_BENCH_DEBUG"):
                print(observed, reply, file=sys.stderr)
            if reply.get("verified"):
                ours_verified += 1
                paste_times.append(elapsed)
            owner.wait(timeout=10)  # it exits once caretlink took the clipboard
            if restored_exactly(png):
                ours_exact += 1

            # --- the recipe ---
            owner = user_copies_image(png)
            select_all()
            recipe_text = f"recipe {run}"
            start = time.perf_counter()
            saved = wl_paste().stdout
            subprocess.run(["wl-copy"], input=recipe_text.encode(), timeout=10)
            subprocess.run(["wtype", "-M", "ctrl", "-k", "v", "-m", "ctrl"])
            time.sleep(RECIPE_SETTLE)
            subprocess.run(["wl-copy"], input=saved, timeout=10)
            recipe_times.append(time.perf_counter() - start)
            owner.wait(timeout=10)
            if restored_exactly(png):
                recipe_exact += 1
    finally:
        bridge.close()
        editor.kill()
        if owner:
            owner.kill()

    print(f"editor: zenity (GTK 3, Wayland), runs: {args.runs}")
    print_figures(observe_times, paste_times, f"recipe (wl-copy+wtype, sleep {RECIPE_SETTLE}s)",
                  recipe_times)
    print(f"verified pastes: caretlink {ours_verified}/{args.runs}")
    print(f"clipboard restored byte for byte (image/png): caretlink {ours_exact}/{args.runs}, "
          f"recipe {recipe_exact}/{args.runs}")


if __name__ == "__main__":
    main()
