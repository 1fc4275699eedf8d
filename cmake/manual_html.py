#!/usr/bin/env python3
"""Makes the manual's Markdown pages into one HTML page.

usage: manual_html.py OUTPUT.html PAGE.md...

Knows the Markdown the manual uses: headings, paragraphs, lists (one level, numbered or
not, with indented continuation blocks), fenced code, pipe tables, images, links, `code`
and **bold**. Pictures are referenced as written (manual-images/...); one not taken yet
shows its caption in a frame instead.
"""
import html
import os
import re
import sys


def inline(text):
    out = []
    pos = 0
    for m in re.finditer(r"`([^`]+)`", text):
        out.append(inline_plain(text[pos:m.start()]))
        out.append("<code>" + html.escape(m.group(1)) + "</code>")
        pos = m.end()
    out.append(inline_plain(text[pos:]))
    return "".join(out)


def inline_plain(text):
    text = html.escape(text, quote=False)
    text = re.sub(r"\*\*(.+?)\*\*", r"<strong>\1</strong>", text)
    text = re.sub(r"\[([^\]]+)\]\(([^)]+)\)", r'<a href="\2">\1</a>', text)
    return text


class Page:
    def __init__(self, output_dir):
        self.out = []
        self.toc = []
        self.output_dir = output_dir
        self.anchor = 0

    def heading(self, level, text):
        self.anchor += 1
        ident = "s%d" % self.anchor
        if level <= 2:
            self.toc.append((level, ident, text))
        self.out.append('<h%d id="%s">%s</h%d>' % (level, ident, inline(text), level))

    def image(self, alt, src):
        if os.path.exists(os.path.join(self.output_dir, src)):
            self.out.append('<figure><img src="%s" alt="%s"><figcaption>%s</figcaption></figure>'
                            % (html.escape(src), html.escape(alt), html.escape(alt)))
        else:
            self.out.append('<figure class="missing"><figcaption>%s</figcaption></figure>' % html.escape(alt))

    def convert(self, lines):
        i = 0
        while i < len(lines):
            line = lines[i]
            stripped = line.strip()
            if not stripped:
                i += 1
            elif stripped.startswith("```"):
                i = self.code(lines, i, 0)
            elif m := re.match(r"^(#{1,6})\s+(.*)$", line):
                self.heading(len(m.group(1)), m.group(2).strip())
                i += 1
            elif m := re.match(r"^!\[([^\]]*)\]\(([^)]+)\)\s*$", stripped):
                self.image(m.group(1), m.group(2))
                i += 1
            elif stripped.startswith("|"):
                i = self.table(lines, i)
            elif re.match(r"^(\d+\.|[-*])\s+", line):
                i = self.list(lines, i)
            else:
                para = []
                while i < len(lines) and lines[i].strip() and not re.match(r"^(#|```|\||!\[|\d+\.\s|[-*]\s)", lines[i].strip()):
                    para.append(lines[i].strip())
                    i += 1
                self.out.append("<p>" + inline(" ".join(para)) + "</p>")

    def code(self, lines, i, indent):
        i += 1
        body = []
        while i < len(lines) and not lines[i].strip().startswith("```"):
            body.append(lines[i][indent:] if lines[i][:indent].strip() == "" else lines[i])
            i += 1
        self.out.append("<pre><code>" + html.escape("\n".join(body)) + "</code></pre>")
        return i + 1

    def table(self, lines, i):
        rows = []
        while i < len(lines) and lines[i].strip().startswith("|"):
            rows.append([c.strip() for c in lines[i].strip().strip("|").split("|")])
            i += 1
        self.out.append("<table>")
        self.out.append("<tr>" + "".join("<th>%s</th>" % inline(c) for c in rows[0]) + "</tr>")
        for row in rows[2:]:
            self.out.append("<tr>" + "".join("<td>%s</td>" % inline(c) for c in row) + "</tr>")
        self.out.append("</table>")
        return i

    def list(self, lines, i):
        numbered = bool(re.match(r"^\d+\.", lines[i]))
        tag = "ol" if numbered else "ul"
        self.out.append("<%s>" % tag)
        while i < len(lines):
            m = re.match(r"^(\d+\.|[-*])\s+(.*)$", lines[i])
            if not m:
                break
            self.out.append("<li>" + inline(m.group(2).strip()))
            i += 1
            # Continuation: indented lines and blank lines followed by indented ones.
            while i < len(lines):
                if lines[i].strip() == "":
                    j = i
                    while j < len(lines) and lines[j].strip() == "":
                        j += 1
                    if j < len(lines) and lines[j].startswith("   "):
                        i = j
                        continue
                    break
                if not lines[i].startswith("   "):
                    break
                if lines[i].strip().startswith("```"):
                    indent = len(lines[i]) - len(lines[i].lstrip())
                    i = self.code(lines, i, indent)
                else:
                    self.out.append("<p>" + inline(lines[i].strip()) + "</p>")
                    i += 1
            self.out.append("</li>")
            # A blank line between items keeps the list going.
            j = i
            while j < len(lines) and lines[j].strip() == "":
                j += 1
            if j < len(lines) and re.match(r"^(\d+\.|[-*])\s+", lines[j]) and j != i:
                i = j
        self.out.append("</%s>" % tag)
        return i


STYLE = """
body { font-family: "Noto Sans CJK SC", "WenQuanYi Micro Hei", sans-serif; max-width: 60em;
       margin: 2em auto; padding: 0 1em; line-height: 1.6; color: #222; }
h1 { border-bottom: 2px solid #1f5f8b; padding-bottom: .2em; margin-top: 2em; }
h2 { color: #1f5f8b; margin-top: 1.6em; }
table { border-collapse: collapse; margin: 1em 0; }
th, td { border: 1px solid #bbb; padding: .3em .6em; text-align: left; vertical-align: top; }
th { background: #eef3f7; }
code { background: #f3f3f3; padding: 0 .2em; }
pre { background: #f3f3f3; padding: .6em; overflow-x: auto; }
figure { margin: 1em 0; }
figure img { max-width: 100%; border: 1px solid #999; }
figcaption { color: #555; font-size: 90%; }
figure.missing { border: 1px dashed #999; padding: 2em; text-align: center; }
nav { background: #f7f9fb; border: 1px solid #dde; padding: .5em 1.5em; }
nav .sub { margin-left: 1.5em; }
"""


def main():
    output = sys.argv[1]
    pages = sorted(sys.argv[2:])
    page = Page(os.path.dirname(os.path.abspath(output)))
    for path in pages:
        with open(path, encoding="utf-8") as f:
            page.convert(f.read().splitlines())
    title = "澄舟ERP生产管理系统 使用说明"
    toc = ["<nav><strong>目录</strong>"]
    for level, ident, text in page.toc[1:]:
        toc.append('<div class="%s"><a href="#%s">%s</a></div>'
                   % ("sub" if level == 2 else "top", ident, html.escape(text)))
    toc.append("</nav>")
    body = page.out
    # The table of contents stands after the first heading and its opening paragraph.
    cut = 2 if len(body) > 1 else len(body)
    text = ("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>%s</title>\n"
            "<style>%s</style>\n</head>\n<body>\n%s\n%s\n%s\n</body>\n</html>\n"
            % (title, STYLE, "\n".join(body[:cut]), "\n".join(toc), "\n".join(body[cut:])))
    tmp = output + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, output)


if __name__ == "__main__":
    main()
