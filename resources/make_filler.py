#!/usr/bin/env python3
"""Writes filler.txt: prose of our own whose wording means nothing in particular but whose shape
does, because the disk test writes it over and over. The shape: 413 lines, 12,075 characters
without the line breaks (12,901 with CR LF after every line), 28 of them outside ASCII and all of
those in the Western code page (cp1252)."""

import pathlib

LINES = 413
CHARACTERS = 12075
NON_ASCII = 28

# Sentences with the text's only non-ASCII characters; together they hold exactly 28 of them.
SPECIAL = [
    "At the café by the harbour the naïve apprentice ordered a crème brûlée.",
    "The façade of the old mill was painted in Zürich blue, señor.",
    "Déjà vu, said the clerk, and stamped the form twice — once for luck.",
    "Her smörgåsbord had jalapeño bread, and nobody called it über anything.",
    "The rôle of the maître d’hôtel was played by a cousin from Besançon.",
    "His résumé listed a fiancée, a piñata and a soirée at the Malmö fête, and so on…",
]

PROSE = [
    "The morning train left the valley a few minutes late, as it always did in the rain.",
    "A carpenter counted the planks on the cart and wrote the number on his thumb.",
    "Somewhere above the market a radio played the same tune for the third time.",
    "The baker swept flour from the step and waved at the postman on his bicycle.",
    "Two children argued about whether clouds were heavier on Tuesdays than on Sundays.",
    "The lighthouse keeper polished the brass rail until it showed him his own beard.",
    "A tailor measured the length of the afternoon and found it an inch too short.",
    "In the library the clocks disagreed, and the librarian sided with the quiet one.",
    "The ferry horn sounded twice, which meant the fog had decided to stay for lunch.",
    "A gardener planted onions in a straight line and then the cat walked across them.",
    "Letters waited in the sorting room, each one a little heavier than it looked.",
    "The museum guard learned the names of the paintings by reading them backwards.",
    "On the hill the wind turned the old weather vane toward whatever it liked best.",
    "The grocer stacked apples into a pyramid that lasted until the first customer.",
    "Every evening the street lamps came on one by one, as if remembering their turn.",
    "A student copied the river onto a map and forgot to draw where it was going.",
    "The violin teacher tapped the beat with a pencil that had never written a word.",
    "Near the station a dog waited for a train that had stopped running years ago.",
    "The painter mixed a grey so ordinary that nobody ever noticed it on the walls.",
    "Rain collected in the gutters and carried small leaves down to the square.",
]


def words():
    """The special sentences spread through the text, then the plain ones over and over."""
    special = list(SPECIAL)
    index = 0
    while True:
        for sentence in PROSE:
            if special and index % 9 == 4:
                yield from special.pop(0).split()
            yield from sentence.split()
            index += 1


def build():
    stream = words()
    pending = next(stream)
    lines = []
    total = 0
    for number in range(1, LINES + 1):
        target = round(CHARACTERS * number / LINES) - total
        line = ""
        while True:
            candidate = pending if not line else line + " " + pending
            if len(candidate) > target and line:
                break
            line = candidate
            pending = next(stream)
            if len(line) >= target:
                break
        if number == LINES:
            line = (line + " " * target)[: target - 1].rstrip() + "."
            line = line.ljust(target, ".")
        lines.append(line)
        total += len(line)
    return lines


def main():
    lines = build()
    text = "".join(lines)
    assert len(lines) == LINES, len(lines)
    assert len(text) == CHARACTERS, len(text)
    outside = [ch for ch in text if ord(ch) > 127]
    assert len(outside) == NON_ASCII, len(outside)
    "".join(outside).encode("cp1252")
    path = pathlib.Path(__file__).with_name("filler.txt")
    path.write_bytes("".join(line + "\r\n" for line in lines).encode("utf-8"))


if __name__ == "__main__":
    main()
