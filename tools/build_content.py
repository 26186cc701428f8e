#!/usr/bin/env python3
"""Builds the typed-answer level tables in content/*.json from the hand-written sources in
content/src/: adds the level-number prefixes and spells out the hints, choosing which letters
the first hints hide so that each table keeps its fixed mix. A source line is
"ANSWER|riddle|…" with, last, an optional "+FURTHER, ANSWERS" field: answers as right as the
stored one, which the check also accepts. Run it after editing a source:

    tools/build_content.py            # all games
    tools/build_content.py dolm lucu  # some
"""
import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "content", "src")
OUT = os.path.join(ROOT, "content")
VOWELS = set("AEIOU")


def fail(msg):
    sys.exit("build_content: " + msg)


def read_rows(name, fields):
    path = os.path.join(SRC, name + ".txt")
    rows = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip():
                continue
            parts = line.split("|")
            if len(parts) < fields:
                fail(f"{path}:{n}: expected {fields} fields separated by |")
            rows.append([p.strip() for p in parts])
    return rows


def spell(answer):
    """Each letter followed by one blank within a word, two blanks between words."""
    return "  ".join(" ".join(word) for word in answer.split(" "))


def hide(answer, positions):
    """positions: (word index, letter index) pairs → first hint from the spelled answer."""
    words = [list(w) for w in answer.split(" ")]
    for wi, li in positions:
        words[wi][li] = "_"
    return "  ".join(" ".join(w) for w in words)


def first_vowel_after_first(word):
    for i in range(1, len(word)):
        if word[i] in VOWELS:
            return i
    return None


def also(row):
    """The further accepted answers of a source row: its "+" field, comma-separated."""
    more = [f[1:] for f in row[2:] if f.startswith("+")]
    return [a.strip() for a in more[0].split(",") if a.strip()] if more else []


def with_also(out_row, src_row):
    more = also(src_row)
    if more:
        out_row["also"] = more
    return out_row


def write(name, rows):
    path = os.path.join(OUT, name + ".json")
    with open(path, "w", encoding="utf-8") as f:
        f.write('{"rows": [\n')
        f.write(",\n".join(" " + json.dumps(r, ensure_ascii=False) for r in rows))
        f.write("\n]}\n")
    print(f"wrote {path}: {len(rows)} rows")


def build_dolm():
    src = read_rows("dolm", 2)
    if len(src) != 120:
        fail(f"dolm: {len(src)} rows, need 120")
    answers = [r[0] for r in src]
    # Which letter each first hint hides.
    fv = {i: first_vowel_after_first(a) for i, a in enumerate(answers) if len(a) >= 3}
    two = [i for i, a in enumerate(answers) if len(a) == 2]
    at2 = [i for i in fv if fv[i] == 1]
    at3 = [i for i in fv if fv[i] == 2]
    at4 = [i for i in fv if fv[i] == 3]
    if (len(at2), len(at3), len(at4), len(two)) != (101, 11, 4, 2):
        fail(f"dolm: first vowels at 2/3/4: {len(at2)}/{len(at3)}/{len(at4)}, two-letter {len(two)}; need 101/11/4, 2")
    hidden = {}
    for i in two:
        hidden[i] = [1]
    # Two rows hide their consonant second letter instead of the first vowel.
    others = sorted(at3, key=lambda i: (answers[i][1] in VOWELS, i))[:2]
    for i in at3:
        hidden[i] = [1] if i in others else [2]
    for i in at4:
        hidden[i] = [3]
    # Six long words hide a second letter: the last vowel before their last letter.
    doubles = sorted(at2, key=lambda i: (-len(answers[i]), i))[:6]
    for i in at2:
        hidden[i] = [1]
        if i in doubles:
            w = answers[i]
            later = [k for k in range(len(w) - 2, 2, -1) if w[k] in VOWELS] or [len(w) - 2]
            hidden[i] = [1, later[0]]
    # Seventeen riddles open with a blank after the line break: spread over the table, skipping
    # rows where the blank would make the text too long.
    out = []
    blank_rows = set()
    candidates = [i for i in range(120) if len(str(i + 1)) + 2 + len(src[i][1]) <= 143]
    step = len(candidates) / 17
    for k in range(17):
        blank_rows.add(candidates[int(k * step + step / 2)])
    for i, (answer, riddle, *_) in enumerate(src):
        prefix = f"{i + 1}#" + (" " if i in blank_rows else "")
        if len(answer) == 1:
            h1, h2 = "1 Huruf", answer
        else:
            h2 = spell(answer)
            h1 = hide(answer, [(0, p) for p in hidden[i]])
        out.append(with_also({"answer": answer, "question": prefix + riddle, "hint1": h1, "hint2": h2}, src[i]))
    write("dolm", out)


def build_lucu():
    src = read_rows("lucu", 2)
    if len(src) != 52:
        fail(f"lucu: {len(src)} rows, need 52")
    answers = [r[0] for r in src]
    words = [a.split(" ") for a in answers]

    def inner(i, wi):
        w = words[i][wi]
        return list(range(1, len(w) - 1))

    def first_vowel(i, wi):
        w = words[i][wi]
        k = first_vowel_after_first(w)
        return k if k is not None and 0 < k < len(w) - 1 else None

    # Rows hiding two or three letters: long answers with the most inner vowels.
    def inner_vowels(i):
        return [(wi, k) for wi in range(len(words[i])) for k in inner(i, wi) if words[i][wi][k] in VOWELS]

    long_rows = sorted([i for i in range(52) if len(answers[i]) >= 8], key=lambda i: (-len(inner_vowels(i)), i))
    if len(long_rows) < 10:
        fail("lucu: need at least 10 answers of 8 or more characters")
    triples, doubles = long_rows[:3], long_rows[3:10]
    multi = set(triples + doubles)
    singles = [i for i in range(52) if i not in multi]
    # Nine single hides stand in the second word: first those whose first word has no inner letter.
    forced = [i for i in singles if not inner(i, 0)]
    if any(len(words[i]) < 2 or first_vowel(i, 1) is None for i in forced):
        fail("lucu: a one-hint row has no letter it may hide")
    second = forced + [i for i in singles if i not in forced and len(words[i]) >= 2
                       and first_vowel(i, 1) is not None]
    second = second[:9]
    if len(second) < 9:
        fail("lucu: need 9 single-hint rows whose second word can hide its first vowel")
    hidden = {}
    firsts = [i for i in singles if i not in second]
    for i in second:
        hidden[i] = [(1, first_vowel(i, 1))]
    # 38 of the 42 single hides take the first vowel; the other four take an inner consonant
    # of the first word (or another inner vowel when the word has no inner consonant).
    def consonants(i):
        return [k for k in inner(i, 0) if words[i][0][k] not in VOWELS]
    odd = [i for i in firsts if first_vowel(i, 0) is None]
    odd += [i for i in sorted(firsts, key=lambda i: (-len(consonants(i)), i)) if i not in odd][: 4 - len(odd)]
    odd = odd[:4]
    vowel_count = 0
    for i in firsts:
        if i in odd:
            cons = consonants(i)
            rest = [k for k in inner(i, 0) if k != first_vowel(i, 0)]
            if not cons and not rest:
                fail(f"lucu: row {i + 1} has no second letter to hide")
            hidden[i] = [(0, cons[0] if cons else rest[0])]
        else:
            hidden[i] = [(0, first_vowel(i, 0))]
    for i in singles:
        vowel_count += sum(words[i][wi][k] in VOWELS for wi, k in hidden[i])
    # Multi rows: 23 letters, so that 54 of the 65 hidden letters are vowels.
    need_vowels = 54 - vowel_count
    slots = [(i, 3 if i in triples else 2) for i in sorted(multi)]
    total = sum(n for _, n in slots)
    if total != 23:
        fail("lucu: internal count")
    cons_needed = total - need_vowels
    for i, n in slots:
        vs = inner_vowels(i)
        cs = [(wi, k) for wi in range(len(words[i])) for k in inner(i, wi) if words[i][wi][k] not in VOWELS]
        take_c = min(cons_needed, len(cs), n - 1)
        pick = cs[:take_c] + vs[: n - take_c]
        if len(pick) < n:
            fail(f"lucu: row {i + 1} cannot hide {n} letters")
        cons_needed -= take_c
        hidden[i] = pick
    if cons_needed:
        fail("lucu: could not place the consonant hides")
    out = []
    for i, r in enumerate(src):
        out.append(with_also({"answer": r[0], "question": f"{i + 1}# " + r[1], "hint1": hide(r[0], hidden[i]),
                              "hint2": spell(r[0])}, r))
    write("lucu", out)


BUILDERS = {"dolm": build_dolm, "lucu": build_lucu}

if __name__ == "__main__":
    names = sys.argv[1:] or [n for n in BUILDERS if os.path.exists(os.path.join(SRC, n + ".txt"))]
    for n in names:
        if n not in BUILDERS:
            fail(f"unknown table {n}")
        BUILDERS[n]()
