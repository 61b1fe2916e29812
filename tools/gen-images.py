#!/usr/bin/python3
"""Draws the six editor images into resources/img/.

Run with Debian's python3 and python3-pil; fonts come from fonts-liberation.
Run it as /usr/bin/python3 tools/gen-images.py from anywhere.  The output
depends only on this script, Pillow and the fonts, so running it twice gives
byte-identical files.  Everything is drawn at SS times the final
size and box-filtered down for antialiasing.

Frame strips are stacked top to bottom.  The controls number frames from 1 and
pick frame int((N - 1) * value + 0.5) + 1, so the first frame shows the lowest
value and, on the 128-frame knobs, the 65th frame (offset 64 * 64) shows 0.5.
"""

import math
import os
import random
import sys

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

SS = 4
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "resources", "img")
FONT_DIR = "/usr/share/fonts/truetype/liberation"

EDITOR_W, EDITOR_H = 700, 368
KNOB = 64
KNOB_FRAMES = 128
PAN_CENTRE_INDEX = 64  # strip index (from 0) of the frame the controls show for 0.5
METER = 80
METER_FRAMES = 26
SWEEP = 135.0  # degrees either side of straight up

# Control positions of the editor (top-left corners), used to place the artwork.
KNOBS = {
    "input": (21, 133),
    "left_time": (112, 33), "right_time": (112, 215),
    "left_fb": (257, 33), "right_fb": (257, 215),
    "lfo_depth": (521, 33), "lfo_rate": (609, 33),
    "mix": (521, 133),
}
PAN_KNOBS = {
    "left_fb_pan": (328, 33), "right_fb_pan": (328, 215),
    "left_out_pan": (424, 33), "right_out_pan": (424, 215),
}
METER_POS = (13, 125)
VINTAGE_POS = (33, 28)
LINK_POS = [(127, 134), (273, 134)]
SYNC_CAPTIONS = [(195, 67, 219, 78), (195, 249, 219, 260)]
PRESET_AREA = (103, 339, 503, 357)
VERSION_AREA = (526, 287, 556, 298)

# Palette
LABEL = (196, 190, 178)
GOLD_TEXT = (214, 172, 82)
HAIRLINE = (92, 76, 44)
ORANGE = (255, 127, 0)


def font(name, px):
    return ImageFont.truetype(os.path.join(FONT_DIR, name), int(round(px * SS)))


def lerp(a, b, t):
    return a + (b - a) * t


def mix(c1, c2, t):
    return tuple(int(round(lerp(a, b, t))) for a, b in zip(c1, c2))


def ramp(stops, t):
    """Colour at t along a list of (position, colour) stops."""
    t = min(1.0, max(0.0, t))
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, (t - p0) / (p1 - p0) if p1 > p0 else 0.0)
    return stops[-1][1]


GOLD = [
    (0.00, (52, 34, 8)),
    (0.30, (128, 88, 26)),
    (0.60, (206, 158, 66)),
    (0.82, (243, 208, 124)),
    (1.00, (255, 243, 204)),
]
STEEL = [
    (0.00, (14, 15, 16)),
    (0.40, (48, 50, 54)),
    (0.75, (98, 101, 106)),
    (1.00, (170, 172, 176)),
]


def canvas(w, h, colour=(0, 0, 0, 0)):
    return Image.new("RGBA", (w * SS, h * SS), colour)


def downsample(img):
    w, h = img.size
    small = img.convert("RGBa").resize((w // SS, h // SS), Image.BOX)
    return small.convert("RGBA")


def polar(cx, cy, r, deg):
    """Point at radius r and angle deg (0 = up, clockwise), in SS pixels."""
    a = math.radians(deg)
    return ((cx + r * math.sin(a)) * SS, (cy - r * math.cos(a)) * SS)


def disc_box(cx, cy, r):
    return [(cx - r) * SS, (cy - r) * SS, (cx + r) * SS, (cy + r) * SS]


def shaded_disc(w, h, cx, cy, r, colour_at):
    """Disc of radius r whose pixel colour is colour_at(dx, dy, r) (1x units)."""
    img = canvas(w, h)
    px = img.load()
    x0, x1 = int((cx - r) * SS), int(math.ceil((cx + r) * SS))
    y0, y1 = int((cy - r) * SS), int(math.ceil((cy + r) * SS))
    for y in range(max(0, y0), min(h * SS, y1)):
        dy = (y + 0.5) / SS - cy
        for x in range(max(0, x0), min(w * SS, x1)):
            dx = (x + 0.5) / SS - cx
            if dx * dx + dy * dy <= r * r:
                px[x, y] = colour_at(dx, dy, r) + (255,)
    return img


def soft_shadow(w, h, shapes, blur, alpha, colour=(0, 0, 0)):
    """Blurred shadow of shapes drawn by shapes(draw) in white on a mask."""
    mask = Image.new("L", (w * SS, h * SS), 0)
    shapes(ImageDraw.Draw(mask))
    mask = mask.filter(ImageFilter.GaussianBlur(blur * SS))
    mask = mask.point(lambda v: int(v * alpha))
    layer = Image.new("RGBA", mask.size, colour + (0,))
    layer.putalpha(mask)
    return layer


def glow(w, h, shapes, blur, strength, colour):
    """Coloured halo around shapes, for lit parts."""
    return soft_shadow(w, h, shapes, blur, strength, colour)


def round_line(draw, p0, p1, width, fill):
    draw.line([p0, p1], fill=fill, width=int(round(width * SS)))
    rr = width * SS / 2
    for x, y in (p0, p1):
        draw.ellipse([x - rr, y - rr, x + rr, y + rr], fill=fill)


def arc(draw, cx, cy, r, width, start, end, fill, caps=True):
    """Arc centred on radius r from angle start to end (0 = up, clockwise)."""
    if end < start:
        start, end = end, start
    if end - start < 1e-6:
        return
    outer = r + width / 2
    draw.arc(disc_box(cx, cy, outer), start - 90, end - 90, fill=fill,
             width=int(round(width * SS)))
    if caps:
        rr = width * SS / 2
        for a in (start, end):
            x, y = polar(cx, cy, r, a)
            draw.ellipse([x - rr, y - rr, x + rr, y + rr], fill=fill)


# ---------------------------------------------------------------- knobs

def knob_angle(index, pan):
    if not pan:
        return -SWEEP + 2 * SWEEP * index / (KNOB_FRAMES - 1)
    c = PAN_CENTRE_INDEX
    if index <= c:
        return -SWEEP + SWEEP * index / c
    return SWEEP * (index - c) / (KNOB_FRAMES - 1 - c)


def knob_static():
    """Shadow, track and gold body that stay put while the pointer turns."""
    c = KNOB / 2
    img = canvas(KNOB, KNOB)
    track = ImageDraw.Draw(img)
    arc(track, c, c, 28.5, 3.4, -SWEEP, SWEEP, (15, 16, 18, 255))

    img = Image.alpha_composite(img, soft_shadow(
        KNOB, KNOB, lambda d: d.ellipse(disc_box(c, c + 2.0, 22.5), fill=255),
        2.2, 0.85))

    def skirt(dx, dy, r):
        d = math.hypot(dx, dy) / r
        a = math.atan2(dx, -dy)
        t = 0.50 - 0.30 * dy / r + 0.10 * math.cos(2 * a + 0.8)
        t -= 0.25 * max(0.0, d - 0.90) / 0.10
        return ramp(GOLD, t)

    def cap(dx, dy, r):
        a = math.atan2(dx, -dy)
        d = math.hypot(dx, dy) / r
        t = 0.62 + 0.20 * math.cos(2 * (a + 0.55)) + 0.06 * math.cos(6 * a + 0.4)
        t += 0.10 * (-dy / r) - 0.05 * d
        return ramp(GOLD, t)

    def bevel(dx, dy, r):
        t = 0.45 + 0.40 * dy / r
        return ramp(GOLD, t)

    img = Image.alpha_composite(img, shaded_disc(KNOB, KNOB, c, c, 22.0, skirt))
    img = Image.alpha_composite(img, shaded_disc(KNOB, KNOB, c, c, 17.6, bevel))
    img = Image.alpha_composite(img, shaded_disc(KNOB, KNOB, c, c, 16.4, cap))
    edge = ImageDraw.Draw(img)
    edge.ellipse(disc_box(c, c, 22.0), outline=(40, 27, 6, 200), width=int(0.8 * SS))
    return img


def knob_frame(static, angle, pan):
    """Pan knobs light their scale from the centre, the others from the minimum."""
    c = KNOB / 2
    start = 0.0 if pan else -SWEEP
    img = static.copy()
    if pan:
        round_line(ImageDraw.Draw(img), polar(c, c, 27.2, 0), polar(c, c, 29.8, 0), 1.0,
                   (150, 146, 138, 255))
    img = Image.alpha_composite(img, glow(
        KNOB, KNOB, lambda m: arc(m, c, c, 28.5, 2.2, start, angle, 255),
        1.2, 0.55, (255, 170, 40)))
    d = ImageDraw.Draw(img)
    arc(d, c, c, 28.5, 2.2, start, angle, (242, 190, 76, 255))
    round_line(d, polar(c, c, 6.0, angle), polar(c, c, 20.5, angle), 3.0, (34, 33, 35, 255))
    round_line(d, polar(c, c, 6.6, angle), polar(c, c, 20.0, angle), 1.1, (78, 76, 80, 255))
    return downsample(img)


def knob_strip(pan):
    static = knob_static()
    strip = Image.new("RGBA", (KNOB, KNOB * KNOB_FRAMES), (0, 0, 0, 0))
    for i in range(KNOB_FRAMES):
        strip.paste(knob_frame(static, knob_angle(i, pan), pan), (0, i * KNOB))
    return strip


# ---------------------------------------------------------------- meter

RED_ZONE = SWEEP * 0.6  # meter angles from here up are drawn red


def meter_angle(frame_index):
    return -SWEEP + 2 * SWEEP * frame_index / (METER_FRAMES - 1)


def meter_ticks(draw, count, lit, mask=False):
    """The first count scale ticks, one per frame, dim or lit (or white on a mask)."""
    c = METER / 2
    for k in range(count):
        a = meter_angle(k)
        red = a >= RED_ZONE - 0.01
        if lit:
            colour = (255, 92, 60, 255) if red else (255, 200, 96, 255)
        else:
            colour = (170, 52, 38, 255) if red else (112, 110, 104, 255)
        if mask:
            colour = 255
        major = k % 5 == 0
        draw.line([polar(c, c, 31.2 if major else 32.4, a), polar(c, c, 34.6, a)],
                  fill=colour, width=int((1.3 if major else 0.9) * SS))


def meter_static():
    """The input knob covers the meter's centre: scale, lit ticks and needle tip
    live in the ring outside radius 31, so the level shows around the knob."""
    c = METER / 2
    img = canvas(METER, METER)
    img = Image.alpha_composite(img, soft_shadow(
        METER, METER, lambda d: d.ellipse(disc_box(c, c + 1.0, 38.0), fill=255),
        1.0, 0.8))

    def bezel(dx, dy, r):
        a = math.atan2(dx, -dy)
        return ramp(STEEL, 0.55 - 0.35 * dy / r + 0.08 * math.cos(2 * a))

    def face(dx, dy, r):
        d = math.hypot(dx, dy) / r
        v = 0.5 + 0.5 * dy / r  # darker at the top, where the bezel shades it
        return mix((12, 13, 14), (24, 25, 27), 0.35 + 0.65 * v * (1 - 0.3 * d))

    img = Image.alpha_composite(img, shaded_disc(METER, METER, c, c, 38.0, bezel))
    img = Image.alpha_composite(img, shaded_disc(METER, METER, c, c, 36.0, face))
    d = ImageDraw.Draw(img)
    arc(d, c, c, 35.4, 1.0, RED_ZONE, SWEEP, (120, 30, 20, 255), caps=False)
    meter_ticks(d, METER_FRAMES, lit=False)
    return img


def meter_frame(static, k):
    c = METER / 2
    a = meter_angle(k)
    img = static
    if k > 0:
        img = Image.alpha_composite(img, glow(
            METER, METER, lambda m: meter_ticks(m, k + 1, True, mask=True), 1.3, 1.0,
            (255, 140, 30)))
        meter_ticks(ImageDraw.Draw(img), k + 1, lit=True)
    img = Image.alpha_composite(img, glow(
        METER, METER, lambda m: round_line(m, polar(c, c, 8, a), polar(c, c, 35.5, a),
                                           2.0, 255),
        1.4, 0.9, (255, 120, 20)))
    needle = canvas(METER, METER)
    n = ImageDraw.Draw(needle)
    round_line(n, polar(c, c, 0.0, a), polar(c, c, 35.5, a), 1.4, (255, 236, 196, 255))
    n.ellipse(disc_box(c, c, 4.5), fill=(40, 41, 44, 255))
    n.ellipse(disc_box(c, c, 3.2), fill=(70, 72, 76, 255))
    return downsample(Image.alpha_composite(img, needle))


def meter_strip():
    static = meter_static()
    strip = Image.new("RGBA", (METER, METER * METER_FRAMES), (0, 0, 0, 0))
    for k in range(METER_FRAMES):
        strip.paste(meter_frame(static, k), (0, k * METER))
    return strip


# ---------------------------------------------------------------- switches

def gradient_rounded(w, h, box, radius, top, bottom):
    """Rounded rectangle filled with a vertical gradient from top to bottom colour."""
    mask = Image.new("L", (w * SS, h * SS), 0)
    ImageDraw.Draw(mask).rounded_rectangle([v * SS for v in box], radius=radius * SS,
                                           fill=255)
    grad = Image.new("RGBA", (w * SS, h * SS))
    g = ImageDraw.Draw(grad)
    y0, y1 = int(box[1] * SS), int(box[3] * SS)
    for y in range(y0, y1 + 1):
        g.line([(0, y), (w * SS, y)], fill=mix(top, bottom, (y - y0) / max(1, y1 - y0)) + (255,))
    out = canvas(w, h)
    out.paste(grad, (0, 0), mask)
    return out


def vintage_frame(on):
    w = h = 40
    c = w / 2
    img = canvas(w, h)
    img = Image.alpha_composite(img, soft_shadow(
        w, h, lambda d: d.rounded_rectangle([v * SS for v in (3, 4, 37, 38)],
                                            radius=7 * SS, fill=255), 1.3, 0.9))
    img = Image.alpha_composite(img, gradient_rounded(w, h, (3, 3, 37, 37), 7,
                                                      (92, 95, 100), (28, 29, 32)))
    img = Image.alpha_composite(img, gradient_rounded(w, h, (4.2, 4.2, 35.8, 35.8), 6,
                                                      (58, 60, 64), (36, 38, 41)))
    # Lamp lens
    if on:
        img = Image.alpha_composite(img, glow(
            w, h, lambda m: m.ellipse(disc_box(c, c, 10.0), fill=255), 3.0, 0.9,
            (255, 140, 20)))
    d = ImageDraw.Draw(img)
    d.ellipse(disc_box(c, c, 10.6), fill=(14, 14, 15, 255))

    def lens(dx, dy, r):
        dd = math.hypot(dx, dy + 2.0) / r
        if on:
            return ramp([(0.0, (255, 246, 200)), (0.45, (255, 186, 60)),
                         (1.0, (214, 92, 8))], dd)
        return ramp([(0.0, (104, 70, 30)), (0.6, (66, 42, 16)), (1.0, (36, 22, 8))], dd)

    img = Image.alpha_composite(img, shaded_disc(w, h, c, c, 9.4, lens))
    gloss = canvas(w, h)
    ImageDraw.Draw(gloss).ellipse(disc_box(c - 2.6, c - 3.6, 2.6),
                                  fill=(255, 255, 255, 120 if on else 60))
    img = Image.alpha_composite(img, gloss.filter(ImageFilter.GaussianBlur(0.8 * SS)))
    return downsample(img)


def vintage_strip():
    strip = Image.new("RGBA", (40, 80), (0, 0, 0, 0))
    strip.paste(vintage_frame(False), (0, 0))
    strip.paste(vintage_frame(True), (0, 40))
    return strip


def link_frame(on):
    w, h = 32, 64
    img = canvas(w, h)
    img = Image.alpha_composite(img, soft_shadow(
        w, h, lambda d: d.rounded_rectangle([v * SS for v in (5, 4, 27, 62)],
                                            radius=6 * SS, fill=255), 1.3, 0.9))
    img = Image.alpha_composite(img, gradient_rounded(w, h, (5, 3, 27, 61), 6,
                                                      (84, 86, 91), (24, 25, 28)))
    img = Image.alpha_composite(img, gradient_rounded(w, h, (6, 4, 26, 60), 5,
                                                      (44, 46, 50), (32, 33, 36)))
    # Slot
    slot = (12.5, 9, 19.5, 55)
    img = Image.alpha_composite(img, gradient_rounded(w, h, slot, 3.5,
                                                      (6, 6, 7), (20, 20, 22)))
    if on:
        img = Image.alpha_composite(img, glow(
            w, h, lambda m: m.rounded_rectangle([v * SS for v in slot], radius=3.5 * SS,
                                                fill=255), 1.5, 0.6, ORANGE))
    # Lever
    top = 7.0 if on else 35.0
    lever = (8, top, 24, top + 22)
    img = Image.alpha_composite(img, soft_shadow(
        w, h, lambda d: d.rounded_rectangle([v * SS for v in (8, top + 1.5, 24, top + 23.5)],
                                            radius=4 * SS, fill=255), 1.0, 0.9))
    if on:
        img = Image.alpha_composite(img, glow(
            w, h, lambda m: m.rounded_rectangle([v * SS for v in lever], radius=4 * SS,
                                                fill=255), 2.4, 0.8, ORANGE))
        face_top, face_bottom = (255, 190, 96), (226, 98, 0)
    else:
        face_top, face_bottom = (170, 110, 56), (92, 54, 20)
    img = Image.alpha_composite(img, gradient_rounded(w, h, lever, 4,
                                                      mix(face_top, (255, 255, 255), 0.2),
                                                      mix(face_bottom, (0, 0, 0), 0.3)))
    img = Image.alpha_composite(img, gradient_rounded(w, h, (9, top + 1, 23, top + 21), 3.2,
                                                      face_top, face_bottom))
    d = ImageDraw.Draw(img)
    for k in range(3):
        y = top + 7.5 + 3.5 * k
        d.line([(11 * SS, y * SS), (21 * SS, y * SS)],
               fill=mix(face_bottom, (0, 0, 0), 0.45) + (255,), width=int(1.0 * SS))
        d.line([(11 * SS, (y + 1.0) * SS), (21 * SS, (y + 1.0) * SS)],
               fill=mix(face_top, (255, 255, 255), 0.3) + (140,), width=int(0.6 * SS))
    return downsample(img)


def link_strip():
    strip = Image.new("RGBA", (32, 128), (0, 0, 0, 0))
    strip.paste(link_frame(False), (0, 0))
    strip.paste(link_frame(True), (0, 64))
    return strip


# ---------------------------------------------------------------- background

def text_width(text, f, spacing):
    return sum(f.getlength(ch) for ch in text) / SS + spacing * (len(text) - 1)


def draw_text(img, x, baseline, text, f, fill, spacing=0.0, align="centre"):
    """Letter-spaced text; x is the left, centre or right edge by align."""
    w = text_width(text, f, spacing)
    if align == "centre":
        x -= w / 2
    elif align == "right":
        x -= w
    d = ImageDraw.Draw(img)
    for ch in text:
        d.text((x * SS, baseline * SS), ch, font=f, fill=fill, anchor="ls")
        x += f.getlength(ch) / SS + spacing
    return w


LABEL_FONT = "LiberationSans-Bold.ttf"


def group_title(img, left, right, baseline, text):
    """Gold section title centred over [left, right] with hairlines either side."""
    f = font(LABEL_FONT, 9)
    cx = (left + right) / 2
    w = draw_text(img, cx, baseline, text, f, GOLD_TEXT + (255,), 1.6)
    d = ImageDraw.Draw(img)
    y = (baseline - 3.3) * SS
    for x0, x1 in ((left, cx - w / 2 - 5), (cx + w / 2 + 5, right)):
        if x1 - x0 > 2:
            d.line([(x0 * SS, y), (x1 * SS, y)], fill=HAIRLINE + (255,), width=SS)


def label(img, cx, baseline, text, align="centre", px=8.5, colour=LABEL):
    draw_text(img, cx, baseline, text, font(LABEL_FONT, px), colour + (255,), 1.1, align)


def plate(img, box, radius=6, top=(41, 43, 47), bottom=(33, 34, 38)):
    """Raised plate: dark rim, lit top edge, gradient face."""
    w, h = EDITOR_W, EDITOR_H
    x0, y0, x1, y1 = box
    img.alpha_composite(soft_shadow(
        w, h, lambda d: d.rounded_rectangle([x0 * SS, (y0 + 1.5) * SS, x1 * SS, (y1 + 1.5) * SS],
                                            radius=radius * SS, fill=255), 1.5, 0.6))
    img.alpha_composite(gradient_rounded(w, h, (x0, y0, x1, y1), radius,
                                         (64, 66, 71), (14, 15, 16)))
    img.alpha_composite(gradient_rounded(w, h, (x0 + 1, y0 + 1, x1 - 1, y1 - 1), radius - 1,
                                         top, bottom))


def inset(img, box, radius=4, fill=(13, 14, 15)):
    """Recessed window: dark shadowed rim at the top, faint light at the bottom."""
    w, h = EDITOR_W, EDITOR_H
    x0, y0, x1, y1 = box
    img.alpha_composite(gradient_rounded(w, h, (x0 - 1, y0 - 1, x1 + 1, y1 + 1), radius + 1,
                                         (8, 8, 9), (70, 72, 76)))
    img.alpha_composite(gradient_rounded(w, h, box, radius, fill,
                                         mix(fill, (40, 42, 46), 0.5)))


def rotated_tag(img, cx, cy, length, text):
    """Narrow vertical tag whose text reads from bottom to top."""
    f = font(LABEL_FONT, 8.5)
    w = int(length)
    tag = canvas(w, 11)
    ImageDraw.Draw(tag).rounded_rectangle([0, 0, w * SS - 1, 11 * SS - 1], radius=5 * SS,
                                          fill=(17, 18, 20, 255),
                                          outline=HAIRLINE + (255,), width=SS)
    draw_text(tag, w / 2, 8.6, text, f, GOLD_TEXT + (255,), 2.0)
    tag = tag.rotate(90, expand=True)
    img.alpha_composite(tag, (int(round((cx - 5.5) * SS)), int(round((cy - w / 2) * SS))))


def brushed(img):
    """Fine horizontal grain; rows vary little along x so the file stays small."""
    rnd = random.Random(7)
    w, h = img.size
    cols = w // 24 + 2
    noise = Image.new("L", (cols, h))
    noise.putdata([128 + int(round(rnd.gauss(0, 1.0))) for _ in range(cols * h)])
    noise = noise.resize((w, h), Image.BILINEAR)
    r, g, b, a = img.split()
    r, g, b = (ImageChops.add(ch, noise, 1.0, -128) for ch in (r, g, b))
    return Image.merge("RGBA", (r, g, b, a))


def knob_centre(pos):
    return pos[0] + KNOB / 2, pos[1] + KNOB / 2


def background():
    w, h = EDITOR_W, EDITOR_H
    img = gradient_rounded(w, h, (0, 0, w, h), 0, (36, 37, 41), (22, 23, 25))
    d = ImageDraw.Draw(img)
    d.rectangle([0, 0, w * SS - 1, h * SS - 1], outline=(10, 10, 11, 255), width=SS)
    d.line([(SS, 1.5 * SS), ((w - 1) * SS, 1.5 * SS)], fill=(62, 64, 68, 255), width=SS)
    top, sub = 13, 25.5  # baselines of section titles and of column labels

    # Left column: vintage switch, input meter with its knob, a vent grille
    plate(img, (6, 4, 94, 98))
    plate(img, (6, 102, 94, 230))
    plate(img, (6, 234, 94, 312))
    for k in range(6):
        y = 248 + 10 * k
        inset(img, (20, y, 80, y + 3.5), radius=1.75, fill=(8, 8, 9))
    cx = VINTAGE_POS[0] + 20
    group_title(img, cx - 38, cx + 38, top, "VINTAGE")
    group_title(img, cx - 38, cx + 38, METER_POS[1] - 7, "INPUT")

    # The two delay lines, one strip each, joined by the link switches
    plate(img, (97, 4, 505, 312))
    strips = ((29, 123), (210, 306))
    for y0, y1 in strips:
        img.alpha_composite(gradient_rounded(w, h, (100, y0, 502, y1), 5,
                                             (26, 27, 30), (30, 31, 34)))
        ImageDraw.Draw(img).rounded_rectangle([100 * SS, y0 * SS, 502 * SS, y1 * SS],
                                              radius=5 * SS, outline=(20, 21, 23, 255),
                                              width=SS)
    rotated_tag(img, 104.5, knob_centre(KNOBS["left_time"])[1], 58, "LEFT")
    rotated_tag(img, 104.5, knob_centre(KNOBS["right_time"])[1], 58, "RIGHT")
    sync_x = (SYNC_CAPTIONS[0][0] + SYNC_CAPTIONS[0][2]) / 2
    group_title(img, KNOBS["left_time"][0], sync_x + 29, top, "DELAY")
    group_title(img, KNOBS["left_fb"][0], PAN_KNOBS["left_fb_pan"][0] + KNOB, top, "FEEDBACK")
    group_title(img, PAN_KNOBS["left_out_pan"][0], PAN_KNOBS["left_out_pan"][0] + KNOB, top,
                "OUTPUT")
    label(img, knob_centre(KNOBS["left_time"])[0], sub, "TIME")
    label(img, sync_x, sub, "SYNC")
    label(img, knob_centre(KNOBS["left_fb"])[0], sub, "AMOUNT")
    label(img, knob_centre(PAN_KNOBS["left_fb_pan"])[0], sub, "PAN")
    label(img, knob_centre(PAN_KNOBS["left_out_pan"])[0], sub, "PAN")
    for pos in PAN_KNOBS.values():
        label(img, pos[0] + 7, pos[1] + 62, "L", px=7.5, colour=(150, 146, 138))
        label(img, pos[0] + 57, pos[1] + 62, "R", px=7.5, colour=(150, 146, 138))
    for x0, y0, x1, y1 in SYNC_CAPTIONS:
        inset(img, (x0 - 15, y0 - 4, x1 + 15, y1 + 8))
    for x, y in LINK_POS:
        label(img, x + 36, y + 35, "LINK", align="left")
        d = ImageDraw.Draw(img)
        for ya, yb in ((strips[0][1], y), (y + 64, strips[1][0])):
            d.line([((x + 16) * SS, ya * SS), ((x + 16) * SS, yb * SS)],
                   fill=HAIRLINE + (255,), width=SS)

    # LFO, and the mix knob with its title beside it
    plate(img, (509, 4, 695, 124))
    plate(img, (509, 128, 695, 230))
    group_title(img, KNOBS["lfo_depth"][0], KNOBS["lfo_rate"][0] + KNOB, top, "LFO")
    label(img, knob_centre(KNOBS["lfo_depth"])[0], sub, "DEPTH")
    label(img, knob_centre(KNOBS["lfo_rate"])[0], sub, "RATE")
    mix_x = knob_centre(KNOBS["lfo_rate"])[0]
    group_title(img, mix_x - 44, mix_x + 44, knob_centre(KNOBS["mix"])[1] - 3, "MIX")
    label(img, mix_x, knob_centre(KNOBS["mix"])[1] + 11, "DRY / WET")

    # Preset read-out
    px0, py0, px1, py1 = PRESET_AREA
    inset(img, (px0 - 3, py0 - 6, px1 + 3, py1 + 6))
    label(img, 88, py0 + 13, "PRESET", align="right")
    tx, ty = px1 - 10, (py0 + py1) / 2
    ImageDraw.Draw(img).polygon([((tx - 4) * SS, (ty - 2) * SS), ((tx + 4) * SS, (ty - 2) * SS),
                                 (tx * SS, (ty + 2.5) * SS)], fill=(120, 98, 50, 255))

    # Name plate above the version text
    left = KNOBS["mix"][0]
    fq = font("LiberationSans-Regular.ttf", 22)
    fo = font("LiberationSans-Bold.ttf", 22)
    x = left + draw_text(img, left, 274, "Quorla", fq, (200, 196, 188, 255), 0, "left")
    draw_text(img, x, 274, "Orvane", fo, GOLD_TEXT + (255,), 0, "left")
    label(img, 686, VERSION_AREA[1] + 11, "STEREO DELAY", align="right",
          colour=(140, 136, 128))

    return brushed(downsample(img))


def main():
    os.makedirs(OUT, exist_ok=True)
    images = {
        "bg.png": background(),
        "gold-dark-grey.png": knob_strip(False),
        "gold-dark-grey-left-right.png": knob_strip(True),
        "round-vu-meter.png": meter_strip(),
        "vintage-on-off-switch.png": vintage_strip(),
        "orange_on_off.png": link_strip(),
    }
    for name, img in images.items():
        img.save(os.path.join(OUT, name), "PNG", optimize=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
