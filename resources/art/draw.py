#!/usr/bin/python3
"""Writes the SVG sources of every picture under resources/art/svg/.

The SVG tree mirrors resources/Picture/; render.sh turns it into the PNGs
the program compiles in. Colours follow the style sheet's dark palette.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "svg")

BG0 = "#10141c"
BG1 = "#1a2130"
BG2 = "#232c3f"
LINE = "#3a4660"
TEXT = "#e6ebf2"
DIM = "#8b97ab"
ACCENT = "#00a0e8"
ACCENT_DARK = "#0a5f8c"
GREEN = "#1fbf62"
RED = "#e5484d"
FONT = "DejaVu Sans"


def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n<defs>{defs}</defs>\n{body}\n</svg>\n')


def write(rel, content):
    path = os.path.join(OUT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(content)


def emblem(cx, cy, r, bars=True):
    """Round badge with equaliser bars: the product's mark."""
    out = [f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="url(#emb)"/>',
           f'<circle cx="{cx}" cy="{cy}" r="{r * 0.9:.2f}" fill="none" '
           f'stroke="#ffffff" stroke-opacity="0.35" stroke-width="{max(1, r * 0.05):.2f}"/>']
    if bars:
        heights = [0.35, 0.7, 1.0, 0.55, 0.8]
        bw = r * 0.16
        gap = r * 0.09
        total = len(heights) * bw + (len(heights) - 1) * gap
        x = cx - total / 2
        for k in heights:
            bh = r * 1.0 * k
            out.append(f'<rect x="{x:.2f}" y="{cy + r * 0.5 - bh:.2f}" width="{bw:.2f}" '
                       f'height="{bh:.2f}" rx="{bw / 3:.2f}" fill="#ffffff"/>')
            x += bw + gap
    return "\n".join(out)


EMB_DEF = (f'<linearGradient id="emb" x1="0" y1="0" x2="1" y2="1">'
           f'<stop offset="0" stop-color="{ACCENT}"/><stop offset="1" stop-color="#0b3d7a"/>'
           f'</linearGradient>')


def splash():
    w, h = 640, 360
    defs = EMB_DEF + (
        f'<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1">'
        f'<stop offset="0" stop-color="#1b2436"/><stop offset="1" stop-color="{BG0}"/>'
        f'</linearGradient>')
    wave = []
    for i in range(48):
        import math
        x = 40 + i * 12
        a = 8 + 26 * abs(math.sin(i * 0.45)) * (0.5 + 0.5 * math.cos(i * 0.13))
        wave.append(f'<rect x="{x}" y="{300 - a:.1f}" width="6" height="{2 * a:.1f}" rx="3" '
                    f'fill="{ACCENT}" fill-opacity="{0.25 + 0.5 * (a / 34):.2f}"/>')
    body = "\n".join([
        f'<rect width="{w}" height="{h}" fill="url(#bg)"/>',
        f'<rect x="0.5" y="0.5" width="{w - 1}" height="{h - 1}" fill="none" stroke="{LINE}"/>',
        emblem(160, 150, 62),
        f'<text x="250" y="168" font-family="{FONT}" font-size="76" font-weight="bold" '
        f'fill="{TEXT}">Quelmo</text>',
        *wave,
    ])
    write("StartLogo.svg", svg(w, h, body, defs))


def about():
    w, h = 200, 200
    body = "\n".join([
        emblem(100, 84, 62),
        f'<text x="100" y="184" text-anchor="middle" font-family="{FONT}" font-size="30" '
        f'font-weight="bold" fill="{TEXT}">Quelmo</text>',
    ])
    write("about.svg", svg(w, h, body, EMB_DEF))


def logo(size):
    body = emblem(size / 2, size / 2, size / 2 - 0.5)
    write(f"logo{size}.svg", svg(size, size, body, EMB_DEF))


def title_pictures():
    body = "\n".join([
        emblem(16, 16, 13),
        f'<text x="36" y="25" font-family="{FONT}" font-size="22" font-weight="bold" '
        f'fill="{TEXT}">Quelmo</text>',
    ])
    write("indexTop.svg", svg(130, 32, body, EMB_DEF))
    body = (f'<text x="100" y="17" text-anchor="middle" font-family="{FONT}" font-size="13" '
            f'font-weight="bold" fill="{DIM}" letter-spacing="2">10-CH DSP</text>')
    write("modelNumber.svg", svg(200, 23, body))


def chart_background():
    w, h = 960, 420
    defs = (f'<radialGradient id="g" cx="0.5" cy="0.35" r="0.8">'
            f'<stop offset="0" stop-color="#1c2638"/><stop offset="1" stop-color="{BG0}"/>'
            f'</radialGradient>')
    body = f'<rect width="{w}" height="{h}" fill="url(#g)"/>'
    write("CH_Main_background.svg", svg(w, h, body, defs))


def car_body(w, h, x0, y0, x1, y1):
    """Top view of a car inside (x0, y0)-(x1, y1), front up."""
    cw = x1 - x0
    ch = y1 - y0
    r = cw * 0.28
    p = []
    wheel_w = cw * 0.09
    wheel_h = ch * 0.13
    for wx in (x0 - wheel_w * 0.45, x1 - wheel_w * 0.55):
        for wy in (y0 + ch * 0.16, y0 + ch * 0.74):
            p.append(f'<rect x="{wx:.1f}" y="{wy:.1f}" width="{wheel_w:.1f}" height="{wheel_h:.1f}" '
                     f'rx="{wheel_w / 3:.1f}" fill="#0b0e14" stroke="{LINE}" stroke-width="1"/>')
    p.append(f'<rect x="{x0}" y="{y0}" width="{cw}" height="{ch}" rx="{r:.1f}" '
             f'fill="url(#body)" stroke="#55647f" stroke-width="{max(1.5, cw / 90):.1f}"/>')
    # windscreen, roof and rear window
    p.append(f'<path d="M{x0 + cw * 0.12:.1f},{y0 + ch * 0.30:.1f} '
             f'Q{x0 + cw * 0.5:.1f},{y0 + ch * 0.20:.1f} {x1 - cw * 0.12:.1f},{y0 + ch * 0.30:.1f} '
             f'L{x1 - cw * 0.18:.1f},{y0 + ch * 0.38:.1f} L{x0 + cw * 0.18:.1f},{y0 + ch * 0.38:.1f} Z" '
             f'fill="#2a4766" fill-opacity="0.8"/>')
    p.append(f'<rect x="{x0 + cw * 0.18:.1f}" y="{y0 + ch * 0.40:.1f}" width="{cw * 0.64:.1f}" '
             f'height="{ch * 0.36:.1f}" rx="{cw * 0.06:.1f}" fill="#1f2a3d" stroke="#32405a"/>')
    p.append(f'<path d="M{x0 + cw * 0.18:.1f},{y0 + ch * 0.78:.1f} L{x1 - cw * 0.18:.1f},{y0 + ch * 0.78:.1f} '
             f'L{x1 - cw * 0.13:.1f},{y0 + ch * 0.86:.1f} '
             f'Q{x0 + cw * 0.5:.1f},{y0 + ch * 0.90:.1f} {x0 + cw * 0.13:.1f},{y0 + ch * 0.86:.1f} Z" '
             f'fill="#2a4766" fill-opacity="0.8"/>')
    # seats
    for sx in (0.24, 0.56):
        for sy in (0.44, 0.60):
            p.append(f'<rect x="{x0 + cw * sx:.1f}" y="{y0 + ch * sy:.1f}" width="{cw * 0.20:.1f}" '
                     f'height="{ch * 0.12:.1f}" rx="{cw * 0.04:.1f}" fill="#28344b"/>')
    # headlights
    for hx in (0.12, 0.72):
        p.append(f'<rect x="{x0 + cw * hx:.1f}" y="{y0 + ch * 0.025:.1f}" width="{cw * 0.16:.1f}" '
                 f'height="{ch * 0.025:.1f}" rx="2" fill="#cfe8ff" fill-opacity="0.7"/>')
        p.append(f'<rect x="{x0 + cw * hx:.1f}" y="{y1 - ch * 0.045:.1f}" width="{cw * 0.16:.1f}" '
                 f'height="{ch * 0.02:.1f}" rx="2" fill="{RED}" fill-opacity="0.7"/>')
    defs = (f'<linearGradient id="body" x1="0" y1="0" x2="1" y2="0">'
            f'<stop offset="0" stop-color="#202a3c"/><stop offset="0.5" stop-color="#2b3850"/>'
            f'<stop offset="1" stop-color="#202a3c"/></linearGradient>')
    return svg(w, h, "\n".join(p), defs)


def cars():
    write("car/car.svg", car_body(220, 230, 64, 12, 156, 218))
    write("car/carMax.svg", car_body(560, 610, 150, 8, 410, 600))


def speaker(w, h, sel, kind):
    """One speaker symbol for the car pictures; no words, as the pictures
    show alike in every language."""
    cx = w / 2
    ring = ACCENT if sel else "#6d7b93"
    cone = "url(#cs)" if sel else "url(#cn)"
    defs = (f'<radialGradient id="cn"><stop offset="0" stop-color="#4a5870"/>'
            f'<stop offset="1" stop-color="#1c2433"/></radialGradient>'
            f'<radialGradient id="cs"><stop offset="0" stop-color="#5fd0ff"/>'
            f'<stop offset="1" stop-color="#0a4d7a"/></radialGradient>')
    p = []
    if sel:
        p.append(f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="6" fill="{ACCENT}" '
                 f'fill-opacity="0.18" stroke="{ACCENT}" stroke-width="1.5"/>')

    def driver(x, y, r, dome):
        s = [f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r:.1f}" fill="#0d1118" stroke="{ring}" '
             f'stroke-width="{max(1.5, r * 0.12):.1f}"/>',
             f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r * 0.78:.1f}" fill="{cone}"/>']
        if dome:
            s.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r * 0.55:.1f}" fill="{ring}" fill-opacity="0.9"/>')
        else:
            s.append(f'<circle cx="{x:.1f}" cy="{y:.1f}" r="{r * 0.28:.1f}" fill="{ring}"/>')
        return s

    area_h = h
    r = min(w, area_h) / 2 - 3
    if kind == "high":
        p += driver(cx, area_h / 2 + 1, r * 0.8, True)
    elif kind == "mid":
        p += driver(cx, area_h / 2 + 1, r, False)
    elif kind == "woofer":
        p += driver(cx, area_h / 2 + 1, r, False)
        p.append(f'<circle cx="{cx:.1f}" cy="{area_h / 2 + 1:.1f}" r="{r * 0.55:.1f}" fill="none" '
                 f'stroke="{ring}" stroke-opacity="0.5"/>')
    elif kind == "full":
        p += driver(cx, area_h / 2 + 1, r, False)
        p.append(f'<circle cx="{cx:.1f}" cy="{area_h / 2 + 1:.1f}" r="{r * 0.32:.1f}" fill="{ring}" '
                 f'stroke="#0d1118" stroke-width="1.5"/>')
    elif kind == "midhigh":
        rr = min(w / 4, area_h / 2) - 3
        p += driver(w * 0.3, area_h / 2 + 1, rr, False)
        p += driver(w * 0.72, area_h / 2 + 1, rr * 0.62, True)
    elif kind == "sub":
        p.append(f'<rect x="3" y="3" width="{w - 6}" height="{area_h - 4}" rx="5" fill="#151b26" '
                 f'stroke="{ring}" stroke-width="1.5"/>')
        p += driver(cx, area_h / 2 + 1, r * 0.86, False)
    return svg(w, h, "\n".join(p), defs)


TRUMPETS = [
    # kind, size, normal file, selected file
    ("high", (41, 43), "L_Hi_Nor", "L_Hi_SEL"),
    ("high", (41, 43), "R_Hi_Nor", "R_Hi_SEL"),
    ("mid", (52, 60), "L_Cen_Nor", "L_Cen_SEL"),
    ("mid", (52, 60), "R_Cen_Nor", "R_Cen_SEL"),
    ("woofer", (68, 77), "L_SUB_Nor", "L_SUB_SEL"),
    ("woofer", (68, 77), "R_SUB_Nor", "R_SUB_SEL"),
    ("full", (68, 77), "L_Full_Normal", "L_Full_Focus"),
    ("full", (68, 77), "R_Full_Normal", "R_Full_Focus"),
    ("high", (41, 43), "Cen_Hi_Nor", "Cen_Hi_SEL"),
    ("mid", (52, 60), "Cen_Cen_Nor", "Cen_Cen_SEL"),
    ("midhigh", (98, 63), "Cen_MidHight_Normal", "Cen_MidHight_Focus"),
    ("sub", (68, 77), "SUB_NOR", "SUB_SEL"),
]


def trumpets():
    for kind, (w, h), nor, sel in TRUMPETS:
        write(f"car/trumpet/{nor}.svg", speaker(w, h, False, kind))
        write(f"car/trumpet/{sel}.svg", speaker(w, h, True, kind))


def delay_symbols():
    for name, sel in (("DelayNormal", False), ("DelaySele", True)):
        c = ACCENT if sel else "#7d8aa1"
        fill = ACCENT_DARK if sel else "#1c2433"
        body = (f'<circle cx="10" cy="10" r="8.5" fill="{fill}" stroke="{c}" stroke-width="1.5"/>'
                f'<circle cx="10" cy="10" r="4.5" fill="none" stroke="{c}" stroke-width="1.2"/>'
                f'<circle cx="10" cy="10" r="1.8" fill="{c}"/>')
        write(f"car/{name}.svg", svg(20, 20, body))
    for name, ring, dot in (("Delay_unit_Normal", "#7d8aa1", None),
                            ("Delay_unit_Focus", ACCENT, None),
                            ("Delay_unit_Sel", ACCENT, ACCENT)):
        body = f'<circle cx="7" cy="7" r="5.8" fill="#0d1118" stroke="{ring}" stroke-width="1.4"/>'
        if dot:
            body += f'<circle cx="7" cy="7" r="3" fill="{dot}"/>'
        write(f"car/{name}.svg", svg(14, 14, body))


def window_buttons():
    def btn(shape, col):
        if shape == "min":
            return f'<rect x="2" y="9" width="9" height="2" fill="{col}"/>'
        if shape == "max":
            return f'<rect x="2" y="2" width="9" height="9" fill="none" stroke="{col}" stroke-width="1.6"/>'
        if shape == "restore":
            return (f'<rect x="4.5" y="1.5" width="7" height="7" fill="none" stroke="{col}" stroke-width="1.3"/>'
                    f'<rect x="1.5" y="4.5" width="7" height="7" fill="{BG1}" stroke="{col}" stroke-width="1.3"/>')
        return (f'<path d="M2,2 L11,11 M11,2 L2,11" stroke="{col}" stroke-width="1.8" '
                f'stroke-linecap="round"/>')
    for shape, name in (("min", "Min"), ("max", "Max"), ("close", "Close"), ("restore", "Restore")):
        write(f"PushButton/{name}Normal.svg", svg(13, 13, btn(shape, "#b8c2d3")))
        write(f"PushButton/{name}Focus.svg", svg(13, 13, btn(shape, RED if shape == "close" else ACCENT)))


def channel_buttons():
    def plate(top, bottom, border, glow=False):
        defs = (f'<linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
                f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/>'
                f'</linearGradient>')
        body = (f'<rect x="0.75" y="0.75" width="78.5" height="28.5" rx="4" fill="url(#g)" '
                f'stroke="{border}" stroke-width="1.5"/>')
        if glow:
            body += f'<rect x="6" y="25" width="68" height="2" rx="1" fill="{border}"/>'
        return svg(80, 30, body, defs)
    write("PushButton/CH_Norma.svg", plate("#2a3449", "#1d2535", "#3a4660"))
    write("PushButton/CH_Hover.svg", plate("#34415b", "#242e42", "#5a6b8c"))
    write("PushButton/CH_Focu.svg", plate("#0f6ea3", "#0a4670", ACCENT, True))
    write("PushButton/checked.svg", plate("#1d3550", "#15263b", ACCENT))


def eq_bypass():
    def led(fill, border, on):
        body = f'<rect x="1" y="1" width="20" height="10" rx="5" fill="{fill}" stroke="{border}" stroke-width="1.2"/>'
        knob_x = 16 if on else 6
        body += f'<circle cx="{knob_x}" cy="6" r="3.2" fill="{"#ffffff" if on else "#8b97ab"}"/>'
        return svg(22, 12, body)
    write("PushButton/NoEQBYNormal.svg", led("#1c2433", "#4a5870", False))
    write("PushButton/NoEQBYFocus.svg", led("#26324a", ACCENT, False))
    write("PushButton/SelEQBYFocus.svg", led(GREEN, "#6fe3a0", True))


def slider_handles():
    def handle(w, h, focus, vertical):
        c = ACCENT if focus else "#c4ccd9"
        grip = "#0d1118"
        body = f'<rect x="1" y="1" width="{w - 2}" height="{h - 2}" rx="3" fill="{c}" stroke="#0d1118" stroke-width="1"/>'
        if vertical:
            body += f'<rect x="4" y="{h / 2 - 0.75}" width="{w - 8}" height="1.5" fill="{grip}"/>'
        else:
            body += f'<rect x="{w / 2 - 0.75}" y="4" width="1.5" height="{h - 8}" fill="{grip}"/>'
        return svg(w, h, body)
    write("Slider/H/HandleNormal.svg", handle(12, 20, False, False))
    write("Slider/H/HandleFocus.svg", handle(12, 20, True, False))
    write("Slider/V/HandleNormal.svg", handle(20, 12, False, True))
    write("Slider/V/HandleFocus.svg", handle(20, 12, True, True))


def combo_arrows():
    for name, c in (("ComxBox", "#b8c2d3"), ("ComxBoxSele", ACCENT)):
        body = f'<path d="M1.5,1.5 L6,6 L10.5,1.5" fill="none" stroke="{c}" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>'
        write(f"ComboBox/{name}.svg", svg(12, 8, body))
    # Submenus open sideways, so their arrow points right.
    body = '<path d="M1.5,1.5 L6,6 L1.5,10.5" fill="none" stroke="#b8c2d3" stroke-width="1.8" stroke-linecap="round" stroke-linejoin="round"/>'
    write("Menu/SubmenuArrow.svg", svg(8, 12, body))


def file_icons():
    folder = (f'<path d="M3,7 L11,7 L13,9.5 L25,9.5 L25,23 L3,23 Z" fill="#d9a53a"/>'
              f'<path d="M3,11 L25,11 L25,23 L3,23 Z" fill="#f2c45a"/>')
    write("file.svg", svg(28, 28, folder))
    note = (f'<path d="M6,3 L17,3 L23,9 L23,25 L6,25 Z" fill="#dbe4f0"/>'
            f'<path d="M17,3 L17,9 L23,9 Z" fill="#9fb0c8"/>'
            f'<path d="M12,20.5 L12,11.5 L18,10.2 L18,18.8" fill="none" stroke="{ACCENT_DARK}" stroke-width="1.5"/>'
            f'<ellipse cx="10.6" cy="20.6" rx="2" ry="1.6" fill="{ACCENT_DARK}"/>'
            f'<ellipse cx="16.6" cy="18.9" rx="2" ry="1.6" fill="{ACCENT_DARK}"/>')
    write("file2.svg", svg(28, 28, note))


def delay_picture():
    """A clock and an arrow: no word, as the picture shows alike in every language."""
    w, h = 145, 93
    body = (f'<circle cx="50" cy="46" r="26" fill="#151b26" stroke="{ACCENT}" stroke-width="3"/>'
            f'<path d="M50,30 L50,46 L62,54" fill="none" stroke="{TEXT}" stroke-width="3" stroke-linecap="round"/>'
            f'<path d="M88,46 L120,46" stroke="{ACCENT}" stroke-width="2"/>'
            f'<path d="M114,41 L122,46 L114,51 Z" fill="{ACCENT}"/>')
    write("delay.svg", svg(w, h, body))


def message_box_icons():
    """The message boxes' icons, at the style's 48 pixels and twice that."""
    s = 48
    ring = f'stroke="#0d1118" stroke-opacity="0.35" stroke-width="1.5"'
    mark = "#ffffff"
    info = (f'<circle cx="24" cy="24" r="21" fill="{ACCENT}" {ring}/>'
            f'<circle cx="24" cy="13.5" r="3.2" fill="{mark}"/>'
            f'<rect x="21" y="20" width="6" height="17" rx="2" fill="{mark}"/>')
    warning = (f'<path d="M24,3.5 L45,41.5 Q45.5,44 43,44 L5,44 Q2.5,44 3,41.5 Z" fill="#f0a92e" '
               f'stroke="#0d1118" stroke-opacity="0.35" stroke-width="1.5" stroke-linejoin="round"/>'
               f'<rect x="21" y="15" width="6" height="16" rx="2" fill="#1a2130"/>'
               f'<circle cx="24" cy="37" r="3.2" fill="#1a2130"/>')
    critical = (f'<circle cx="24" cy="24" r="21" fill="{RED}" {ring}/>'
                f'<path d="M16,16 L32,32 M32,16 L16,32" stroke="{mark}" stroke-width="5" stroke-linecap="round"/>')
    question = (f'<circle cx="24" cy="24" r="21" fill="{ACCENT}" {ring}/>'
                f'<path d="M17.5,18.5 Q17.5,11 24,11 Q30.5,11 30.5,17.5 Q30.5,21.5 26.5,23.5 Q24,25 24,28.5" '
                f'fill="none" stroke="{mark}" stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>'
                f'<circle cx="24" cy="36.5" r="3.2" fill="{mark}"/>')
    for name, body in (("information", info), ("warning", warning), ("critical", critical), ("question", question)):
        write(f"MessageBox/{name}.svg", svg(s, s, body))


def main():
    splash()
    about()
    for s in (16, 32, 48, 256):
        logo(s)
    title_pictures()
    chart_background()
    cars()
    trumpets()
    delay_symbols()
    window_buttons()
    channel_buttons()
    eq_bypass()
    slider_handles()
    combo_arrows()
    file_icons()
    delay_picture()
    message_box_icons()


if __name__ == "__main__":
    main()
