"""Faults of a message text as a user reads it on a terminal or from Python.

A text fails when an argument slot was left empty (a text ending in a space, two spaces in a row, a
space before punctuation, empty quotes or brackets), when a placeholder was never filled ("{2}",
"%s"), when a data type reads as its bare number ("data type 4", "(4 against 0)") or when it
carries markup (a link or any HTML tag: the host prints texts as they are).

Both fuzzers and the catalog test use `text_faults`.
"""
import re

_RULES = [
    ("markup", re.compile(r"<\s*/?\s*[A-Za-z][\w-]*(\s[^<>]*)?/?>|&(amp|lt|gt|quot|nbsp|#\d+);|\bhref=")),
    ("an unfilled placeholder", re.compile(r"\{\d+\}|%(\d+\$)?[-+ #0]*\d*(\.\d+)?(l|ll|z)?[sdifgeuxc]\b")),
    ("an empty argument slot (two spaces)", re.compile(r"\S {2,}\S")),
    ("an empty argument slot (space at an end)", re.compile(r"^\s|\s$")),
    ("an empty argument slot (space before punctuation)", re.compile(r"\S [,;:.)\]](\s|$)")),
    ("an empty argument slot (empty quotes or brackets)", re.compile(r"''|\"\"|\(\s*\)|\[\s*\]|`\s*`")),
    ("an empty argument slot (nothing after a colon)", re.compile(r":\s*$")),
    ("a data type as a number", re.compile(r"\bdata ?types? (id )?-?\d+\b|\btype -?\d+\b(?! bits)"
                                           r"|\bdata type \(-?\d+ against -?\d+\)")),
    ("a number in place of a name", re.compile(r"\b(complexity|frame data) \(-?\d+ against -?\d+\)")),
]


def _broken(text):
    return any(rule.search(text) for _, rule in _RULES)


def text_faults(text, echoed=()):
    """The rules a message text breaks, as short reasons (empty when it reads well).

    `echoed` are texts the caller put into the run on purpose (hostile values): where a message
    quotes back one that breaks a rule by itself (such as "%s%n%d"), that part is not held
    against the message."""
    for value in sorted((v for v in echoed if v and _broken(v)), key=len, reverse=True):
        text = text.replace(value, "x")
    return [reason for reason, rule in _RULES if rule.search(text)]
