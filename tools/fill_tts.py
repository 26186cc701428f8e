#!/usr/bin/env python3
"""Fills crossword grids with real Indonesian words that agree at every crossing: a small
backtracking solver over the words of Debian's hunspell-id dictionary (apt-get install
hunspell-id), the most constrained box first. Dictionary roots with many affix forms count as
better known; the words of content/src/tts_prefer.txt come first and those of tts_avoid.txt
never. The grids are the placements of content/src/tts.txt; the fills it prints are proposals
to read, choose from and write clues for there.

    tools/fill_tts.py 13          # three fills for puzzle 13, avoiding the other puzzles' words
    tools/fill_tts.py 13 --tries 8
"""
import argparse
import os
import random
import re

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "content", "src")
DIC = "/usr/share/hunspell/id_ID.dic"


def words_of(name):
    with open(os.path.join(SRC, name), encoding="utf-8") as f:
        return {w for line in f if not line.startswith("#") for w in line.split()}


def read_grids():
    grids, words = {}, {}
    with open(os.path.join(SRC, "tts.txt"), encoding="utf-8") as f:
        for line in f:
            m = re.match(r"(\d+) (\d) ([DT])(\d) (\d) (\d+) ([A-Z]+)", line)
            if m:
                k, n, d, ln, c, r, w = m.groups()
                grids.setdefault(int(k), []).append((d, int(ln), int(c), int(r)))
                words.setdefault(int(k), []).append(w)
    return grids, words


def dictionary():
    """Each root of the dictionary with the number of its affix flags."""
    flags = {}
    with open(DIC, encoding="utf-8") as f:
        next(f)
        for line in f:
            w, _, fl = line.strip().partition("/")
            if re.fullmatch(r"[A-Za-z]{2,9}", w):
                flags[w.upper()] = max(flags.get(w.upper(), 0), len(fl))
    return flags


def cells(e):
    d, n, c, r = e
    return [(c + i, r) if d == "D" else (c, r + i) for i in range(n)]


def solve(grid, used, rng, score, bylen, min_score):
    occ = {}
    for n, e in enumerate(grid):
        for i, cl in enumerate(cells(e)):
            occ.setdefault(cl, []).append((n, i))
    cross = {n: [] for n in range(len(grid))}
    for v in occ.values():
        if len(v) == 2:
            (a, i), (b, j) = v
            cross[a].append((i, b, j))
            cross[b].append((j, a, i))
    cand = {}
    for n, e in enumerate(grid):
        c = [w for w in bylen.get(e[1], []) if score(w) >= min_score and w not in used]
        c.sort(key=lambda w: -score(w) - rng.random() * 8)
        cand[n] = c
    chosen = {}
    budget = [200000]

    def fits(n, w):
        return w not in chosen.values() and all(b not in chosen or chosen[b][j] == w[i] for i, b, j in cross[n])

    def step():
        budget[0] -= 1
        if budget[0] < 0:
            return False
        if len(chosen) == len(grid):
            return True
        best = None
        for n in range(len(grid)):
            if n not in chosen:
                cs = [w for w in cand[n] if fits(n, w)]
                if not cs:
                    return False
                if best is None or len(cs) < len(best[1]):
                    best = (n, cs)
        n, cs = best
        for w in cs[:40]:
            chosen[n] = w
            if step():
                return True
            del chosen[n]
        return False

    return [chosen[n] for n in range(len(grid))] if step() else None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("puzzle", type=int)
    ap.add_argument("--tries", type=int, default=3)
    args = ap.parse_args()
    grids, current = read_grids()
    flags = dictionary()
    prefer, avoid = words_of("tts_prefer.txt"), words_of("tts_avoid.txt")
    vocab = (set(flags) | prefer) - avoid
    bylen = {}
    for w in vocab:
        bylen.setdefault(len(w), []).append(w)
    for ws in bylen.values():
        ws.sort()

    def score(w):
        return (50 if w in prefer else 0) + min(flags.get(w, 0), 20)

    used = {w for k, ws in current.items() if k != args.puzzle for w in ws}
    for t in range(args.tries):
        for min_score in (8, 4, 0):
            fill = solve(grids[args.puzzle], used, random.Random(t), score, bylen, min_score)
            if fill:
                break
        print(args.puzzle, " ".join(fill) if fill else "no fill")


if __name__ == "__main__":
    main()
