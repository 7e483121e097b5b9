#!/usr/bin/env python3
"""Runs the headless game on demo levels whose map.bin has one field of one record damaged.

usage: scripts/damaged_records.py BUILD [LEVEL...] [--jobs N] [--frames N] [--keys K1,K2]

For each kind on the levels named (all by default), its first section is taken; each numeric field
of it is set to the limits of its width (int32 min and max, 0 and 255 for a byte, NaN and +-3e38
for a float) in a copy of the level's map.bin, one field a run, and the sanitizer build of the game
(BUILD/game) plays the level for some frames. The field's place in the record is found the way the
record is written: the map tool builds the level's own printed sections twice, once with the field
at a marker value, and the two files differ at that field's bytes. Prints one line per run that
ended badly: the level, section, key, value and the first line of its sanitizer report.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

SRC = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Fields every kind shares through its base: damaged on a few kinds only.
BASE_KEYS = {
    'x', 'y', 'layer', 'boundX', 'boundY', 'boundXS', 'boundYS', 'supportsAmount', 'supportX', 'supportY',
    'support1X', 'support1Y', 'support2X', 'support2Y', 'isObstacle', 'obstacleX', 'obstacleY',
    'obstacleXS', 'obstacleYS', 'isFogArea', 'fogAreaDeltaX', 'fogAreaDeltaY', 'fogAreaRadius',
    'fogAreaRadius2', 'parentTag', 'currentAnimation'}
BASE_KINDS = {('building', 'barn'), ('creature', 'patrol'), ('boat', 'rowingBoat'), ('fx', 'caustic')}
# Fields of the subject and building bases: damaged on the first kind that has them.
SHARED_ONCE = {'cursor', 'effectOffsetX', 'effectOffsetY', 'personVisibleState', 'none', 'score', 'lifeTime',
               'state', 'isStateNormalAfterFire', 'fireSourcesMax', 'upgradeLevelMax', 'upgradeLevel',
               'isBreak'}
NUMBER = re.compile(r'-?\d+(\.\d+)?')
MARKER_INT = 0x5A5A5A5A
MARKER_FLOAT = 1234.5


def sections(text):
    found, current = [], None
    for line in text.splitlines():
        line = line.rstrip('\r')
        if line.startswith('['):
            current = [line[1:-1], []]
            found.append(current)
        elif '=' in line and current is not None:
            key, value = line.split('=', 1)
            current[1].append((key, value))
    return found


def write_ini(path, secs):
    with open(path, 'w', newline='') as out:
        for name, items in secs:
            out.write('[%s]\r\n' % name)
            for key, value in items:
                out.write('%s=%s\r\n' % (key, value))


def build(build_dir, ini, binary):
    subprocess.run([os.path.join(build_dir, 'tools', 'maptool'), 'build', ini, binary], cwd=SRC,
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(binary, 'rb') as f:
        return f.read()


def field_place(build_dir, work, secs, index, key, plain):
    """(offset, width) of the key's field in the record bytes, or None."""
    name, items = secs[index]
    is_float = '.' in dict(items)[key]
    for marker in ([1234.5, 77.25] if is_float else [845, 0x5A5A5A5A]):
        changed = [list(s) for s in secs]
        text = '%f' % marker if is_float else str(marker)
        changed[index] = [name, [(k, text if k == key else v) for k, v in items]]
        ini = os.path.join(work, 'marked.ini')
        write_ini(ini, changed)
        marked = build(build_dir, ini, os.path.join(work, 'marked.bin'))
        diff = [i for i in range(min(len(plain), len(marked))) if plain[i] != marked[i]]
        if not diff or len(plain) != len(marked):
            continue
        # A byte field keeps the marker's low byte only.
        if not is_float and len(diff) == 1 and marked[diff[0]] == marker & 0xFF:
            return diff[0], 'b'
        for offset in range(max(0, diff[0] - 3), diff[0] + 1):
            if is_float and struct.unpack_from('<f', marked, offset)[0] == marker:
                return offset, 'f'
            if not is_float and struct.unpack_from('<i', marked, offset)[0] == marker:
                return offset, 'i'
    return None


def damages(width):
    if width == 'i':
        return [('int32max', struct.pack('<i', 2**31 - 1)), ('int32min', struct.pack('<i', -2**31))]
    if width == 'b':
        return [('255', b'\xff'), ('128', b'\x80')]
    return [('nan', struct.pack('<I', 0x7FC00000)), ('+3e38', struct.pack('<f', 3e38)),
            ('-3e38', struct.pack('<f', -3e38)), ('+inf', struct.pack('<I', 0x7F800000))]


def run_dir(root, level, map_bytes):
    os.makedirs(os.path.join(root, 'data', 'maps', level))
    for entry in os.listdir(os.path.join(SRC, 'data')):
        if entry in ('test.ini', 'save.bin', 'maps'):
            continue
        os.symlink(os.path.join(SRC, 'data', entry), os.path.join(root, 'data', entry))
    maps = os.path.join(SRC, 'data', 'maps')
    for entry in os.listdir(maps):
        if entry != level:
            os.symlink(os.path.join(maps, entry), os.path.join(root, 'data', 'maps', entry))
    for entry in os.listdir(os.path.join(maps, level)):
        if entry != 'map.bin':
            os.symlink(os.path.join(maps, level, entry), os.path.join(root, 'data', 'maps', level, entry))
    with open(os.path.join(root, 'data', 'maps', level, 'map.bin'), 'wb') as f:
        f.write(map_bytes)
    shutil.copy(os.path.join(SRC, 'game.ini'), root)
    with open(os.path.join(root, 'data', 'test.ini'), 'w', newline='') as f:
        f.write('[main]\r\nGame_No_Menu=1\r\nGame_Test_Level=%s\r\n' % level)


def play(game, level, map_bytes, frames):
    root = tempfile.mkdtemp(prefix='damaged-record-')
    try:
        run_dir(root, level, map_bytes)
        with open(os.path.join(root, 'input.txt'), 'w') as f:
            f.write('frame %d close\n' % frames)
        env = dict(os.environ, SDL_VIDEODRIVER='dummy', SDL_AUDIODRIVER='dummy', GAME_CLOCK_STEP='100',
                   GAME_INPUT_SCRIPT=os.path.join(root, 'input.txt'), GAME_SAVE_ROOT=os.path.join(root, 'save'),
                   XDG_RUNTIME_DIR=root)
        try:
            done = subprocess.run([game], cwd=root, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                  timeout=120)
        except subprocess.TimeoutExpired:
            return 'hangs'
        out = done.stdout.decode('utf-8', 'replace')
        for line in out.splitlines():
            if 'runtime error' in line or 'ERROR: AddressSanitizer' in line:
                return line.strip()[:200]
        if done.returncode != 0:
            return 'exit %d' % done.returncode
        return None
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('build')
    parser.add_argument('levels', nargs='*')
    parser.add_argument('--jobs', type=int, default=4)
    parser.add_argument('--frames', type=int, default=40)
    parser.add_argument('--keys', default='')
    args = parser.parse_args()
    build_dir = os.path.abspath(args.build)
    game = os.path.join(build_dir, 'game')
    maps = os.path.join(SRC, 'data', 'maps')
    levels = args.levels or sorted((d for d in os.listdir(maps) if os.path.exists(os.path.join(maps, d, 'map.ini'))
                                    and d not in ('50', '51', '52', '55')), key=int)
    only = set(filter(None, args.keys.split(',')))
    seen_kinds, seen_shared, runs = set(), set(), []
    work = tempfile.mkdtemp(prefix='damaged-records-')
    try:
        for level in levels:
            with open(os.path.join(maps, level, 'map.bin'), 'rb') as f:
                demo = f.read()
            printed = subprocess.run([os.path.join(build_dir, 'tools', 'maptool'), 'print',
                                      os.path.join(maps, level, 'map.bin')], cwd=SRC, check=True,
                                     stdout=subprocess.PIPE).stdout.decode('utf-8', 'replace')
            secs = sections(printed)
            plain_ini = os.path.join(work, 'plain.ini')
            write_ini(plain_ini, secs)
            plain = build(build_dir, plain_ini, os.path.join(work, 'plain.bin'))
            for index, (name, items) in enumerate(secs):
                fields = dict(items)
                kind = (fields.get('type'), fields.get('subType'))
                if kind in seen_kinds:
                    continue
                seen_kinds.add(kind)
                for key, value in items:
                    if not NUMBER.fullmatch(value) or key.startswith('Person_') or key.startswith('animDelta'):
                        continue
                    if only and key not in only:
                        continue
                    if key in BASE_KEYS and kind not in BASE_KINDS:
                        continue
                    if key in SHARED_ONCE:
                        if key in seen_shared:
                            continue
                        seen_shared.add(key)
                    place = field_place(build_dir, work, secs, index, key, plain)
                    if place is None:
                        print('level %s %s %s: field not found' % (level, name, key), flush=True)
                        continue
                    offset, width = place
                    for label, raw in damages(width):
                        data = demo[:offset] + raw + demo[offset + len(raw):]
                        runs.append((level, name, key, label, data))
        print('%d runs' % len(runs), flush=True)
        bad = 0
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            futures = {pool.submit(play, game, r[0], r[4], args.frames): r for r in runs}
            for future in concurrent.futures.as_completed(futures):
                level, name, key, label, _ = futures[future]
                result = future.result()
                if result:
                    bad += 1
                    print('level %s %s %s=%s: %s' % (level, name, key, label, result), flush=True)
        print('%d of %d runs ended badly' % (bad, len(runs)))
        return 1 if bad else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
