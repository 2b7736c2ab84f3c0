"""The exceptions of the brona package."""


import os
import re as _re


def _text(message):
    # messages come from the library as bytes: a cell of a case list may be in any encoding
    if isinstance(message, bytes):
        return message.decode("utf-8", "replace")
    return message


class BronaError(Exception):
    """A failure of the plant model.

    code: the program's error code (1 to 13) or the library's (101 file, 102 JSON, 103 unknown key,
    104 refused value, 105 not solved); message: the program's or the library's text; line: the
    plant file line at fault (from 1, 0 for none); field: the key at fault ("" for none); slot: the
    unit or tower (1..6) at fault, 0 for none; path: the file named, "" for none.
    """

    def __init__(self, message, code=0, line=0, field="", slot=0, path=""):
        self.message = _text(message)
        self.code = code
        self.line = line
        self.field = _text(field)
        self.slot = slot
        self.path = os.fsdecode(path)  # as the caller named it, bytes that are no UTF-8 included
        super().__init__(self._describe())

    def _describe(self):
        where = self.path + ": " if self.path and not self.message.startswith(self.path) else ""
        if self.line:
            where += "line %d: " % self.line
        return where + self.message + (" (%s)" % self.field if self.field and self.line else "")


class PlantFileError(BronaError):
    """A plant file or JSON plant that cannot be read, with the program's code and message."""


class UnknownKey(BronaError, LookupError):
    """An operating value the plant does not have: field is the key."""

    def _describe(self):
        return self.message


class ChangeRefused(BronaError, ValueError):
    """A value the change dialog refuses: message is the dialog's, key the operating value."""

    @property
    def key(self):
        """The operating value refused: the one given, or the one held that the dialog it opened
        refuses ("held value u1_ccw_flow 1301000: ...")."""
        if self.field:
            return self.field
        held = _re.match(r"(?:row \d+(?: \(line \d+\))?, )?held value (\S+) ", self.message)
        return held.group(1) if held else ""

    def _describe(self):
        return "column %s: %s" % (self.field, self.message) if self.field else self.message


class CaseListError(BronaError):
    """A case list that cannot be read or whose header is refused, as the batch tool refuses it."""


class WeatherFileError(BronaError):
    """A weather file that cannot be read or whose hours cannot be cases, as brona-batch weather
    refuses it: line (from 1) and field (its number, "0" for the line as a whole)."""

    def _describe(self):
        where = self.path + ": " if self.path else ""
        return where + self.message
