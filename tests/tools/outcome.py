"""How the tools' tests end: each failure on a line, the count of cases as
expected, and the exit status."""


def finish(failures, count):
    for failure in failures:
        print("FAIL ", failure)
    print("%d of %d cases as expected" % (count - len(failures), count))
    return 1 if failures else 0
