"""Writing RTF the way a Windows word processor saves a Russian document: code page 1251,
a font table with \\fcharset204, Symbol-font runs for Greek letters and signs, tables, a PNG
picture and equation objects whose preview is a Windows metafile (WMF) drawn here."""

import struct
import zlib

# ---- text -------------------------------------------------------------------------------

# Unicode → the Symbol font's 8-bit code, for the characters our formulas use.
SYMBOL = {
    'α': 0x61, 'β': 0x62, 'χ': 0x63, 'δ': 0x64, 'ε': 0x65, 'φ': 0x66, 'γ': 0x67, 'η': 0x68,
    'λ': 0x6C, 'μ': 0x6D, 'ν': 0x6E, 'π': 0x70, 'θ': 0x71, 'ρ': 0x72, 'σ': 0x73, 'τ': 0x74,
    'ω': 0x77, 'ξ': 0x78, 'Δ': 0x44, 'Φ': 0x46, 'Σ': 0x53, 'Ω': 0x57, '≤': 0xA3, '≥': 0xB3,
    '∞': 0xA5, '±': 0xB1, '×': 0xB4, '∂': 0xB6, '≠': 0xB9, '≈': 0xBB, '→': 0xAE, '∫': 0xF2,
    '∑': 0xE5, '√': 0xD6, '∈': 0xCE, '∩': 0xC7, '∪': 0xC8, '∅': 0xC6, '⋅': 0xD7, '−': 0x2D,
    '∀': 0x22, '∃': 0x24, '(': 0x28, ')': 0x29, '=': 0x3D, '+': 0x2B, '<': 0x3C, '>': 0x3E,
    '|': 0x7C, ' ': 0x20,
}


def esc(text):
    """Text as RTF in code page 1251: \\'hh for non-ASCII bytes, \\uN\\'3f where 1251 has no byte."""
    out = []
    for ch in text:
        if ch in '\\{}':
            out.append('\\' + ch)
        elif ch == '\u00a0':
            out.append('\\~')
        elif ch == '\t':
            out.append('\\tab ')
        elif ord(ch) < 0x80:
            out.append(ch)
        elif ch == '—':
            out.append('\\emdash ')
        elif ch == '–':
            out.append('\\endash ')
        elif ch == '«':
            out.append("\\'ab")
        elif ch == '»':
            out.append("\\'bb")
        else:
            try:
                b = ch.encode('cp1251')
                out.append(''.join("\\'%02x" % x for x in b))
            except UnicodeEncodeError:
                code = ord(ch)
                out.append('\\u%d\\\'3f' % (code if code < 32768 else code - 65536))
    return ''.join(out)


def sym(text):
    """A run in the Symbol font."""
    codes = ''.join("\\'%02x" % SYMBOL[c] for c in text)
    return '{\\f2 ' + codes + '}'


def markup(text):
    """Inline markup: **bold**, //italic//, ^{sup}, _{sub}, @{symbol-font text}."""
    out = []
    i = 0
    while i < len(text):
        if text.startswith('**', i):
            j = text.index('**', i + 2)
            out.append('{\\b ' + markup(text[i + 2:j]) + '}')
            i = j + 2
        elif text.startswith('//', i):
            j = text.index('//', i + 2)
            out.append('{\\i ' + markup(text[i + 2:j]) + '}')
            i = j + 2
        elif text.startswith('^{', i) or text.startswith('_{', i) or text.startswith('@{', i):
            j, depth = i + 2, 1
            while depth:
                depth += {'{': 1, '}': -1}.get(text[j], 0)
                j += 1
            j -= 1
            inner = text[i + 2:j]
            if text[i] == '^':
                out.append('{\\super ' + markup(inner) + '}')
            elif text[i] == '_':
                out.append('{\\sub ' + markup(inner) + '}')
            else:
                out.append(sym(inner))
            i = j + 1
        else:
            j = i
            while j < len(text) and not any(text.startswith(m, j) for m in ('**', '//', '^{', '_{', '@{')):
                j += 1
            out.append(esc(text[i:j]))
            i = j
    return ''.join(out)


# ---- document ---------------------------------------------------------------------------

HEADER = ('{\\rtf1\\ansi\\ansicpg1251\\uc1\\deff0\\deflang1049\\deflangfe1049\\deftab708'
          '{\\fonttbl{\\f0\\froman\\fcharset204\\fprq2 Times New Roman;}'
          '{\\f1\\fswiss\\fcharset204\\fprq2 Arial;}'
          '{\\f2\\froman\\fcharset2\\fprq2 Symbol;}'
          '{\\f3\\fmodern\\fcharset204\\fprq1 Courier New;}}'
          '{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;\\red192\\green0\\blue0;'
          '\\red221\\green235\\blue247;\\red242\\green242\\blue242;}'
          '{\\stylesheet{\\ql \\li0\\ri0\\widctlpar\\f0\\fs24\\lang1049 \\snext0 Normal;}'
          '{\\s1\\qc \\sb240\\sa120\\keepn\\b\\f1\\fs32 \\sbasedon0 \\snext0 heading 1;}}'
          '{\\info{\\title %s}{\\author %s}}'
          '\\paperw11906\\paperh16838\\margl1701\\margr850\\margt1134\\margb1134'
          '\\widowctrl\\ftnbj\\viewkind1\\viewscale100'
          '{\\header \\pard\\plain \\qr\\f0\\fs18\\i %s\\par}'
          '{\\footer \\pard\\plain \\qc\\f0\\fs18 {\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\par}\n')


class Doc:
    def __init__(self, title):
        self.title = title
        self.parts = []

    def raw(self, rtf):
        self.parts.append(rtf)

    def heading(self, text):
        self.raw('\\pard\\plain \\s1\\qc \\sb240\\sa120\\keepn\\b\\f1\\fs32\\cf2 %s\\par\n' % markup(text))

    def subheading(self, text):
        self.raw('\\pard\\plain \\ql \\sb180\\sa60\\keepn\\b\\f1\\fs26 %s\\par\n' % markup(text))

    def para(self, text, align='qj', fi=567, sa=60, extra=''):
        self.raw('\\pard\\plain \\%s\\fi%d\\sa%d\\sl360\\slmult1%s\\f0\\fs24 %s\\par\n'
                 % (align, fi, sa, extra, markup(text)))

    def formula(self, text, number=None):
        """A display formula: centred, with its number at a right tab."""
        tail = ('\\tab (%s)' % esc(number)) if number else ''
        self.raw('\\pard\\plain \\ql\\sb60\\sa60\\tqc\\tx4677\\tqr\\tx9355\\f0\\fs24\\i \\tab %s{\\i0 %s}\\par\n'
                 % (markup(text), tail))

    def bullets(self, items):
        for item in items:
            self.raw('\\pard\\plain \\qj\\fi-360\\li720\\sa40\\f0\\fs24 '
                     '{\\listtext\\pard\\plain \\f2\\fs24 \\\'b7\\tab}%s\\par\n' % markup(item))

    def numbered(self, items):
        for n, item in enumerate(items, 1):
            self.raw('\\pard\\plain \\qj\\fi-360\\li720\\sa40\\f0\\fs24 '
                     '{\\listtext\\pard\\plain \\f0\\fs24 %d.\\tab}%s\\par\n' % (n, markup(item)))

    def table(self, rows, widths, header=True, caption=None):
        """A bordered table; the header row shaded. `rows` hold markup texts."""
        if caption:
            self.raw('\\pard\\plain \\qr\\sb120\\sa60\\keepn\\f0\\fs22\\i %s\\par\n' % markup(caption))
        for r, row in enumerate(rows):
            self.raw('\\trowd \\trgaph108\\trleft-108\\trqc'
                     '\\trbrdrt\\brdrs\\brdrw10 \\trbrdrl\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 '
                     '\\trbrdrr\\brdrs\\brdrw10 \\trbrdrh\\brdrs\\brdrw10 \\trbrdrv\\brdrs\\brdrw10 ')
            x = -108
            for w in widths:
                x += w
                shade = '\\clcbpat4' if header and r == 0 else ''
                self.raw('\\clvertalc\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 '
                         '\\clbrdrb\\brdrs\\brdrw10 \\clbrdrr\\brdrs\\brdrw10 %s\\cellx%d' % (shade, x))
            self.raw('\n')
            for cell in row:
                bold = '\\b' if header and r == 0 else ''
                self.raw('\\pard\\plain \\qc\\intbl\\f0\\fs22%s %s\\cell ' % (bold, markup(cell)))
            self.raw('\\pard\\plain \\intbl\\row\n')
        self.raw('\\pard\\plain \\sa60\\f0\\fs12 \\par\n')

    def picture_png(self, png, width_px, height_px, caption=None, goal_twips=None):
        gw, gh = goal_twips or (width_px * 15, height_px * 15)
        data = png.hex()
        lines = '\n'.join(data[i:i + 128] for i in range(0, len(data), 128))
        self.raw('\\pard\\plain \\qc\\sb120\\sa60\\f0\\fs24 {\\*\\shppict{\\pict\\pngblip\\picw%d\\pich%d'
                 '\\picwgoal%d\\pichgoal%d\n%s}}\\par\n' % (width_px, height_px, gw, gh, lines))
        if caption:
            self.raw('\\pard\\plain \\qc\\sa120\\f0\\fs22\\i %s\\par\n' % markup(caption))

    def equation(self, wmf, size_twips, number=None):
        """An equation object as the equation editor leaves it: the class and its WMF preview."""
        w, h = size_twips
        data = wmf.hex()
        lines = '\n'.join(data[i:i + 128] for i in range(0, len(data), 128))
        tail = ('\\tab (%s)' % esc(number)) if number else ''
        himetric_w, himetric_h = round(w * 2540 / 1440), round(h * 2540 / 1440)
        self.raw('\\pard\\plain \\ql\\sb60\\sa60\\tqc\\tx4677\\tqr\\tx9355\\f0\\fs24 \\tab '
                 '{\\object\\objemb{\\*\\objclass Equation.3}\\objw%d\\objh%d'
                 '{\\result {\\pict\\wmetafile8\\picw%d\\pich%d\\picwgoal%d\\pichgoal%d\n%s}}}%s\\par\n'
                 % (w, h, himetric_w, himetric_h, w, h, lines, tail))

    def page_break(self):
        self.raw('\\pard\\plain \\f0\\fs24 \\page\n')

    def rtf(self, author='Кафедра теории вероятностей'):
        head = HEADER % (esc(self.title), esc(author), esc(self.title))
        return (head + ''.join(self.parts) + '}\n').encode('ascii')


# ---- a PNG of our own -------------------------------------------------------------------

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = bytearray(b'\xff' * (w * h * 3))

    def dot(self, x, y, rgb):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 3
            self.px[i:i + 3] = bytes(rgb)

    def line(self, x0, y0, x1, y1, rgb, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        for k in range(n + 1):
            t = k / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dx in range(width):
                for dy in range(width):
                    self.dot(x + dx - width // 2, y + dy - width // 2, rgb)

    def rect(self, x0, y0, x1, y1, rgb):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.dot(x, y, rgb)

    def png(self):
        raw = b''.join(b'\x00' + bytes(self.px[y * self.w * 3:(y + 1) * self.w * 3]) for y in range(self.h))

        def chunk(kind, data):
            return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', self.w, self.h, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


# ---- a WMF of our own -------------------------------------------------------------------

class Wmf:
    """Records of a Windows metafile in logical twips: text, lines, fonts."""

    def __init__(self, width, height):
        self.records = []
        self.objects = 0
        self.width, self.height = width, height
        self.rec(0x0103, [8])                 # SETMAPMODE anisotropic
        self.rec(0x020B, [0, 0])              # SETWINDOWORG y, x
        self.rec(0x020C, [height, width])     # SETWINDOWEXT y, x
        self.rec(0x0102, [1])                 # SETBKMODE transparent
        self.rec(0x0209, [], raw=struct.pack('<I', 0))  # SETTEXTCOLOR black
        self.rec(0x012E, [24])                # SETTEXTALIGN baseline, left
        self.fonts = {}
        pen = struct.pack('<HhhI', 0, 15, 0, 0)  # PS_SOLID, width 15, colour black
        self.rec(0x02FA, [], raw=pen)
        self.pen = self.objects
        self.objects += 1
        self.rec(0x012D, [self.pen])

    def rec(self, fn, words, raw=b''):
        body = b''.join(struct.pack('<h', w) for w in words) + raw
        if len(body) % 2:
            body += b'\x00'
        self.records.append(struct.pack('<IH', 3 + len(body) // 2, fn) + body)

    def font(self, face, height, italic=False, charset=204):
        key = (face, height, italic, charset)
        if key not in self.fonts:
            name = face.encode('latin1')[:31].ljust(32, b'\x00')
            logfont = struct.pack('<hhhhhBBBBBBBB', -height, 0, 0, 0, 400, int(italic), 0, 0, charset,
                                  0, 0, 2, 0x12) + name
            self.rec(0x02FB, [], raw=logfont)
            self.fonts[key] = self.objects
            self.objects += 1
        self.rec(0x012D, [self.fonts[key]])

    def text(self, x, y, s, face='Times New Roman', height=240, italic=False):
        charset = 2 if face == 'Symbol' else 204
        self.font(face, height, italic, charset)
        data = bytes(SYMBOL[c] for c in s) if face == 'Symbol' else s.replace('−', '-').encode('cp1251')
        padded = data + (b'\x00' if len(data) % 2 else b'')
        self.rec(0x0521, [len(data)], raw=padded + struct.pack('<hh', y, x))

    def line(self, x0, y0, x1, y1):
        self.rec(0x0214, [y0, x0])
        self.rec(0x0213, [y1, x1])

    def bytes(self):
        body = b''.join(self.records) + struct.pack('<IH', 3, 0)
        words = (18 + len(body)) // 2
        biggest = max(len(r) for r in self.records) // 2
        header = struct.pack('<HHHIHIH', 1, 9, 0x0300, words, self.objects, biggest, 0)
        return header + body


def char_width(c, height):
    """About how wide a Times New Roman character is, for laying formulas out."""
    if c in 'il.,;:|\'!()[]':
        return height * 0.3
    if c in 'mwMW':
        return height * 0.78
    if c == ' ':
        return height * 0.25
    if c.isupper() or c in '=+−≤≥×':
        return height * 0.62
    return height * 0.5


def measure(items, height):
    """Width of a formula's items (see formula_wmf)."""
    w = 0
    for item in items:
        kind = item[0]
        if kind in ('t', 'i', 's'):
            w += sum(char_width(c, height) for c in item[1])
        elif kind in ('sup', 'sub', 'ssup'):
            level = item[2] if len(item) > 2 else 1
            w += sum(char_width(c, height * 0.6 ** level) for c in item[1])
        elif kind == 'frac':
            w += max(measure(item[1], height), measure(item[2], height)) + height * 0.3
    return w


def formula_wmf(items, height=240):
    """A formula as a WMF: items are ('t', upright), ('i', italic), ('s', Symbol font),
    ('sup', text[, level]), ('ssup', Symbol-font text[, level]), ('sub', text) and
    ('frac', numerator items, denominator items)."""
    has_frac = any(i[0] == 'frac' for i in items)
    total_h = int(height * (2.6 if has_frac else 1.5))
    baseline = int(height * (1.55 if has_frac else 1.1))
    width = int(measure(items, height) + height * 0.4)
    wmf = Wmf(width, total_h)

    def draw(seq, x, base, h):
        for item in seq:
            kind = item[0]
            if kind in ('t', 'i'):
                wmf.text(int(x), int(base), item[1], height=h, italic=kind == 'i')
                x += sum(char_width(c, h) for c in item[1])
            elif kind == 's':
                wmf.text(int(x), int(base), item[1], face='Symbol', height=h)
                x += sum(char_width(c, h) for c in item[1])
            elif kind in ('sup', 'sub', 'ssup'):
                level = item[2] if len(item) > 2 else 1
                small = int(h * 0.6 ** level)
                shift = -int(h * (0.42 if level == 1 else 0.62)) if kind != 'sub' else int(h * 0.22)
                if kind == 'ssup':
                    wmf.text(int(x), int(base + shift), item[1], face='Symbol', height=small)
                else:
                    wmf.text(int(x), int(base + shift), item[1], height=small, italic=True)
                x += sum(char_width(c, small) for c in item[1])
            elif kind == 'frac':
                wn, wd = measure(item[1], h), measure(item[2], h)
                wide = max(wn, wd) + h * 0.2
                bar = base - int(h * 0.3)
                draw(item[1], x + (wide - wn) / 2, bar - int(h * 0.25), h)
                draw(item[2], x + (wide - wd) / 2, bar + int(h * 0.85), h)
                wmf.line(int(x), bar, int(x + wide), bar)
                x += wide + h * 0.1
        return x

    draw(items, height * 0.2, baseline, height)
    return wmf.bytes(), (width, total_h)
