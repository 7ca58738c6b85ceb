#!/usr/bin/env python3
"""Time to the reply and peak memory of `glossbridge pdf-text` on large real PDFs, against
`pdftotext -l 20` and `mutool draw -F txt` on the first 20 pages, in one run on the same files.

usage: bench/glossbridge/bench.py [--runs N] [--binary PATH] [PDF ...]

Without PDF arguments it uses two manuals of Debian's lilypond-doc-pdf package (fetched once
with `apt-get download` into bench/out/glossbridge/): internals.pdf (874 pages, 5.7 MiB) and
learning.pdf (221 pages, 6.0 MiB). Every tool runs N times per file, interleaved; the table
shows medians. glossbridge reads the file on standard input, as the host feeds it; the others
get the path. Peak memory is each child's maximum resident set size (GNU time); "net" subtracts the same
tool's peak on a one-page document (shared libraries and fixed costs).
"""
import argparse
import glob
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "bench", "out", "glossbridge")
PACKAGE = "lilypond-doc-pdf"
MEMBERS = ["internals.pdf", "learning.pdf"]


def default_inputs():
    paths = [os.path.join(OUT, name) for name in MEMBERS]
    if all(os.path.exists(p) for p in paths):
        return paths
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        subprocess.run(["apt-get", "download", PACKAGE], cwd=work, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deb = glob.glob(os.path.join(work, PACKAGE + "_*.deb"))[0]
        subprocess.run(["dpkg-deb", "-x", deb, os.path.join(work, "x")], check=True)
        for name in MEMBERS:
            found = glob.glob(os.path.join(work, "x", "**", name), recursive=True)
            os.replace(found[0], os.path.join(OUT, name))
    return paths


def tiny_pdf():
    """A one-page document, for each tool's own memory before any input weighs in."""
    path = os.path.join(OUT, "one-page.pdf")
    if not os.path.exists(path):
        os.makedirs(OUT, exist_ok=True)
        subprocess.run([sys.executable, os.path.join(ROOT, "glossbridge", "tests", "make_pdf.py"), path],
                       input=b'["One page of text"]', check=True)
    return path


def commands(binary, pdf, sampled):
    """Each tool's command and the file it reads on standard input."""
    return {
        "glossbridge pdf-text": ([binary, "pdf-text"], pdf),
        "pdftotext -l 20": (["pdftotext", "-l", "20", pdf, "-"], None),
        "mutool draw -F txt 1-20": (["mutool", "draw", "-q", "-F", "txt", "-o", "-", pdf, "1-20"], None),
        "pdftotext, same pages": (["pdftotext", "-l", str(sampled), pdf, "-"], None),
    }


def measure(command, stdin_path):
    """Wall time to the end of the child, its processor time (user and system) and its peak
    resident memory in KiB.

    GNU time reports the peak: a child forked straight from this Python process would inherit
    Python's own high-water mark in its rusage and hide anything smaller. The processor time
    comes from wait4 on GNU time, which includes the command it waited for."""
    with tempfile.NamedTemporaryFile("r") as report, open(stdin_path or os.devnull, "rb") as stdin:
        start = time.perf_counter()
        child = subprocess.Popen(["/usr/bin/time", "-f", "%M", "-o", report.name, *command],
                                 stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        output = child.stdout.read()
        _, status, usage = os.wait4(child.pid, 0)
        elapsed = time.perf_counter() - start
        child.returncode = os.waitstatus_to_exitcode(status)
        if child.returncode != 0:
            sys.exit(f"bench: {command[0]} failed with status {child.returncode}")
        peak = int(report.read().split()[-1])
    return elapsed, usage.ru_utime + usage.ru_stime, peak, output


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "glossbridge", "glossbridge"))
    parser.add_argument("pdfs", nargs="*")
    args = parser.parse_args()
    pdfs = args.pdfs or default_inputs()

    for pdf in pdfs:
        size = os.path.getsize(pdf)
        info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True).stdout
        pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
        # How many pages glossbridge's 4000-unit budget reaches, for a same-pages comparison.
        reply = measure([args.binary, "pdf-text"], pdf)[3].decode()
        sampled = max([int(n) for n in re.findall(r"第 (\d+) 页", reply)] or [0])
        tools = commands(args.binary, pdf, sampled)
        # Each tool's peak on a one-page document: libraries and fixed costs.
        tiny = tiny_pdf()
        own = {name: min(measure(command, tiny if stdin_path else None)[2]
                         for _ in range(3))
               for name, (command, stdin_path) in commands(args.binary, tiny, 1).items()}
        times = {name: [] for name in tools}
        cpu = {name: [] for name in tools}
        peaks = {name: [] for name in tools}
        for _ in range(args.runs):
            for name, (command, stdin_path) in tools.items():
                elapsed, processor, peak, _ = measure(command, stdin_path)
                times[name].append(elapsed)
                cpu[name].append(processor)
                peaks[name].append(peak)

        ours = statistics.median(times["glossbridge pdf-text"])
        ours_cpu = statistics.median(cpu["glossbridge pdf-text"])
        print(f"\n{os.path.basename(pdf)}: {size} bytes ({size / 2**20:.2f} MiB), {pages} pages; "
              f"glossbridge's sample reaches page {sampled}; {args.runs} runs, medians")
        print(f"  {'tool':<28} {'wall ms':>8} {'/ ours':>7} {'cpu ms':>7} {'/ ours':>7}"
              f" {'peak MiB':>9} {'/ input':>8} {'net MiB':>8} {'/ input':>8}")
        for name in tools:
            t = statistics.median(times[name])
            c = statistics.median(cpu[name])
            peak = max(peaks[name]) / 1024
            net = peak - own[name] / 1024
            print(f"  {name:<28} {t * 1000:8.1f} {t / ours:6.2f}x {c * 1000:7.1f} {c / ours_cpu:6.2f}x"
                  f" {peak:9.1f} {peak * 2**20 / size:7.2f}x {net:8.1f} {net * 2**20 / size:7.2f}x")


if __name__ == "__main__":
    main()
