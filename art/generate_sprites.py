#!/usr/bin/env python3
"""Writes the SVG sources of the client's sprites into art/sprites/.

The sprites are plain shapes (paths, rectangles, circles) because the build rasterises them with
a small SVG reader that has no text and no filters. Card ranks are drawn as strokes for the same
reason. Run it again after changing the theme and commit the SVGs it writes.
"""

import math
import os
import sys

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "sprites")

# The flat theme: one palette for every sprite.
INK = "#1B2330"
PANEL = "#2B3A4F"
PANEL_EDGE = "#4A6283"
PANEL_LIGHT = "#EEF2F7"
WHITE = "#FFFFFF"
CARD_RED = "#D0342C"
CARD_BLACK = "#1C1C22"
GOLD = "#F2B630"
FELT = "#1E7A4C"
FELT_DARK = "#145437"

BUTTONS = {
    # name: (face, lower rim)
    "ButtonGreen": ("#2EAD5B", "#1E7D40"),
    "ButtonRed": ("#D9443A", "#A02C25"),
    "ButtonBlue": ("#2F80D1", "#1F5C9C"),
    "ButtonGrey": ("#8A94A0", "#636C77"),
    "ButtonYellow": ("#F2B630", "#C38A14"),
    "ButtonPurple": ("#8E5BC8", "#663D99"),
}


def svg(w, h, body):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">\n{body}</svg>\n')


def rrect(x, y, w, h, r, fill, stroke=None, sw=0, extra=""):
    s = f' stroke="{stroke}" stroke-width="{sw}"' if stroke else ""
    return (f'<rect x="{x}" y="{y}" width="{w}" height="{h}" rx="{r}" ry="{r}" '
            f'fill="{fill}"{s}{extra}/>\n')


def write(name, text):
    with open(os.path.join(OUT, name + ".svg"), "w", encoding="ascii") as f:
        f.write(text)


# ---- suits, in a 100 x 100 box --------------------------------------------------------------

SUIT_PATHS = {
    "Hearts": ['<path d="M50 90 C22 68 4 50 6 30 C8 12 22 4 34 6 C42 8 47 13 50 22 '
               'C53 13 58 8 66 6 C78 4 92 12 94 30 C96 50 78 68 50 90 Z"/>'],
    "Diamonds": ['<path d="M50 4 C60 20 74 36 90 50 C74 64 60 80 50 96 '
                 'C40 80 26 64 10 50 C26 36 40 20 50 4 Z"/>'],
    "Spades": ['<path d="M50 4 C62 22 94 38 92 62 C91 76 80 84 68 82 C62 81 57 78 54 73 '
               'C55 82 59 89 66 95 L34 95 C41 89 45 82 46 73 C43 78 38 81 32 82 '
               'C20 84 9 76 8 62 C6 38 38 22 50 4 Z"/>'],
    "Clubs": ['<circle cx="50" cy="27" r="20"/>', '<circle cx="27" cy="60" r="20"/>',
              '<circle cx="73" cy="60" r="20"/>', '<rect x="40" y="30" width="20" height="34"/>',
              '<path d="M47 58 C47 76 43 88 34 95 L66 95 C57 88 53 76 53 58 Z"/>'],
}
SUIT_ORDER = ["Spades", "Hearts", "Diamonds", "Clubs"]  # card values 1-13, 14-26, 27-39, 40-52


def suit_colour(suit):
    return CARD_RED if suit in ("Hearts", "Diamonds") else CARD_BLACK


def suit_shape(suit, cx, cy, size, flip=False, colour=None):
    """A suit centred at (cx, cy), size pixels across; flip turns it upside down."""
    s = size / 100.0
    rot = f" rotate(180 {cx} {cy})" if flip else ""
    return (f'<g fill="{colour or suit_colour(suit)}" transform="{rot.strip()} '
            f'translate({cx - 50 * s:.2f} {cy - 50 * s:.2f}) scale({s:.4f})">'
            + "".join(SUIT_PATHS[suit]) + "</g>\n")


# ---- rank glyphs: strokes on a 10 x 14 grid ---------------------------------------------------

RANK_STROKES = {
    1: ['<path d="M0.5 14 L5 0.5 L9.5 14 M2.3 9 L7.7 9"/>'],
    2: ['<path d="M0.8 3.8 C0.8 1.6 2.6 0.3 5 0.3 C7.6 0.3 9.3 1.9 9.3 4 '
        'C9.3 7 5.5 9.4 0.7 13.7 L9.5 13.7"/>'],
    3: ['<path d="M0.8 0.6 L9 0.6 L4.6 5.9 C7.6 5.9 9.4 7.6 9.4 10 C9.4 12.3 7.5 13.8 5 13.8 '
        'C3 13.8 1.4 13 0.6 11.6"/>'],
    4: ['<path d="M7.2 13.8 L7.2 0.4 L0.6 10 L9.6 10"/>'],
    5: ['<path d="M9 0.6 L1.7 0.6 L1.1 6.2 C2.3 5.3 3.6 4.9 5 4.9 C7.8 4.9 9.5 6.9 9.5 9.4 '
        'C9.5 12 7.6 13.8 5 13.8 C3 13.8 1.4 13 0.6 11.6"/>'],
    6: ['<path d="M8.6 1.6 C7.7 0.7 6.5 0.3 5.2 0.3 C2.2 0.3 0.6 3.4 0.6 8.2 '
        'C0.6 11.8 2.5 13.8 5 13.8 C7.6 13.8 9.4 12 9.4 9.4 C9.4 6.8 7.6 5.2 5.1 5.2 '
        'C3.1 5.2 1.4 6.3 0.6 8.2"/>'],
    7: ['<path d="M0.5 0.6 L9.5 0.6 L3.8 13.8"/>'],
    8: ['<circle cx="5" cy="3.7" r="3.3"/>', '<circle cx="5" cy="10.1" r="3.7"/>'],
    9: ['<path d="M1.4 12.5 C2.3 13.4 3.5 13.8 4.8 13.8 C7.8 13.8 9.4 10.7 9.4 5.9 '
        'C9.4 2.3 7.5 0.3 5 0.3 C2.4 0.3 0.6 2.1 0.6 4.7 C0.6 7.3 2.4 8.9 4.9 8.9 '
        'C6.9 8.9 8.6 7.8 9.4 5.9"/>'],
    10: ['<path d="M-1 2.6 L1.2 0.5 L1.2 13.8"/>', '<ellipse cx="7.6" cy="7.1" rx="3" ry="6.6"/>'],
    11: ['<path d="M3.4 0.6 L9.4 0.6 M7.6 0.6 L7.6 10 C7.6 12.5 6 13.8 4 13.8 '
         'C2.2 13.8 0.8 12.8 0.5 11"/>'],
    12: ['<ellipse cx="5" cy="6.9" rx="4.5" ry="6.5"/>', '<path d="M5.6 9.6 L9.8 14"/>'],
    13: ['<path d="M1 0.3 L1 13.8 M9.4 0.3 L1 8.6 M4.2 5.6 L9.6 13.8"/>'],
}


def rank_glyph(rank, x, y, height, colour, width=1.9, flip_about=None):
    """Rank glyph with its top-left corner at (x, y), height pixels tall."""
    s = height / 14.0
    rot = f"rotate(180 {flip_about[0]} {flip_about[1]}) " if flip_about else ""
    return (f'<g fill="none" stroke="{colour}" stroke-width="{width}" stroke-linecap="round" '
            f'stroke-linejoin="round" transform="{rot}translate({x:.2f} {y:.2f}) scale({s:.4f})">'
            + "".join(RANK_STROKES[rank]) + "</g>\n")


# ---- cards: 140 x 200 ---------------------------------------------------------------------

CW, CH = 140, 200

PIPS = {
    2: [(70, 44), (70, 156)],
    3: [(70, 44), (70, 100), (70, 156)],
    4: [(46, 44), (94, 44), (46, 156), (94, 156)],
    5: [(46, 44), (94, 44), (70, 100), (46, 156), (94, 156)],
    6: [(46, 44), (94, 44), (46, 100), (94, 100), (46, 156), (94, 156)],
    7: [(46, 44), (94, 44), (70, 72), (46, 100), (94, 100), (46, 156), (94, 156)],
    8: [(46, 44), (94, 44), (70, 72), (46, 100), (94, 100), (70, 128), (46, 156), (94, 156)],
    9: [(46, 44), (94, 44), (46, 82), (94, 82), (70, 100), (46, 118), (94, 118), (46, 156),
        (94, 156)],
    10: [(46, 44), (94, 44), (70, 63), (46, 82), (94, 82), (46, 118), (94, 118), (70, 137),
         (46, 156), (94, 156)],
}


def card_face(suit, rank):
    colour = suit_colour(suit)
    body = rrect(1, 1, CW - 2, CH - 2, 10, WHITE, "#B9C1CC", 2)
    # Corner index top-left and, turned over, bottom-right.
    for flip in (False, True):
        about = (CW / 2, CH / 2) if flip else None
        gx = 7 if rank == 10 else 9
        body += rank_glyph(rank, gx + (2 if rank == 10 else 0), 10, 22, colour, 2.0, about)
        cx, cy = 17, 45
        if flip:
            cx, cy = CW - cx, CH - cy
        body += suit_shape(suit, cx, cy, 17, flip)
    if rank == 1:
        body += suit_shape(suit, 70, 100, 72)
    elif rank <= 10:
        for (px, py) in PIPS[rank]:
            body += suit_shape(suit, px, py, 26, py > 100)
    else:
        # Court cards: a framed panel with the rank large in the middle.
        body += rrect(30, 28, 80, 144, 8, "#F7EBC6", colour, 2)
        body += rrect(36, 34, 68, 132, 5, "none", GOLD, 2)
        body += rank_glyph(rank, 54, 72, 50, colour, 2.4)
        body += suit_shape(suit, 70, 52, 22)
        body += suit_shape(suit, 70, 148, 22, True)
    return svg(CW, CH, body)


def card_back():
    body = rrect(1, 1, CW - 2, CH - 2, 10, WHITE, "#B9C1CC", 2)
    body += rrect(9, 9, CW - 18, CH - 18, 6, "#2F4F8F")
    lines = []
    # A lattice of diagonals clipped by hand to the inner rectangle.
    x0, y0, x1, y1 = 13, 13, CW - 13, CH - 13
    step = 14
    for k in range(-(y1 - y0), (x1 - x0) + step, step):
        for sign in (1, -1):
            pts = []
            # Line x = x0 + k + sign*(y - y0) for the "\" family, mirrored for "/".
            for y in (y0, y1):
                x = x0 + k + (y - y0) if sign == 1 else x1 - k - (y - y0)
                pts.append((x, y))
            (ax, ay), (bx, by) = pts
            # Clip to x0..x1.
            def clip(px, py, qx, qy):
                if px < x0:
                    py = py + (qy - py) * (x0 - px) / (qx - px)
                    px = x0
                if px > x1:
                    py = py + (qy - py) * (x1 - px) / (qx - px)
                    px = x1
                return px, py
            ax, ay = clip(ax, ay, bx, by)
            bx, by = clip(bx, by, ax, ay)
            if abs(bx - ax) > 0.5:
                lines.append(f"M{ax:.1f} {ay:.1f} L{bx:.1f} {by:.1f}")
    body += (f'<path d="{" ".join(lines)}" fill="none" stroke="#4C6FB5" stroke-width="2"/>\n')
    body += rrect(13, 13, CW - 26, CH - 26, 4, "none", "#8FB0E8", 2)
    body += f'<circle cx="70" cy="100" r="30" fill="#2F4F8F" stroke="{GOLD}" stroke-width="4"/>\n'
    body += suit_shape("Spades", 70, 100, 30, colour=GOLD)
    return svg(CW, CH, body)


# ---- panels and buttons ---------------------------------------------------------------------

def panel(w, h, r, fill, edge, edge_w=4, shade=True):
    body = ""
    if shade:
        body += rrect(0, 3, w, h - 3, r, "#000000", extra=' fill-opacity="0.25"')
    body += rrect(edge_w / 2, edge_w / 2, w - edge_w, h - edge_w - (3 if shade else 0), r, fill,
                  edge, edge_w)
    return svg(w, h, body)


def button(face, rim, w=200, h=80):
    r = 28
    body = rrect(0, 4, w, h - 4, r, rim)
    body += rrect(0, 0, w, h - 8, r, face)
    body += rrect(8, 5, w - 16, (h - 8) / 2 - 6, r - 10, WHITE, extra=' fill-opacity="0.18"')
    return svg(w, h, body)


# Names the sprite library gives a nine-slice border to: (left, bottom, right, top). Each is
# drawn a little larger than its borders so that the centre has something to stretch.
LIBRARY_BORDERS = {
    "Room-Chat-InputBackground": (25, 20, 160, 20),
    "HowTo-Background": (35, 35, 35, 35),
    "Scoreboard-Background": (60, 145, 60, 60),
    "Scoreboard-Borders": (12, 12, 12, 12),
    "InviteRequest-Border": (15, 15, 15, 15),
    "InviteRequest-Background": (65, 55, 65, 125),
    "DoubleBG": (65, 55, 65, 125),
    "GameStarting-Background": (55, 55, 55, 120),
    "Admin-PanelBackground": (20, 20, 20, 20),
    "Admin-TextAreaBackground": (22, 22, 22, 22),
    "Admin-InputBackground": (15, 15, 15, 15),
    "Admin-BrownBackground": (360, 30, 360, 30),
    "Profile-Admin-SelectionBackground": (12, 12, 12, 12),
    "CreateGame-Background": (90, 280, 90, 90),
    "GameSettings-Background": (55, 160, 55, 120),
    "Room-GamesBackground": (150, 60, 150, 60),
    "Room-UserListBackground": (150, 150, 150, 150),
    "Game-Background": (0, 110, 0, 110),
    "Game-Background-Header": (0, 110, 0, 110),
    "Profile-LevelBar": (15, 0, 15, 0),
    "ButtonPurple": (60, 0, 60, 0),
    "ButtonBlue": (60, 0, 60, 0),
    "ButtonYellow": (60, 0, 60, 0),
    "ButtonRed": (60, 0, 60, 0),
    "ChatPanelBackground": (100, 100, 100, 100),
    "ChatPanelTextBackground": (100, 100, 100, 100),
    "ChatPanelItemBackground": (30, 30, 30, 30),
    "ChatPanelItemBackgroundRight": (30, 30, 30, 30),
    "Prize-Background": (100, 100, 100, 100),
    "ButtonChatRed": (20, 20, 20, 20),
    "ButtonChatBlue": (20, 20, 20, 20),
    "BuyGoldVipBg": (70, 70, 70, 70),
    "BuyGoldVipRow": (100, 0, 100, 0),
}


def bordered_panels():
    """Panels for the library's bordered names, sized from their borders."""
    out = {}
    styles = {
        "Admin-BrownBackground": ("#6B4A2E", "#8C6641"),
        "Profile-LevelBar": ("#F2B630", "#C38A14"),
        "ButtonChatRed": ("#D9443A", "#A02C25"),
        "ButtonChatBlue": ("#2F80D1", "#1F5C9C"),
        "ChatPanelItemBackground": ("#EEF2F7", "#B9C1CC"),
        "ChatPanelItemBackgroundRight": ("#D9F2E2", "#9CCDAE"),
        "Room-Chat-InputBackground": ("#EEF2F7", "#B9C1CC"),
        "Admin-InputBackground": ("#EEF2F7", "#B9C1CC"),
        "Admin-TextAreaBackground": ("#EEF2F7", "#B9C1CC"),
        "BuyGoldVipRow": ("#3A4E6A", "#F2B630"),
        "BuyGoldVipBg": ("#2B3A4F", "#F2B630"),
        "Scoreboard-Borders": ("none", "#F2B630"),
        "InviteRequest-Border": ("none", "#F2B630"),
    }
    for name, (l, b, r, t) in LIBRARY_BORDERS.items():
        if name in BUTTONS:
            continue
        w = max(l + r + 40, 64)
        h = max(t + b + 40, 40)
        fill, edge = styles.get(name, (PANEL, PANEL_EDGE))
        corner = min(l or 12, r or 12, t or 12, b or 12, 24)
        if name.startswith("Game-Background"):
            body = game_background(w, h, header=name.endswith("Header"))
            out[name] = body
            continue
        if name == "Profile-LevelBar":
            out[name] = svg(w, h, rrect(0, 0, w, h, h / 2, fill, edge, 2))
            continue
        out[name] = panel(w, h, corner, fill, edge, 4, shade=fill != "none")
    return out


def game_background(w, h, header=False):
    body = (f'<defs><linearGradient id="g" x1="0" y1="0" x2="0" y2="1">'
            f'<stop offset="0" stop-color="#24405E"/><stop offset="1" stop-color="#13223A"/>'
            f'</linearGradient></defs>\n<rect x="0" y="0" width="{w}" height="{h}" fill="url(#g)"/>\n')
    if header:
        body += f'<rect x="0" y="0" width="{w}" height="96" fill="#0F1B2E"/>\n'
        body += f'<rect x="0" y="96" width="{w}" height="6" fill="{GOLD}"/>\n'
    else:
        body += f'<rect x="0" y="{h - 8}" width="{w}" height="8" fill="#0B1526"/>\n'
    return svg(w, h, body)


# ---- table, chips, avatars -----------------------------------------------------------------

def table_felt():
    w, h = 512, 320
    body = (f'<defs><radialGradient id="f" cx="0.5" cy="0.5" r="0.6">'
            f'<stop offset="0" stop-color="#2A9A62"/><stop offset="1" stop-color="{FELT_DARK}"/>'
            f'</radialGradient></defs>\n')
    body += rrect(0, 0, w, h, 150, "#6B4A2E")
    body += rrect(14, 14, w - 28, h - 28, 136, "url(#f)", "#8C6641", 4)
    body += rrect(40, 40, w - 80, h - 80, 110, "none", "#3DB477", 3,
                  ' stroke-opacity="0.6"')
    return svg(w, h, body)


def chip(colour, edge):
    body = f'<circle cx="32" cy="32" r="31" fill="{edge}"/>\n'
    body += f'<circle cx="32" cy="32" r="28" fill="{colour}"/>\n'
    for k in range(6):
        a = k * math.pi / 3
        x, y = 32 + 24 * math.cos(a), 32 + 24 * math.sin(a)
        body += (f'<rect x="{x - 4:.1f}" y="{y - 7:.1f}" width="8" height="14" fill="{WHITE}" '
                 f'transform="rotate({math.degrees(a) + 90:.1f} {x:.1f} {y:.1f})"/>\n')
    body += f'<circle cx="32" cy="32" r="16" fill="{WHITE}" fill-opacity="0.9"/>\n'
    body += f'<circle cx="32" cy="32" r="12" fill="{colour}"/>\n'
    return svg(64, 64, body)


def avatar(bg, skin, hair, shirt, long_hair=False, bot=False):
    body = f'<circle cx="64" cy="64" r="64" fill="{bg}"/>\n'
    if bot:
        body += rrect(30, 34, 68, 56, 14, "#B9C1CC", "#8A94A0", 3)
        body += f'<circle cx="50" cy="60" r="8" fill="#2F80D1"/><circle cx="78" cy="60" r="8" fill="#2F80D1"/>\n'
        body += rrect(48, 76, 32, 6, 3, "#4A6283")
        body += f'<rect x="61" y="18" width="6" height="16" fill="#8A94A0"/><circle cx="64" cy="16" r="6" fill="{CARD_RED}"/>\n'
        body += f'<path d="M22 128 C24 104 40 96 64 96 C88 96 104 104 106 128 Z" fill="{shirt}"/>\n'
        return svg(128, 128, body)
    if long_hair:
        body += f'<path d="M28 70 C26 36 42 20 64 20 C86 20 102 36 100 70 L104 104 L24 104 Z" fill="{hair}"/>\n'
    body += f'<path d="M18 128 C20 100 38 90 64 90 C90 90 108 100 110 128 Z" fill="{shirt}"/>\n'
    body += f'<rect x="56" y="74" width="16" height="20" fill="{skin}"/>\n'
    body += f'<ellipse cx="64" cy="56" rx="24" ry="28" fill="{skin}"/>\n'
    if not long_hair:
        body += f'<path d="M39 52 C38 32 50 26 64 26 C80 26 91 34 89 52 C82 42 70 38 56 40 C48 42 42 46 39 52 Z" fill="{hair}"/>\n'
    else:
        body += f'<path d="M40 50 C42 34 52 28 64 28 C78 28 88 36 88 50 C78 44 62 42 40 50 Z" fill="{hair}"/>\n'
    body += f'<circle cx="55" cy="58" r="3" fill="{INK}"/><circle cx="73" cy="58" r="3" fill="{INK}"/>\n'
    body += f'<path d="M56 70 C60 74 68 74 72 70" fill="none" stroke="{INK}" stroke-width="3" stroke-linecap="round"/>\n'
    return svg(128, 128, body)


# ---- icons: 64 x 64, white on transparent so that they take a tint -------------------------

def icon(paths, fill=False):
    style = (f'fill="{WHITE}"' if fill else
             f'fill="none" stroke="{WHITE}" stroke-width="6" stroke-linecap="round" '
             f'stroke-linejoin="round"')
    return svg(64, 64, f'<g {style}>{"".join(paths)}</g>\n')


def icons():
    gear = []
    for k in range(8):
        a = k * math.pi / 4
        x, y = 32 + 22 * math.cos(a), 32 + 22 * math.sin(a)
        gear.append(f'<rect x="{x - 5:.1f}" y="{y - 6:.1f}" width="10" height="12" '
                    f'transform="rotate({math.degrees(a) + 90:.1f} {x:.1f} {y:.1f})"/>')
    settings = svg(64, 64, f'<g fill="{WHITE}">{"".join(gear)}'
                   f'<circle cx="32" cy="32" r="19"/></g>'
                   f'<circle cx="32" cy="32" r="8" fill="{INK}"/>\n')
    return {
        "IconClose": icon(['<path d="M16 16 L48 48 M48 16 L16 48"/>']),
        "IconBack": icon(['<path d="M38 14 L20 32 L38 50"/>']),
        # The rules: an open book. A complaint: a flag on its pole.
        "IconRules": icon(['<path d="M32 18 C24 12 14 12 8 14 L8 52 C14 50 24 50 32 56 '
                           'C40 50 50 50 56 52 L56 14 C50 12 40 12 32 18 Z"/>',
                           '<path d="M32 18 L32 56"/>']),
        "IconReport": icon(['<path d="M16 58 L16 8"/>',
                            '<path d="M16 10 L50 10 L42 22 L50 34 L16 34 Z" fill="#FFFFFF"/>']),
        "IconSettings": settings,
        "IconChat": icon(['<path d="M14 10 L50 10 C55 10 58 13 58 18 L58 38 C58 43 55 46 50 46 '
                          'L30 46 L16 56 L18 46 L14 46 C9 46 6 43 6 38 L6 18 C6 13 9 10 14 10 Z"/>'],
                         fill=True),
        "IconFriends": icon(['<circle cx="24" cy="22" r="10"/>', '<circle cx="44" cy="24" r="8"/>',
                             '<path d="M4 56 C4 42 14 36 24 36 C34 36 44 42 44 56 Z"/>',
                             '<path d="M40 36 C52 36 60 42 60 54 L46 54 C46 46 44 40 40 36 Z"/>'],
                            fill=True),
        "IconStore": icon(['<path d="M8 12 L16 12 L22 42 L50 42 L56 20 L18 20"/>',
                           '<circle cx="25" cy="52" r="3"/>', '<circle cx="47" cy="52" r="3"/>']),
    }


# ---- widget parts ----------------------------------------------------------------------------

def widgets():
    return {
        "PanelBackground": panel(96, 96, 20, PANEL, PANEL_EDGE),
        "PanelLight": panel(96, 96, 20, PANEL_LIGHT, "#B9C1CC"),
        "InputFieldBackground": svg(96, 48, rrect(1.5, 1.5, 93, 45, 12, WHITE, "#8A94A0", 3)),
        "ToggleOff": svg(48, 48, rrect(3, 3, 42, 42, 10, WHITE, "#8A94A0", 4)),
        "ToggleOn": svg(48, 48, rrect(3, 3, 42, 42, 10, "#2EAD5B", "#1E7D40", 4)
                        + f'<path d="M13 25 L21 33 L36 15" fill="none" stroke="{WHITE}" '
                          f'stroke-width="6" stroke-linecap="round" stroke-linejoin="round"/>\n'),
        "SwitchOn": svg(96, 48, rrect(0, 0, 96, 48, 24, "#2EAD5B")),
        "SwitchOff": svg(96, 48, rrect(0, 0, 96, 48, 24, "#8A94A0")),
        "SwitchKnob": svg(48, 48, f'<circle cx="24" cy="25" r="21" fill="#000000" fill-opacity="0.2"/>'
                                  f'<circle cx="24" cy="24" r="20" fill="{WHITE}"/>\n'),
        "SliderBackground": svg(64, 16, rrect(0, 0, 64, 16, 8, "#4A6283")),
        "SliderFill": svg(64, 16, rrect(0, 0, 64, 16, 8, "#2EAD5B")),
        "SliderHandle": svg(40, 40, f'<circle cx="20" cy="20" r="18" fill="{WHITE}" '
                                    f'stroke="#1E7D40" stroke-width="4"/>\n'),
        "ScrollbarHandle": svg(16, 48, rrect(0, 0, 16, 48, 8, "#8A94A0")),
        "White": svg(8, 8, f'<rect x="0" y="0" width="8" height="8" fill="{WHITE}"/>\n'),
        "Game-Background-Shadow": svg(256, 64,
            '<defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#000000" stop-opacity="0.55"/>'
            '<stop offset="1" stop-color="#000000" stop-opacity="0"/></linearGradient></defs>'
            '<rect x="0" y="0" width="256" height="64" fill="url(#s)"/>\n'),
    }


def glyphs():
    """Inline text glyphs (32 x 32) for rich text."""
    return {
        "Glyph-tq": svg(32, 32, f'<circle cx="16" cy="16" r="15" fill="{GOLD}" stroke="#C38A14" stroke-width="2"/>'
                                f'<path d="M9 10 L23 10 M16 10 L16 24" fill="none" stroke="#7A5200" '
                                f'stroke-width="3.5" stroke-linecap="round"/>\n'),
        "Glyph-diamond": svg(32, 32, '<path d="M8 4 L24 4 L30 12 L16 30 L2 12 Z" fill="#5BC8F2" '
                                     'stroke="#2F80D1" stroke-width="2" stroke-linejoin="round"/>'
                                     '<path d="M2 12 L30 12 M11 4 L16 30 L21 4" fill="none" '
                                     'stroke="#2F80D1" stroke-width="1.5"/>\n'),
        "Glyph-arrow": svg(32, 32, f'<path d="M4 16 L24 16 M16 7 L26 16 L16 25" fill="none" '
                                   f'stroke="#2EAD5B" stroke-width="5" stroke-linecap="round" '
                                   f'stroke-linejoin="round"/>\n'),
    }


def profile_ring(colour, inner):
    """A ring around a round profile picture (128 x 128, the centre left clear)."""
    body = f'<circle cx="64" cy="64" r="60" fill="none" stroke="{colour}" stroke-width="8"/>\n'
    body += f'<circle cx="64" cy="64" r="55" fill="none" stroke="{inner}" stroke-width="2"/>\n'
    return svg(128, 128, body)


def badge(fill, edge, star):
    """A shield badge with a star (64 x 64)."""
    body = (f'<path d="M32 3 L58 12 L56 36 C54 48 44 56 32 61 C20 56 10 48 8 36 L6 12 Z" fill="{fill}" '
            f'stroke="{edge}" stroke-width="3" stroke-linejoin="round"/>\n')
    pts = []
    for k in range(10):
        r = 15 if k % 2 == 0 else 6.5
        a = -math.pi / 2 + k * math.pi / 5
        pts.append(f"{32 + r * math.cos(a):.1f} {31 + r * math.sin(a):.1f}")
    body += f'<path d="M{" L".join(pts)} Z" fill="{star}"/>\n'
    return svg(64, 64, body)


def daily_coin_stack(day):
    """Reward of a day of the daily series: more coins for later days (96 x 96)."""
    body = rrect(2, 2, 92, 92, 16, PANEL, PANEL_EDGE, 3)
    stacks = min(day, 4)
    height = 2 + day
    for si in range(stacks):
        cx = 48 + (si - (stacks - 1) / 2) * 18
        for k in range(height if si == 0 else max(1, height - 2 * si)):
            cy = 78 - k * 6
            body += f'<ellipse cx="{cx:.1f}" cy="{cy + 2}" rx="9" ry="4" fill="#C38A14"/>\n'
            body += f'<ellipse cx="{cx:.1f}" cy="{cy}" rx="9" ry="4" fill="{GOLD}"/>\n'
    if day == 7:
        # The last day's prize carries a star.
        pts = []
        for k in range(10):
            r = 12 if k % 2 == 0 else 5
            a = -math.pi / 2 + k * math.pi / 5
            pts.append(f"{76 + r * math.cos(a):.1f} {20 + r * math.sin(a):.1f}")
        body += f'<path d="M{" L".join(pts)} Z" fill="{CARD_RED}" stroke="{WHITE}" stroke-width="1.5"/>\n'
    return svg(96, 96, body)


def extras():
    out = {
        "Ingame-ProfileImageBorderReady": profile_ring("#2EAD5B", "#9BE3B5"),
        "Ingame-ProfileImageBorderReadyVip": profile_ring(GOLD, "#FFF1C2"),
        "Profile-VIP": badge("#8E5BC8", "#663D99", WHITE),
        "Purchase-GoldVIP": badge(GOLD, "#C38A14", WHITE),
    }
    for day in range(1, 8):
        out[f"DS-{day}"] = daily_coin_stack(day)
    return out


def star_path(cx, cy, outer, inner, points=5):
    pts = []
    for k in range(points * 2):
        r = outer if k % 2 == 0 else inner
        a = -math.pi / 2 + k * math.pi / points
        pts.append(f"{cx + r * math.cos(a):.1f} {cy + r * math.sin(a):.1f}")
    return f'M{" L".join(pts)} Z'


def seat_sprites():
    """The table seats: rings, name boxes, empty-seat offers, bubble, marks and the gifts."""
    out = {
        "Ingame-ProfileImageBorder": profile_ring("#EEF2F7", "#8A94A0"),
        # The shape a round frame's picture is masked to (white, alpha is what counts).
        "ProfilePictureMask": svg(128, 128, f'<circle cx="64" cy="64" r="64" fill="{WHITE}"/>\n'),
        "Ingame-ProfileImageBorderVip": profile_ring("#8E5BC8", GOLD),
    }
    # Name and chips box of a seat: odd seats, even seats, the seat whose turn it is.
    for name, fill, edge in (("Ingame-SeatBackground", PANEL, PANEL_EDGE),
                             ("Ingame-SeatBackground2", "#24324A", "#5A6E8C"),
                             ("Ingame-SeatBackgroundActive", "#1E7D40", "#9BE3B5")):
        out[name] = panel(96, 64, 18, fill, edge, edge_w=3)
    # Empty seats: a dim hollow disc; the offers add a plus or a downward arrow.
    disc = ('<circle cx="64" cy="64" r="58" fill="#1B2330" fill-opacity="0.92" stroke="#8A94A0" '
            'stroke-width="5"/>\n')
    mark = 'fill="none" stroke="{}" stroke-width="12" stroke-linecap="round" stroke-linejoin="round"'
    out["Ingame-EmptySeat"] = svg(128, 128, disc + '<circle cx="64" cy="64" r="10" fill="#8A94A0"/>\n')
    # The salon's free seat carries its "OTUR" label where the table's empty seat has its mark.
    out["Room-SitSeat"] = svg(128, 128, disc)
    out["Ingame-InviteSeat"] = svg(128, 128, disc.replace("#8A94A0", "#2F80D1") +
                                   f'<path d="M64 36 L64 92 M36 64 L92 64" {mark.format("#2F80D1")}/>\n')
    out["Ingame-PlaySeat"] = svg(128, 128, disc.replace("#8A94A0", "#2EAD5B") +
                                 f'<path d="M64 32 L64 78 M44 60 L64 80 L84 60 M40 96 L88 96" '
                                 f'{mark.format("#2EAD5B")}/>\n')
    # Chat bubble, white with a tail under its left part (sliced: 48, 34, 24, 24).
    out["Ingame-ChatBubble"] = svg(96, 80,
                                   '<path d="M16 2 L80 2 C88 2 94 8 94 16 L94 50 C94 58 88 64 80 64 '
                                   'L46 64 L28 78 L30 64 L16 64 C8 64 2 58 2 50 L2 16 C2 8 8 2 16 2 Z" '
                                   f'fill="{WHITE}" stroke="#8A94A0" stroke-width="2"/>\n')
    # Table chat switched off: a bubble struck through in red.
    out["Ingame-ChatClosed"] = svg(64, 64,
                                   f'<path d="M14 10 L50 10 C55 10 58 13 58 18 L58 38 C58 43 55 46 50 46 '
                                   f'L30 46 L16 56 L18 46 L14 46 C9 46 6 43 6 38 L6 18 C6 13 9 10 14 10 Z" '
                                   f'fill="{WHITE}"/>\n'
                                   f'<path d="M8 58 L56 6" stroke="{CARD_RED}" stroke-width="8" '
                                   f'stroke-linecap="round"/>\n')
    # Dealer mark: a gold disc with a D.
    out["Ingame-Dealer"] = svg(48, 48, f'<circle cx="24" cy="24" r="22" fill="{GOLD}" stroke="#C38A14" '
                                       f'stroke-width="3"/>\n'
                                       f'<path d="M17 13 L17 35 L23 35 C31 35 34 30 34 24 C34 18 31 13 23 13 Z" '
                                       f'fill="none" stroke="{INK}" stroke-width="4" stroke-linejoin="round"/>\n')
    # Point badge behind the card game's points (sliced: 16, 16, 16, 16).
    out["Ingame-PointBadge"] = panel(64, 40, 14, "#2F80D1", "#1F5C9C", edge_w=3, shade=False)
    # Sparkle while a gift flies to the seat.
    out["Ingame-Star"] = svg(64, 64, f'<path d="{star_path(32, 32, 30, 9, 4)}" fill="{GOLD}"/>\n'
                                     f'<circle cx="32" cy="32" r="6" fill="{WHITE}"/>\n')
    out.update(gifts())
    return out


def gifts():
    """Gift sprites by gift id (64 x 64); id 1 is the wrapped box a seat without a gift shows."""
    box = (rrect(10, 26, 44, 32, 4, "#D9443A", "#A02C25", 2) + rrect(6, 18, 52, 12, 3, "#E8584D") +
           rrect(28, 18, 8, 40, 0, GOLD) +
           f'<path d="M32 18 C26 6 14 8 18 16 Z M32 18 C38 6 50 8 46 16 Z" fill="{GOLD}"/>\n')
    rose = (f'<path d="M32 34 L32 60" stroke="#2EAD5B" stroke-width="4"/>\n'
            f'<path d="M32 46 C22 44 18 38 20 34 C26 36 30 40 32 46 Z" fill="#2EAD5B"/>\n'
            f'<circle cx="32" cy="22" r="14" fill="#D0342C"/>\n'
            f'<path d="M24 20 C28 12 36 12 40 20 C36 18 30 18 24 20 Z" fill="#A02C25"/>\n')
    cup = (rrect(12, 24, 32, 30, 6, WHITE, "#8A94A0", 2) +
           '<path d="M44 30 C56 30 56 46 44 46" fill="none" stroke="#8A94A0" stroke-width="4"/>\n' +
           rrect(16, 28, 24, 8, 3, "#6B4226") +
           '<path d="M22 20 C18 14 26 12 22 6 M32 20 C28 14 36 12 32 6" fill="none" '
           'stroke="#8A94A0" stroke-width="2"/>\n')
    cake = (rrect(10, 34, 44, 22, 4, "#F6D6BD", "#C98E62", 2) + rrect(10, 30, 44, 8, 4, "#E8A0C0") +
            rrect(30, 14, 4, 16, 1, "#2F80D1") +
            f'<path d="M32 6 C36 10 34 14 32 14 C30 14 28 10 32 6 Z" fill="{GOLD}"/>\n')
    diamond = ('<path d="M18 12 L46 12 L58 26 L32 58 L6 26 Z" fill="#7FD3F7" stroke="#2F80D1" '
               'stroke-width="3" stroke-linejoin="round"/>\n'
               '<path d="M6 26 L58 26 M18 12 L26 26 L32 58 L38 26 L46 12" fill="none" '
               'stroke="#2F80D1" stroke-width="2"/>\n')
    crown = (f'<path d="M8 48 L12 18 L24 32 L32 12 L40 32 L52 18 L56 48 Z" fill="{GOLD}" '
             f'stroke="#C38A14" stroke-width="3" stroke-linejoin="round"/>\n' +
             rrect(8, 46, 48, 8, 2, "#C38A14") +
             '<circle cx="32" cy="38" r="4" fill="#D0342C"/>\n')
    return {f"Gift-{i}": svg(64, 64, body)
            for i, body in enumerate((rose, box, cup, cake, diamond, crown))}


def table_panels():
    """The table screen's panels: lag bars, the pot and its coins, the duel strip, share."""
    out = {}
    # Signal bars: icon k of the lag indicator lights k + 1 of four bars (0 is the worst).
    colours = ["#D9443A", "#E8793A", GOLD, "#9BC53D"]
    for k in range(4):
        body = rrect(0, 0, 64, 64, 12, PANEL, PANEL_EDGE, 2)
        for bar in range(4):
            h = 10 + bar * 11
            fill = colours[k] if bar <= k else "#4A6283"
            body += rrect(8 + bar * 13, 56 - h, 9, h, 2, fill)
        out[f"Lag-Wireless{k}"] = svg(64, 64, body)
    # A clay pot, whole and broken (200 x 200).
    pot = ('<ellipse cx="100" cy="60" rx="58" ry="16" fill="#8C4A22"/>\n'
           '<path d="M46 64 C20 110 34 172 100 184 C166 172 180 110 154 64 Z" fill="#C8692E"/>\n'
           '<path d="M60 100 C80 112 120 112 140 100" stroke="#F2B630" stroke-width="8" '
           'fill="none"/>\n'
           '<ellipse cx="100" cy="60" rx="44" ry="10" fill="#5A2E14"/>\n')
    out["Pot"] = svg(200, 200, pot)
    broken = ('<path d="M46 110 C36 150 54 176 96 184 L84 150 L100 126 L82 104 Z" '
              'fill="#C8692E"/>\n'
              '<path d="M154 110 C164 150 146 176 104 184 L116 152 L102 128 L120 104 Z" '
              'fill="#B35C27"/>\n'
              '<path d="M70 70 L96 62 L88 86 Z" fill="#8C4A22"/>\n'
              '<path d="M112 60 L140 72 L118 84 Z" fill="#8C4A22"/>\n')
    for x, y in ((80, 176), (100, 180), (120, 176), (92, 168), (110, 168)):
        broken += f'<circle cx="{x}" cy="{y}" r="9" fill="{GOLD}" stroke="#C38A14" stroke-width="2"/>\n'
    out["PotBroken"] = svg(200, 200, broken)
    out["Coin"] = svg(32, 32, '<circle cx="16" cy="16" r="15" fill="#C38A14"/>\n'
                      f'<circle cx="16" cy="16" r="12" fill="{GOLD}"/>\n'
                      '<rect x="13" y="8" width="6" height="16" rx="2" fill="#FFF1C2"/>\n')
    # The duel wait strip: diagonal bands, one loop of travel is 1190 units.
    strip = f'<rect x="0" y="0" width="120" height="2380" fill="{PANEL}"/>\n'
    for k in range(0, 2380, 70):
        strip += f'<path d="M0 {k} L120 {k + 60} L120 {k + 95} L0 {k + 35} Z" fill="#34486A"/>\n'
    out["VS-Strip"] = svg(120, 2380, strip)
    # Share button: a blue tile with a share glyph (languages pick their own picture by name).
    share = rrect(2, 2, 236, 76, 16, "#2F80D1", "#1F5C9C", 3)
    share += '<circle cx="60" cy="40" r="9" fill="#FFFFFF"/>\n'
    share += '<circle cx="96" cy="22" r="9" fill="#FFFFFF"/>\n'
    share += '<circle cx="96" cy="58" r="9" fill="#FFFFFF"/>\n'
    share += '<path d="M60 40 L96 22 M60 40 L96 58" stroke="#FFFFFF" stroke-width="5"/>\n'
    share += rrect(124, 30, 92, 8, 4, "#FFFFFF") + rrect(124, 46, 64, 8, 4, "#CFE3F7")
    out["Share-Tr"] = svg(240, 80, share)
    out["Share-En"] = out["Share-Tr"]
    return out


def apple_road_button():
    # The sign-in screen's dark road button: a fruit silhouette with a leaf and nothing right of
    # it, where the layout's caption sits (bars there would strike the caption through). Both
    # languages share the drawing.
    body = rrect(2, 2, 396, 76, 16, "#111111", "#3A3A3A", 2)
    body += '<circle cx="70" cy="44" r="20" fill="#FFFFFF"/>\n'
    body += '<path d="M70 24 C70 14 76 9 84 8 C84 16 78 22 70 24 Z" fill="#FFFFFF"/>\n'
    return svg(400, 80, body)


def table_screen_icons():
    """The table screen's own icons (64 x 64, white so that they take a tint)."""
    waves = ('<path d="M44 20 C50 26 50 38 44 44"/>'
             '<path d="M52 12 C62 22 62 42 52 52"/>')
    radio = ('<rect x="8" y="24" width="14" height="16" rx="2"/>'
             '<path d="M22 24 L36 12 L36 52 L22 40 Z"/>')
    return {
        "RadioOpenIco": svg(64, 64, f'<g fill="{WHITE}">{radio}</g>'
                                    f'<g fill="none" stroke="{WHITE}" stroke-width="5" '
                                    f'stroke-linecap="round">{waves}</g>\n'),
        "RadioCloseIco": svg(64, 64, f'<g fill="{WHITE}">{radio}</g>'
                                     f'<path d="M44 24 L58 40 M58 24 L44 40" fill="none" '
                                     f'stroke="{WHITE}" stroke-width="5" stroke-linecap="round"/>\n'),
        "Ingame-MenuIco": icon(['<path d="M12 18 L52 18 M12 32 L52 32 M12 46 L52 46"/>']),
    }


def chat_panel():
    """The global chat panel's frames, conversation-row backgrounds, badge, presence dot and
    go-to-end button."""
    out = {
        "ChatPanelProfileBorder": svg(96, 96, rrect(4, 4, 88, 88, 18, "none", "#FFFFFF", 6)
                                      + rrect(1, 1, 94, 94, 20, "none", "#8A94A0", 2)),
        "ChatPanelProfileBorderVip": svg(96, 96, rrect(4, 4, 88, 88, 18, "none", "#F2B630", 8)
                                         + rrect(1, 1, 94, 94, 20, "none", "#C38A14", 2)
                                         + f'<path d="{star_path(48, 11, 10, 4.5)}" '
                                         'fill="#F2B630" stroke="#C38A14" stroke-width="1.5"/>\n'),
        "ChatPanelBadge": svg(40, 40, '<circle cx="20" cy="20" r="18" fill="#D9443A" '
                              'stroke="#FFFFFF" stroke-width="3"/>\n'),
        "ChatPanelOnline": svg(24, 24, '<circle cx="12" cy="12" r="10" fill="#2EAD5B" '
                               'stroke="#FFFFFF" stroke-width="2.5"/>\n'),
        "ChatPanelGoBottom": svg(64, 64, '<circle cx="32" cy="32" r="29" fill="#2F80D1" '
                                 'stroke="#FFFFFF" stroke-width="3"/>\n'
                                 '<path d="M20 26 L32 40 L44 26" fill="none" stroke="#FFFFFF" '
                                 'stroke-width="6" stroke-linecap="round" '
                                 'stroke-linejoin="round"/>\n'),
    }
    rows = {
        "ChatPanelUserBackground": ("#34455C", "#4A6283"),
        "ChatPanelUserBackgroundVip": ("#3E3A2A", "#F2B630"),
        "ChatPanelUserBackgroundActive": ("#1F5C9C", "#5FA3E6"),
        "ChatPanelUserBackgroundActiveVip": ("#5C4A12", "#F2B630"),
    }
    for name, (fill, edge) in rows.items():
        out[name] = svg(64, 64, rrect(2, 2, 60, 60, 12, fill, edge, 3))
    return out


def lobby_panels():
    """The lobby's smaller panels: radio button states, the best-users buttons and card borders,
    the home screen's picture ring and the blinking dot of the waiting dialog."""
    waves = ('<path d="M44 20 C50 26 50 38 44 44"/>'
             '<path d="M52 12 C62 22 62 42 52 52"/>')
    radio = ('<rect x="8" y="24" width="14" height="16" rx="2"/>'
             '<path d="M22 24 L36 12 L36 52 L22 40 Z"/>')
    out = {
        "RadioOpen": svg(64, 64, f'<g fill="{GOLD}">{radio}</g>'
                                 f'<g fill="none" stroke="{GOLD}" stroke-width="5" '
                                 f'stroke-linecap="round">{waves}</g>\n'),
        "RadioClose": svg(64, 64, f'<g fill="{WHITE}" fill-opacity="0.6">{radio}</g>'
                                  f'<path d="M44 24 L58 40 M58 24 L44 40" fill="none" '
                                  f'stroke="#D9443A" stroke-width="5" stroke-linecap="round"/>\n'),
        "BestUsersType": panel(160, 64, 20, PANEL, PANEL_EDGE, 4),
        "BestUsersTypeSelected": panel(160, 64, 20, "#2F80D1", "#8CC0F2", 4),
        "BestUsersCategory": panel(200, 64, 24, "#223044", PANEL_EDGE, 4),
        "BestUsersCategorySelected": panel(200, 64, 24, "#2EAD5B", "#9BE3B5", 4),
        "BestUsersProfileImageBorder": profile_ring(PANEL_EDGE, "#8CA3C2"),
        "BestUsersProfileImageBorderVip": profile_ring(GOLD, "#FFF1C2"),
        "PlayWithBots-Blip": svg(32, 32, f'<circle cx="16" cy="16" r="13" fill="{WHITE}"/>\n'),
    }
    return out


def salon_users():
    """The salon user list's row backgrounds, VIP and staff marks, table badge and the light that
    sweeps over a gold name; the leaderboard's two row backgrounds."""
    out = {}
    rows = {
        "Room-UserRow": ("#2B3A4F", "#4A6283"),
        "Room-UserRowFemale": ("#3A2F4F", "#7A5C9E"),
        "Room-UserRowVip": ("#3E3A2A", "#C38A14"),
        "Room-UserRowVipFemale": ("#47304A", "#C38A14"),
    }
    for name, (fill, edge) in rows.items():
        out[name] = svg(64, 64, rrect(2, 2, 60, 60, 10, fill, edge, 3))
    vips = {
        "Room-VipMale": ("#2F80D1", WHITE),
        "Room-VipMaleGold": (GOLD, WHITE),
        "Room-VipFemale": ("#C85BA0", WHITE),
        "Room-VipFemaleGold": (GOLD, "#C85BA0"),
    }
    for name, (fill, star) in vips.items():
        out[name] = svg(28, 28, f'<circle cx="14" cy="14" r="12.5" fill="{fill}" '
                                f'stroke="{WHITE}" stroke-width="1.5"/>\n'
                                f'<path d="{star_path(14, 14.5, 8, 3.5)}" fill="{star}"/>\n')
    staff = {
        "Room-StaffRoot": ("#D9443A", "#A02C25"),
        "Room-StaffAdmin": ("#8E5BC8", "#663D99"),
        "Room-StaffOperator": ("#2EAD5B", "#1E7D40"),
    }
    for name, (fill, edge) in staff.items():
        out[name] = svg(28, 28, f'<path d="M14 1.5 L25.5 5.5 L24.5 16 C23.5 21 19.5 24.5 14 26.5 '
                                f'C8.5 24.5 4.5 21 3.5 16 L2.5 5.5 Z" fill="{fill}" stroke="{edge}" '
                                f'stroke-width="1.5" stroke-linejoin="round"/>\n'
                                f'<path d="{star_path(14, 13.5, 6.5, 2.8)}" fill="{WHITE}"/>\n')
    # Drawn at the rows' own size: the library gives them no nine-slice border.
    out["Leaderboard-Row1"] = svg(720, 64, rrect(2, 2, 716, 60, 12, "#2B3A4F", "#4A6283", 2))
    out["Leaderboard-Row2"] = svg(720, 64, rrect(2, 2, 716, 60, 12, "#34455C", "#5A7396", 2))
    out["Room-TableBadge"] = svg(40, 28, rrect(1, 1, 38, 26, 8, "#1E7A4C", "#9BE3B5", 2))
    out["Room-GoldLight"] = svg(48, 64, '<path d="M18 0 L36 0 L30 64 L12 64 Z" fill="#FFFFFF" '
                                        'fill-opacity="0.55"/>\n')
    return out


def main():
    os.makedirs(OUT, exist_ok=True)
    sprites = {}
    for name, (face, rim) in BUTTONS.items():
        sprites[name] = button(face, rim)
    sprites.update(bordered_panels())
    sprites.update(widgets())
    sprites.update(icons())
    sprites.update(table_screen_icons())
    sprites.update(glyphs())
    sprites.update(extras())
    sprites.update(seat_sprites())
    sprites.update(table_panels())
    sprites.update(chat_panel())
    sprites.update(lobby_panels())
    sprites.update(salon_users())
    sprites["TableFelt"] = table_felt()
    sprites["ChipRed"] = chip("#D9443A", "#A02C25")
    sprites["ChipBlue"] = chip("#2F80D1", "#1F5C9C")
    sprites["ChipGreen"] = chip("#2EAD5B", "#1E7D40")
    sprites["ChipBlack"] = chip("#2B2F36", "#15171B")
    sprites["Avatar1"] = avatar("#2F80D1", "#F1C7A1", "#4A2F1D", "#F2B630")
    sprites["Avatar2"] = avatar("#D9443A", "#C98E62", "#1B1B1B", "#2EAD5B", long_hair=True)
    sprites["Avatar3"] = avatar("#8E5BC8", "#8D5A3B", "#111111", "#EEF2F7")
    sprites["Avatar4"] = avatar("#2EAD5B", "#F6D6BD", "#C9822E", "#2F80D1", long_hair=True)
    sprites["Game-Male"] = sprites["Avatar1"]
    sprites["Game-Female"] = sprites["Avatar2"]
    sprites["Game-Bot"] = avatar("#4A6283", "", "", "#2B3A4F", bot=True)
    sprites["Login-SignInWithApple-EN"] = apple_road_button()
    sprites["Login-SignInWithApple-TR"] = sprites["Login-SignInWithApple-EN"]
    sprites["CardBack"] = card_back()
    for si, suit in enumerate(SUIT_ORDER):
        for rank in range(1, 14):
            sprites[f"Card_{si * 13 + rank}"] = card_face(suit, rank)
    for name in os.listdir(OUT):
        if name.endswith(".svg") and name[:-4] not in sprites:
            os.remove(os.path.join(OUT, name))
    for name, text in sorted(sprites.items()):
        write(name, text)
    print(f"{len(sprites)} sprites written to {OUT}", file=sys.stderr)


if __name__ == "__main__":
    main()
