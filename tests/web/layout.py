"""The picture on the page as the browser shows it, read from the browser's
own screenshot in device pixels, in any engine: its box against the window,
and how sharp it is.

The page's view of the picture (#screen-view) is one canvas pixel a device
pixel. Its box must be at least 92% as wide as the largest 4:3 box the
window holds, and lie inside the window; at the centre of every picture
pixel amid eight of its own colour the screenshot must show that colour (so
the whole picture is there, in its place); and at most a quarter of its
colour edges may blend over two device pixels or more. An edge is two
neighbouring picture pixels of two colours in a stretch whose rows above and
below (or columns beside) are the same, so that only the smoothing across
it shows; its device pixels are those between the two pixels' centres, and
it blends over as many of them as are neither colour.
"""

import math

import png
from browser_test import HEIGHT, WIDTH, check

# The view's box, the window and the device pixel ratio, as the page has
# them (CSS pixels, but for the view's own size in device pixels).
LAYOUT = """(() => {
    const view = document.getElementById('screen-view');
    const box = view.getBoundingClientRect();
    const root = document.documentElement;
    return {left: box.left, top: box.top, width: box.width, height: box.height, device: [view.width, view.height],
            ratio: window.devicePixelRatio || 1, window: [root.clientWidth, window.innerHeight],
            scroll: [root.scrollWidth, root.scrollHeight]};
})()"""

# The share of colour edges that may blend over two device pixels or more.
MOST_BLENDED = 0.25
# The box's width against the largest 4:3 box of the window, at least.
LEAST_WIDTH = 0.92


def placed(layout, where):
    """Checks the box against the window: large enough, inside it, and the
    page not scrolled beyond it. Returns the box's share of the largest."""
    width, height = layout["window"]
    largest = min(width, height * 4 / 3)
    share = layout["width"] / largest
    check(share >= LEAST_WIDTH, "%s: the picture is %.1f CSS px wide, %.0f%% of the %.1f the window holds"
          % (where, layout["width"], share * 100, largest))
    check(layout["left"] >= -0.01 and layout["top"] >= -0.01 and layout["left"] + layout["width"] <= width + 0.01
          and layout["top"] + layout["height"] <= height + 0.01,
          "%s: the picture is not wholly inside the %dx%d window: %s" % (where, width, height, layout))
    check(layout["scroll"][0] <= width and layout["scroll"][1] <= height,
          "%s: the page reaches beyond the window: %s" % (where, layout["scroll"]))
    return share


class Shot:
    """A screenshot and the box the view takes in it, in device pixels: where
    the layout puts it, as the browser snaps it to whole device pixels (to
    within one, found by the picture's pixels)."""

    def __init__(self, png_bytes, layout, picture):
        self.width, self.height, self.rgb = png.read(png_bytes)
        ratio = layout["ratio"]
        self.box_width, self.box_height = layout["device"]
        left = math.floor(layout["left"] * ratio + 0.5)
        top = math.floor(layout["top"] * ratio + 0.5)
        # The offset at which the device pixels at the picture pixels'
        # centres differ least from them.
        samples = [(px, py) for py in range(0, HEIGHT, 5) for px in range(0, WIDTH, 5)]
        best = None
        for dy in (0, -1, 1):
            for dx in (0, -1, 1):
                self.left, self.top = left + dx, top + dy
                if self.left < 0 or self.top < 0 or self.left + self.box_width > self.width or \
                        self.top + self.box_height > self.height:
                    continue
                differ = sum(sum(abs(a - b) for a, b in zip(self.at(*self.centre(px, py)), source(picture, px, py)))
                             for px, py in samples)
                if best is None or differ < best[0]:
                    best = (differ, self.left, self.top)
        check(best is not None, "the view of %dx%d at %d,%d is not inside the %dx%d screenshot"
              % (self.box_width, self.box_height, left, top, self.width, self.height))
        _, self.left, self.top = best

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i:i + 3]

    def centre(self, px, py):
        """The device pixel at the centre of a picture pixel."""
        return (self.left + int((px + 0.5) * self.box_width / WIDTH),
                self.top + int((py + 0.5) * self.box_height / HEIGHT))


def source(picture, x, y):
    """A pixel of the picture (640x480 RGB bytes), the nearest at its edges."""
    x = min(max(x, 0), WIDTH - 1)
    y = min(max(y, 0), HEIGHT - 1)
    i = (y * WIDTH + x) * 3
    return picture[i:i + 3]


def uniform(picture, px, py):
    """Whether a picture pixel stands amid eight of its own colour."""
    colour = source(picture, px, py)
    return all(source(picture, px + dx, py + dy) == colour for dy in (-1, 0, 1) for dx in (-1, 0, 1))


def sharp(png_bytes, layout, picture, where):
    """Checks the screenshot of the page against the picture on its canvas
    (640x480 RGB bytes); returns the share of blended edges."""
    shot = Shot(png_bytes, layout, picture)
    across = shot.box_width / WIDTH
    down = shot.box_height / HEIGHT
    for py in range(1, HEIGHT - 1, 3):
        for px in range(1, WIDTH - 1, 3):
            if not uniform(picture, px, py):
                continue
            x, y = shot.centre(px, py)
            check(shot.at(x, y) == source(picture, px, py),
                  "%s: picture pixel (%d, %d) is not shown at (%d, %d) of the screenshot" % (where, px, py, x, y))

    edges = blended = 0
    for rows in (True, False):
        lines, length = (HEIGHT, WIDTH) if rows else (WIDTH, HEIGHT)
        scale, line_scale = (across, down) if rows else (down, across)
        start = shot.left if rows else shot.top
        for line in range(1, lines - 1, 2):
            if rows:
                at = lambda i, offset: source(picture, i, line + offset)  # noqa: E731
            else:
                at = lambda i, offset: source(picture, line + offset, i)  # noqa: E731
            device_line = (shot.top if rows else shot.left) + int((line + 0.5) * line_scale)
            for i in range(length - 1):
                a, b = at(i, 0), at(i + 1, 0)
                if a == b:
                    continue
                if any(at(k, -1) != at(k, 0) or at(k, 1) != at(k, 0) for k in range(i - 1, i + 3)):
                    continue
                edge = start + (i + 1) * scale
                mixed = 0
                for d in range(math.ceil(edge - scale / 2 - 0.5), math.floor(edge + scale / 2 - 0.5) + 1):
                    seen = shot.at(d, device_line) if rows else shot.at(device_line, d)
                    if seen != a and seen != b:
                        mixed += 1
                edges += 1
                blended += mixed >= 2
    check(edges > 0, "%s: no colour edge to judge" % where)
    share = blended / edges
    check(share <= MOST_BLENDED, "%s: %d of %d colour edges blend over two device pixels or more"
          % (where, blended, edges))
    return share


def whole_pixels(png_bytes, layout, picture, where):
    """Checks that the screenshot shows the picture in whole pixels: each
    picture pixel a square of the view's scale, exactly (every seventh
    device row looked at)."""
    shot = Shot(png_bytes, layout, picture)
    scale = shot.box_width // WIDTH
    check(scale >= 1 and shot.box_width == WIDTH * scale and shot.box_height == HEIGHT * scale,
          "%s: the view of %dx%d is no whole scale" % (where, shot.box_width, shot.box_height))
    for y in range(0, shot.box_height, 7):
        row = picture[(y // scale) * WIDTH * 3:(y // scale + 1) * WIDTH * 3]
        expected = b"".join(row[x * 3:x * 3 + 3] * scale for x in range(WIDTH))
        start = ((shot.top + y) * shot.width + shot.left) * 3
        check(shot.rgb[start:start + len(expected)] == expected,
              "%s: device row %d of the view is not the picture's row %d in squares of %d"
              % (where, y, y // scale, scale))
    return scale
