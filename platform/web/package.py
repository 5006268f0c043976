#!/usr/bin/env python3
"""Makes the web page's site from the app's build: the files a browser downloads, named by their
content so that a host may keep them for a year, each with its gzip copy beside it.

  package.py SOURCE-ROOT APP-BUILD-DIR SITE-DIR

- title.HASH.pack: what the title needs before it shows: assets/ (the shell's and the engine's
  art) and the DejaVu faces cut down to the characters the app draws.
- gameN.HASH.pack: one game's package folder (its layout, art and sounds, not its code), which
  the page fetches when the game's card is first pressed. Each WAV sound goes in as an Ogg Vorbis
  file of its name (sounds/ID.ogg, which the app's package reading takes in its place) where
  that is smaller.
- scripts.HASH.pack: the app's scripts, fetched only when the address names one (?script=).
- page.HASH.js, escape-trio.HASH.js, escape-trio.HASH.wasm, the icons, and index.html,
  manifest.webmanifest and sw.js (fixed names, which a host must revalidate).

A pack is a little-endian 32-bit length, that many bytes of JSON listing [path, size] of each
file, then the files' bytes one after another. The same build gives the same bytes every run.
"""
import gzip
import hashlib
import io
import json
import os
import re
import shutil
import struct
import subprocess
import tempfile
import sys
import urllib.parse

FONT_DIR = '/usr/share/fonts/truetype/dejavu'
FACES = ['DejaVuSans.ttf', 'DejaVuSans-Bold.ttf']
# Code and tools of a game's folder, which its package leaves out.
CODE = re.compile(r'(\.cpp|\.h|CMakeLists\.txt|make-[^/]*)$')
# Files a browser takes gzip-compressed (the wasm and the packs compress well too).
COMPRESSED = ('.html', '.js', '.wasm', '.pack', '.webmanifest', '.svg', '.json')
# The sizes of the app's icons (Chromium asks for 192 and 512 px; phones for 180 px).
ICON_SIZES = [180, 192, 512]
THEME = '#252f46'


def fail(message):
    print('package.py: ' + message, file=sys.stderr)
    sys.exit(1)


def read(path):
    try:
        with open(path, 'rb') as f:
            return f.read()
    except OSError as e:
        fail(f'{path}: cannot be read: {e.strerror}')


def walk(folder, skip=None):
    """The files under `folder`, sorted, as (path relative to it, full path)."""
    if not os.path.isdir(folder):
        fail(f'{folder}: no such folder')
    found = []
    for top, dirs, files in os.walk(folder):
        dirs.sort()
        for name in sorted(files):
            full = os.path.join(top, name)
            rel = os.path.relpath(full, folder)
            if skip is None or not skip.search(rel):
                found.append((rel, full))
    return found


def pack(entries):
    """The bytes of a pack of (packed path, bytes)."""
    index = json.dumps([[p, len(b)] for p, b in entries], separators=(',', ':')).encode()
    return struct.pack('<I', len(index)) + index + b''.join(b for _, b in entries)


def drawn_characters(root):
    """Every character the app may draw: printable ASCII and whatever else its texts hold."""
    chars = set(chr(c) for c in range(0x20, 0x7f))
    for folder in ['games', 'engine', 'shell', 'app', 'runtime']:
        for rel, full in walk(os.path.join(root, folder)):
            if rel.endswith(('.cpp', '.h', '.txt')):
                chars.update(c for c in read(full).decode('utf-8', 'replace') if ord(c) > 0x7e)
    chars.discard('\ufffd')
    return ''.join(sorted(chars))


def subset_font(path, text):
    """The face at `path` with only the glyphs of `text` (and what they are made of)."""
    from fontTools import subset
    from fontTools.ttLib import TTFont
    options = subset.Options()
    options.layout_features = ['kern', 'liga']
    options.name_IDs = ['*']
    options.hinting = True
    options.notdef_outline = True
    options.drop_tables += ['FFTM']  # FontForge's timestamps, which the app never reads
    font = TTFont(path, recalcTimestamp=False)
    sub = subset.Subsetter(options)
    sub.populate(text=text)
    sub.subset(font)
    out = io.BytesIO()
    font.save(out)
    return out.getvalue()


def icon(title_svg, size, maskable):
    """A PNG icon `size` px square: the title picture's three doors, on the wall's colour; a
    maskable one keeps them inside the middle 80 % that any mask shape leaves."""
    # The doors stand between x 185 and 615 on the 800 x 480 picture; the square ends with the
    # picture's floor, and above the picture the wall goes on in its own colour.
    side = 560 if maskable else 450
    x, y = 400 - side / 2, 480 - side
    svg = re.sub(r'<svg [^>]*>', f'<svg xmlns="http://www.w3.org/2000/svg" width="{size}" '
                 f'height="{size}" viewBox="{x} {y} {side} {side}"><rect x="{x}" y="{y}" '
                 f'width="{side}" height="{side}" fill="{THEME}"/>', title_svg, count=1)
    try:
        return subprocess.run(['rsvg-convert', '--format', 'png'], input=svg.encode(),
                              capture_output=True, check=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        fail(f'rsvg-convert cannot draw the icons from assets/shell/title_bg.svg: {e}')


def smaller_sound(source, rel, data, scratch):
    """A WAV sound as (packed name, bytes): Ogg Vorbis at quality 2 when that is smaller (a
    music loop comes to a tenth), else the WAV itself (a short click's Ogg headers outweigh it).
    The stream's serial number is fixed, so the same WAV gives the same bytes every run."""
    wav = os.path.join(scratch, 'sound.wav')
    ogg = os.path.join(scratch, 'sound.ogg')
    with open(wav, 'wb') as f:
        f.write(data)
    try:
        subprocess.run(['oggenc', '--quiet', '--quality', '2', '--serial', '1',
                        '--output', ogg, wav], check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError) as e:
        fail(f'{source}: oggenc cannot encode it: {e}')
    encoded = read(ogg)
    if len(encoded) < len(data):
        return os.path.splitext(rel)[0] + '.ogg', encoded
    return rel, data


def hashed(name, data):
    stem, ext = os.path.splitext(name)
    return f'{stem}.{hashlib.sha256(data).hexdigest()[:12]}{ext}'


def main():
    if len(sys.argv) != 4:
        print('usage: package.py SOURCE-ROOT APP-BUILD-DIR SITE-DIR', file=sys.stderr)
        sys.exit(2)
    root, app, site = sys.argv[1:]
    scratch = tempfile.mkdtemp(prefix='escape-trio-package-')
    try:
        make_site(root, app, site, scratch)
    finally:
        shutil.rmtree(scratch, ignore_errors=True)


def make_site(root, app, site, scratch):
    page = os.path.join(root, 'platform', 'web')
    files = {}  # the site's file name -> bytes

    def add(name, data, hash_name=True):
        out = hashed(name, data) if hash_name else name
        files[out] = data
        return out

    # The title's pack.
    text = drawn_characters(root)
    title = [('/assets/' + rel, read(full)) for rel, full in walk(os.path.join(root, 'assets'))]
    for face in FACES:
        title.append((f'{FONT_DIR}/{face}', subset_font(os.path.join(FONT_DIR, face), text)))
    title_data = pack(title)
    table = {'title': {'file': add('title.pack', title_data), 'size': len(title_data)},
             'games': {}}
    # One pack per game, by the module name its card loads (games/game1 is Game1).
    games = os.path.join(root, 'games')
    for folder in sorted(os.listdir(games)):
        if not os.path.isdir(os.path.join(games, folder)):
            continue
        entries = []
        for rel, full in walk(os.path.join(games, folder), CODE):
            data = read(full)
            if rel.startswith('sounds/') and rel.endswith('.wav'):
                rel, data = smaller_sound(full, rel, data, scratch)
            entries.append((f'/games/{folder}/{rel}', data))
        data = pack(entries)
        module = folder[:1].upper() + folder[1:]
        table['games'][module] = {'file': add(folder + '.pack', data), 'size': len(data)}
    scripts = [('/scripts/' + rel, read(full))
               for rel, full in walk(os.path.join(root, 'tests', 'scripts', 'app'))]
    data = pack(scripts)
    table['scripts'] = {'file': add('scripts.pack', data), 'size': len(data)}

    # The module and its glue; the glue names the wasm, which the page hands it itself.
    wasm = read(os.path.join(app, 'escape-trio.wasm'))
    table['wasm'] = {'file': add('escape-trio.wasm', wasm), 'size': len(wasm)}
    glue = read(os.path.join(app, 'escape-trio.js'))
    table['glue'] = {'file': add('escape-trio.js', glue), 'size': len(glue)}

    # The icons, made from the title picture.
    title_svg = read(os.path.join(root, 'assets', 'shell', 'title_bg.svg')).decode()
    icon_files = []
    for size in ICON_SIZES:
        icon_files.append({'src': add(f'icon-{size}.png', icon(title_svg, size, False)),
                           'sizes': f'{size}x{size}', 'type': 'image/png', 'purpose': 'any'})
    icon_files.append({'src': add('icon-maskable-512.png', icon(title_svg, 512, True)),
                       'sizes': '512x512', 'type': 'image/png', 'purpose': 'maskable'})

    # The page's script, with the table of what to fetch written into it.
    script = read(os.path.join(page, 'page.js')).decode()
    if '/*@SITE@*/null' not in script:
        fail(f'{page}/page.js: no /*@SITE@*/null for the table of the site\'s files')
    script = script.replace('/*@SITE@*/null', json.dumps(table, sort_keys=True))
    page_js = add('page.js', script.encode())

    manifest = {
        'name': 'Escape Trio', 'short_name': 'Escape Trio',
        'description': 'Three rooms. One way out of each.',
        'start_url': './', 'scope': './', 'id': './',
        'display': 'fullscreen', 'orientation': 'landscape',
        'background_color': THEME, 'theme_color': THEME, 'icons': icon_files,
    }
    add('manifest.webmanifest', json.dumps(manifest, indent=1).encode() + b'\n', False)

    # The page, with the title picture behind its loading screen.
    html = read(os.path.join(page, 'index.html')).decode()
    svg = re.sub(r'<!--.*?-->', '', title_svg, flags=re.S)
    svg = re.sub(r'>\s+<', '><', svg).strip()
    backdrop = 'data:image/svg+xml,' + urllib.parse.quote(svg, safe=' =:/,.-')
    for mark, value in [('@PAGE_JS@', page_js), ('@BACKDROP@', backdrop),
                        ('@ICON@', icon_files[1]['src']), ('@THEME@', THEME)]:
        if mark not in html:
            fail(f'{page}/index.html: no {mark}')
        html = html.replace(mark, value)
    add('index.html', html.encode(), False)

    # The service worker keeps what the page fetched; its name for the cache is the build's.
    everything = sorted(files)
    build = hashlib.sha256('\n'.join(everything).encode()).hexdigest()[:12]
    worker = read(os.path.join(page, 'sw.js')).decode()
    shell_files = ['./', 'index.html', 'manifest.webmanifest', page_js, table['glue']['file'],
                   table['wasm']['file'], table['title']['file']] + [i['src'] for i in icon_files]
    for mark, value in [('@BUILD@', build), ('@SHELL@', json.dumps(shell_files))]:
        if mark not in worker:
            fail(f'{page}/sw.js: no {mark}')
        worker = worker.replace(mark, value)
    add('sw.js', worker.encode(), False)

    # Each file with its gzip copy; a file whose bytes are already there is left as it is, so
    # that a build with no change keeps every file (and its ETag), and what is gone is removed.
    os.makedirs(site, exist_ok=True)
    wanted = {}
    for name, data in files.items():
        wanted[name] = data
        if name.endswith(COMPRESSED):
            wanted[name + '.gz'] = gzip.compress(data, 9, mtime=0)
    for old in sorted(os.listdir(site)):
        if old not in wanted:
            os.remove(os.path.join(site, old))
    for name, data in sorted(wanted.items()):
        path = os.path.join(site, name)
        if os.path.isfile(path) and read(path) == data:
            continue
        with open(path, 'wb') as f:
            f.write(data)
    before = sum(os.path.getsize(os.path.join(site, n + '.gz'))
                 for n in [page_js, table['glue']['file'], table['wasm']['file'],
                           table['title']['file'], 'index.html'])
    print(f'package.py: {len(files)} files in {site}; {before} bytes gzipped before the title')


if __name__ == '__main__':
    main()
