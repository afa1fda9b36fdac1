"""The results that the programs' expected outputs carry, each computed again
here independently of the library: phasor's values with Python's complex
numbers, ranker's verdicts by the range rule, almanac's day numbers, days of
the year and weekdays with Python's calendar, chains' lists with a model of plain
Python lists. The byte-for-byte tests compare
each program with its expected file; these make sure no wrong result can be
written into that file and pass."""
import cmath
import datetime
import math
import os
import re
import unittest

from harness import SOURCE

EXPECTED = os.path.join(SOURCE, "tests", "programs", "expected")


def read(name):
    with open(os.path.join(EXPECTED, name), encoding="utf-8", newline="") as f:
        return f.read()


# ---- phasor -----------------------------------------------------------------

NUM = r"(-?\d+\.\d+)"
RECT = re.compile(r"\(" + NUM + r" ([+-]) (\d+\.\d+)i\)")
POLAR = re.compile(r"\(" + NUM + r" at " + NUM + r"(°| rad)\)")


def decimals(text):
    return len(text.split(".")[1])


class Printed:
    """A number as printed, and whether a computed value prints as it."""

    def __init__(self, text):
        self.text, self.value, self.places = text, float(text), decimals(text)

    def holds(self, value):
        # The printed digits are the value rounded to their places (a value
        # half a unit away may round either way in another precision).
        return abs(self.value - value) <= 0.5 * 10 ** -self.places + 1e-9


def rect(m):
    re_, sign, im = m.group(1), m.group(2), m.group(3)
    return complex(float(re_), float(im) * (-1 if sign == "-" else 1)), (Printed(re_), Printed(sign + im))


def polar(m):
    r, a, unit = m.group(1), m.group(2), m.group(3)
    angle = math.radians(float(a)) if unit == "°" else float(a)
    return cmath.rect(float(r), angle), (Printed(r), Printed(a), unit)


class Phasor(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lines = read("phasor.out").split("\n")
        # A result the program prints on the line after the "=" belongs to it.
        joined = []
        for line in cls.lines:
            if joined and joined[-1].endswith("= "):
                joined[-1] += line.strip()
            else:
                joined.append(line)
        cls.joined = joined

    def assert_rect(self, printed, value, what):
        re_, im = printed
        self.assertTrue(re_.holds(value.real) and im.holds(value.imag),
                        f"{what}: printed ({re_.text}, {im.text}i), computed {value}")

    def test_conjugate_and_absolute_value(self):
        seen = 0
        for line in self.joined:
            m = re.fullmatch(r"The complex conjugate of (\(.*?\)) is (\(.*?\))", line)
            if m:
                z, _ = rect(RECT.fullmatch(m.group(1)))
                _, printed = rect(RECT.fullmatch(m.group(2)))
                self.assert_rect(printed, z.conjugate(), line)
                seen += 1
            m = re.fullmatch(r"The absolute value of (\(.*?\)) is " + NUM, line)
            if m:
                z, _ = rect(RECT.fullmatch(m.group(1)))
                self.assertTrue(Printed(m.group(2)).holds(abs(z)), line)
                seen += 1
        self.assertEqual(seen, 2)

    def test_arithmetic_left_to_right(self):
        ops = {"+": lambda a, b: a + b, "-": lambda a, b: a - b, "*": lambda a, b: a * b, "/": lambda a, b: a / b}
        seen = 0
        for line in self.joined:
            m = re.fullmatch(r"(\(.*\)) = (\([^()]*\))", line)
            if not m or " at " in line:
                continue
            terms = re.findall(r"(\([^()]*\))(?: ([-+*/]) )?", m.group(1))
            value, _ = rect(RECT.fullmatch(terms[0][0]))
            for (_, op), (operand, _) in zip(terms, terms[1:]):
                value = ops[op](value, rect(RECT.fullmatch(operand))[0])
            _, printed = rect(RECT.fullmatch(m.group(2)))
            self.assert_rect(printed, value, line)
            seen += 1
        self.assertEqual(seen, 8, "the five operations and the three nested calls")

    def test_rectangular_to_polar(self):
        seen = 0
        for line in self.joined:
            m = re.fullmatch(r"(\([^()]*i\)) is " + POLAR.pattern, line)
            if not m:
                continue
            z, (x, _) = rect(RECT.fullmatch(m.group(1)))
            r, angle = Printed(m.group(2)), Printed(m.group(3))
            # The number on the left is itself printed to its places: the
            # polar form may differ by what that rounding moves it.
            slack = 0.5 * 10 ** -x.places * math.sqrt(2)
            self.assertLessEqual(abs(r.value - abs(z)), 0.5 * 10 ** -r.places + slack, line)
            turn = (angle.value - math.degrees(cmath.phase(z))) % 360
            self.assertLessEqual(min(turn, 360 - turn), 0.5 * 10 ** -angle.places + math.degrees(slack / abs(z)), line)
            seen += 1
        self.assertEqual(seen, 4)

    def test_the_circle_of_angles(self):
        angles = [float(a) for line in self.lines if line.startswith("(1.00 at ")
                  for a in re.findall(r"\(1\.00 at (\d+\.\d+)°\)", line)]
        self.assertEqual(angles, [(10.0 * k) % 360 for k in range(37)])

    def test_each_root_in_its_three_forms_and_the_roots_of_the_power(self):
        lines = self.joined
        seen = 0
        for i, line in enumerate(lines):
            m = re.fullmatch(POLAR.pattern + r" \^  (\S+)", line)
            if not m:
                continue
            base, (r, a, unit) = polar(m)
            exponent = float(m.group(4).replace("E", "e"))
            roots = []
            for row in lines[i + 1:]:
                forms = re.fullmatch(r"(\(.*?\))\s+is (\(.*?\))\s+is (\(.*?\))", row)
                if not forms:
                    break
                roots.append(forms)
            if not roots:
                continue  # the first of two power lines: its roots follow the second
            n = round(1 / exponent)
            self.assertEqual(len(roots), n + 1, "the roots, then the first again")
            for k, forms in enumerate(roots):
                z_deg, (rd, ad, _) = polar(POLAR.fullmatch(forms.group(1)))
                _, printed = rect(RECT.fullmatch(forms.group(2)))
                _, (rr, ar, _) = polar(POLAR.fullmatch(forms.group(3)))
                expect = cmath.rect(abs(base) ** exponent, (cmath.phase(base) + 2 * math.pi * (k % n)) / n)
                self.assertTrue(rd.holds(abs(expect)) and rr.holds(abs(expect)), forms.group(0))
                self.assertTrue(ad.holds(math.degrees(cmath.phase(expect)) % 360), forms.group(0))
                self.assertTrue(ar.holds(cmath.phase(expect) % (2 * math.pi)), forms.group(0))
                self.assert_rect(printed, expect, forms.group(0))
                seen += 1
        self.assertEqual(seen, 8)


# ---- ranker ------------------------------------------------------------------

class Ranker(unittest.TestCase):
    def test_every_verdict_by_the_range_rule(self):
        text = read("ranker.LPT1")
        heads = [(m.start(), m.group(1) == "SIGNED", int(m.group(2)))
                 for m in re.finditer(r"(UNSIGNED|SIGNED) compare -- (\d) byte", text)]
        self.assertEqual([(s, n) for _, s, n in heads],
                         [(False, 4), (True, 4), (False, 2), (True, 2), (False, 1), (True, 1)])
        number = r"(\$[0-9A-F]+|-?\d+)"
        verdicts = 0
        for m in re.finditer(number + r"\s+" + number + r"\s+" + number + r"\s+(TRUE|FALSE)", text):
            _, signed, size = [h for h in heads if h[0] < m.start()][-1]
            low, high = (-(1 << (8 * size - 1)), (1 << (8 * size - 1)) - 1) if signed else (0, (1 << (8 * size)) - 1)

            def value(s):
                v = int(s[1:], 16) if s.startswith("$") else int(s)
                if s.startswith("$") and signed and v > high:
                    v -= 1 << (8 * size)
                self.assertTrue(low <= v <= high, f"{s} is no {size}-byte {'signed' if signed else 'unsigned'} value")
                return v

            lo, val, hi = value(m.group(1)), value(m.group(2)), value(m.group(3))
            self.assertEqual(m.group(4) == "TRUE", lo <= val <= hi, m.group(0))
            verdicts += 1
        self.assertEqual(verdicts, 396)


# ---- almanac -----------------------------------------------------------------

MONTHS = ["January", "February", "March", "April", "May", "June", "July", "August", "September", "October",
          "November", "December"]
WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def day_number(year, month, day):
    """The day number of a date whose month and day may run past their ends:
    a month outside 1..12 moves the year, a day past the month's end runs on."""
    y, m = year + (month - 1) // 12, (month - 1) % 12 + 1
    return datetime.date(y, m, 1).toordinal() + day - 1 + 1721425


def date_of(number):
    return datetime.date.fromordinal(number - 1721425)


class Almanac(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = read("almanac.txt")

    def test_today(self):
        m = re.search(r"Today is day number (\d+), a (\w+)\n", self.text)
        d = date_of(int(m.group(1)))
        self.assertEqual(m.group(2), WEEKDAYS[d.weekday()])
        self.assertIn(f"(JDN2Str) is {d:%m/%d/%Y}\n", self.text)
        self.assertIn(f"(YYYYMMDD) {d:%Y%m%d}\n", self.text)
        seconds = int(re.search(r"seconds since midnight is (\d+)\n", self.text).group(1))
        t = datetime.time(seconds // 3600, seconds // 60 % 60, seconds % 60)
        self.assertIn(f"the a.m./p.m. time is {t:%I:%M:%S}{t:%p}".lower() + "\n", self.text.lower())
        self.assertIn(f"the military time is {t:%H%M}\n", self.text)
        self.assertIn(f"the 24-hour time is {t:%H:%M:%S}\n", self.text)

    def test_every_entered_date(self):
        entries = self.text.split("You entered:\n")[1:]
        self.assertEqual(len(entries), 7)
        for entry in entries:
            m = re.match(r"     (\w+), (\w+(?: \d+)?) (\d+), (\d+)\n\n(\d+)/(\d+)/(\d+) is day number (\d+)\n", entry)
            self.assertIsNotNone(m, entry[:80])
            weekday = m.group(1)
            month, day, year = int(m.group(5)), int(m.group(6)), int(m.group(7))
            number = day_number(year, month, day)
            self.assertEqual(int(m.group(8)), number, m.group(0))
            self.assertEqual(weekday, WEEKDAYS[date_of(number).weekday()], m.group(0))
            d = date_of(number)
            self.assertIn(f"{d.month}/{d.day}/{d.year} is day {d.timetuple().tm_yday} of the year.\n", entry)
            m2 = re.search(r"\n(\w+) (\d+), (\d+) is a (\w+)\n", entry)
            self.assertEqual((m2.group(1), int(m2.group(2)), int(m2.group(3))), (MONTHS[d.month - 1], d.day, d.year))
            self.assertEqual(m2.group(4), WEEKDAYS[d.weekday()], m2.group(0))


# ---- chains ------------------------------------------------------------------

ITEMS = ["abcd-1", "bcda-2", "dcba-3", "adcb-4", "cdab-5", "badc-6", "dabc-7"]


def model_orders():
    """Each list's items after the seven insertions, by its insertion rule,
    kept here in plain Python lists."""
    rules = {
        "sL1": lambda L, x: L.insert(0, x),                       # push: at the head
        "sL2": lambda L, x: L.append(x),                          # append: after the tail
        "sL3": lambda L, x: L.insert(max(len(L) - 1, 0), x),      # before the tail
        "dL0": lambda L, x: L.insert(min(len(L), 1), x),          # after the head
        "dL1": lambda L, x: L.insert(0, x),
        "dL2": lambda L, x: L.append(x),
        "dL3": lambda L, x: L.insert(max(len(L) - 1, 0), x),
        "dL4": lambda L, x: (L.append(x), L.sort()),              # in order
    }
    orders = {}
    for name, insert in rules.items():
        L = []
        for item in ITEMS:
            insert(L, item)
        orders[name] = L
    return orders


def order_of(spec):
    """The items a heading names ("7..1", "2..7, 1", "1, 4, 6"), in its order."""
    out = []
    for part in spec.split(", "):
        if ".." in part:
            a, b = (int(x) for x in part.split(".."))
            out += list(range(a, b + (1 if b >= a else -1), 1 if b >= a else -1))
        else:
            out.append(int(part))
    return [ITEMS[i - 1] for i in out]


def walk(order):
    """What a traversal shows: each item, the step past the end that fails
    and keeps the last, then round again, 2 x count reads in all."""
    reads = [(True, x) for x in order] + [(False, order[-1])]
    reads += [(True, x) for x in order]
    return reads[:2 * len(order)]


class Chains(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = read("chains.out")
        cls.orders = model_orders()

    def test_each_insertion_counts_and_sizes(self):
        # Item records of 7 bytes; a singly linked node adds 8 bytes, a doubly linked one 12.
        for label, count, space in re.findall(r"^([sd]L\d) \w{4}-\d +(\d+) +(\d+)$", self.text, re.M):
            per_node = 7 + (8 if label.startswith("s") else 12)
            self.assertEqual(int(space), int(count) * per_node, label)
        for k, item in enumerate(ITEMS, 1):
            for label in ("sL1", "sL2", "sL3"):
                self.assertIn(f"{label} {item}{k - 1:4d}{(k - 1) * 15:5d}\n{label} {item}{k:4d}{k * 15:5d}\n", self.text)
            for label in ("dL0", "dL1", "dL2", "dL3", "dL4"):
                self.assertIn(f"{label} {item}{k:4d}{k * 19:5d}\n", self.text)

    def test_every_traversal_against_the_model(self):
        blocks = re.findall(r"GetNext check, using ([sd]L\d)\. ([\d., ]+)\n((?:(?: {2}TRUE| FALSE) \S+\n)+)", self.text)
        # dL1 is walked twice, as the report has it.
        self.assertEqual([b[0] for b in blocks], ["sL1", "sL2", "sL3", "dL0", "dL1", "dL1", "dL2", "dL3", "dL4"])
        for name, spec, lines in blocks:
            order = self.orders[name]
            self.assertEqual(order_of(spec), order, f"the heading of {name}'s walk")
            shown = [(flag == "TRUE", item) for flag, item in re.findall(r"(TRUE|FALSE) (\S+)", lines)]
            self.assertEqual(shown, walk(order), name)

    def test_first_last_pop_and_reverse_against_the_model(self):
        o = self.orders
        self.assertIn(f"GetFirst check, using sL1\n  {o['sL1'][0]}\n", self.text)
        self.assertIn(f"GetLast check, using sL1\n  {o['sL1'][-1]}\n", self.text)
        self.assertIn(f"GetFirst check, using dL1.\n  {o['dL1'][0]}\n", self.text)
        self.assertIn(f"GetLast check, using dL1.\n  {o['dL1'][-1]}\n", self.text)
        for name in ("sL1", "dL1", "dL4"):
            popped = re.search(r"Pop test, using " + name + r"\.(?: 7\.\.1)?\n((?:\w{4}-\d\n)+)" + name, self.text)
            self.assertEqual(popped.group(1).split(), o[name], name)
        rows = re.search(r"Read from tail\.\n((?: \S+ \S+ \S+ \S+\n)+)(?: dlBomb out\n){4}((?: \S+ \S+ \S+ \S+\n)+)",
                         self.text)
        columns = [list(reversed(o[n])) for n in ("dL0", "dL1", "dL2", "dL3")]
        first = [line.split() for line in rows.group(1).splitlines()]
        again = [line.split() for line in rows.group(2).splitlines()]
        self.assertEqual(first, [list(r) for r in zip(*columns)])
        self.assertEqual(again, [list(r) for r in zip(*columns)][:6])

    def test_the_heap_is_whole_before_and_after_each_suite(self):
        figures = re.findall(r"^(\d{6,})$", self.text, re.M)
        self.assertEqual(figures, ["1073741824"] * 4)


if __name__ == "__main__":
    unittest.main()
