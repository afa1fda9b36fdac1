"""Writing a picture made by the tools of this folder: to a file, or to standard output for "-"."""
import sys


def write(path, picture):
    if path == "-":
        sys.stdout.write(picture)
    else:
        with open(path, "w", encoding="utf-8") as f:
            f.write(picture)
