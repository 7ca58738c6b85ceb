#!/usr/bin/env python3
"""Makes a PDF test document with real tools: PostScript written here, converted by
Ghostscript (ps2pdf), then joined, emptied, padded or encrypted by qpdf.

usage: make_pdf.py OUT.pdf [--user-password PW] [--empty-password] [--pad-to BYTES] < PAGES

PAGES is a JSON array with one string per page; "\\n" separates the lines of a page, and a
page without text is an empty string. An empty array gives a document of no pages.

Every character is drawn from one Type 3 font whose glyph names are "uniXXXX" (or "uXXXXX"
above U+FFFF), from which Ghostscript writes the ToUnicode map that text extraction reads.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

FONT_SIZE = 6          # points; every glyph is 0.6 em wide, so 3.6 points
LEFT, TOP, LEADING = 20, 770, 8
MAX_COLUMNS, MAX_LINES = 155, 93


def glyph_name(ch):
    cp = ord(ch)
    if ch == " ":
        return "space"
    return f"uni{cp:04X}" if cp <= 0xFFFF else f"u{cp:X}"


def postscript(pages):
    chars = sorted({c for page in pages for c in page if c != "\n"})
    if len(chars) > 254:
        sys.exit("make_pdf.py: at most 254 distinct characters per document")
    codes = {c: i + 1 for i, c in enumerate(chars)}
    out = ["%!PS-Adobe-3.0", "/T 9 dict dup begin", "/FontType 3 def",
           "/FontMatrix [0.001 0 0 0.001 0 0] def", "/FontBBox [0 -100 600 700] def",
           "/Encoding 256 array def", "0 1 255 { Encoding exch /.notdef put } for"]
    for c, code in codes.items():
        out.append(f"Encoding {code} /{glyph_name(c)} put")
    out.append(f"/CharProcs {len(chars) + 1} dict def CharProcs begin /.notdef {{ }} def")
    for c in chars:
        # A box per glyph; the space draws nothing.
        body = "" if c == " " else "50 0 moveto 550 0 lineto 550 600 lineto 50 600 lineto closepath fill"
        out.append(f"/{glyph_name(c)} {{ {body} }} def")
    out += ["end",
            "/BuildGlyph { 600 0 0 -100 600 700 setcachedevice exch /CharProcs get exch "
            "2 copy known not { pop /.notdef } if get exec } def",
            "/BuildChar { 1 index /Encoding get exch get 1 index /BuildGlyph get exec } def",
            "end definefont pop"]
    for page in pages:
        out.append(f"/T findfont {FONT_SIZE} scalefont setfont")
        lines = page.split("\n") if page else []
        if len(lines) > MAX_LINES:
            sys.exit("make_pdf.py: too many lines on a page")
        for n, line in enumerate(lines):
            if len(line) > MAX_COLUMNS:
                sys.exit("make_pdf.py: line too long")
            if line:
                octal = "".join(f"\\{codes[c]:03o}" for c in line)
                out.append(f"{LEFT} {TOP - n * LEADING} moveto ({octal}) show")
        out.append("showpage")
    return "\n".join(out) + "\n"


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--user-password")
    parser.add_argument("--empty-password", action="store_true")
    parser.add_argument("--pad-to", type=int)
    args = parser.parse_args()
    pages = json.load(sys.stdin)

    with tempfile.TemporaryDirectory() as work:
        current = os.path.join(work, "plain.pdf")
        if pages:
            source = os.path.join(work, "pages.ps")
            with open(source, "w", encoding="ascii") as f:
                f.write(postscript(pages))
            run("ps2pdf", "-dNOSAFER", source, current)
        else:
            run("qpdf", "--empty", current)

        if args.pad_to is not None:
            # An uncompressed attachment of incompressible bytes, sized so that the whole file
            # ends up exactly as long as asked.
            padded = os.path.join(work, "padded.pdf")
            attachment = os.path.join(work, "padding.bin")
            size = max(args.pad_to - os.path.getsize(current), 0)
            for _ in range(5):
                with open(attachment, "wb") as f:
                    f.write(os.urandom(max(size, 0)))
                run("qpdf", "--compress-streams=n", "--object-streams=disable", "--static-id",
                    current, "--add-attachment", attachment, "--", padded)
                difference = args.pad_to - os.path.getsize(padded)
                if difference == 0:
                    break
                size += difference
            else:
                sys.exit("make_pdf.py: could not pad to the size asked")
            current = padded

        if args.user_password is not None or args.empty_password:
            encrypted = os.path.join(work, "encrypted.pdf")
            user = "" if args.empty_password else args.user_password
            run("qpdf", "--encrypt", user, "owner-secret", "256", "--", current, encrypted)
            current = encrypted

        with open(current, "rb") as src, open(args.out, "wb") as dst:
            dst.write(src.read())


if __name__ == "__main__":
    main()
