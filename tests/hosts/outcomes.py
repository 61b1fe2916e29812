"""How the host tests report: a line for each case, its outcome (pass, FAIL,
skip) first and its faults indented below it, then a line that counts them.
The exit status is 1 after a failure; a test that may have nothing to check on
a target asks for SKIP, ctest's skipped, when nothing passed."""

SKIP = 77


class Outcomes:
    def __init__(self):
        self.counts = {"pass": 0, "FAIL": 0, "skip": 0}

    def case(self, what, faults):
        """A case that ran: it passed when it found no fault."""
        self.line("FAIL" if faults else "pass", what, faults)

    def skip(self, what, why):
        self.line("skip", "%s: %s" % (what, why))

    def line(self, outcome, what, faults=()):
        print("%s  %s" % (outcome, what))
        for fault in faults:
            print("        " + fault)
        self.counts[outcome] += 1

    def finish(self, skipped_when_none_passed=False):
        print("%d passed, %d failed, %d skipped" % (self.counts["pass"], self.counts["FAIL"], self.counts["skip"]))
        if self.counts["FAIL"]:
            return 1
        return SKIP if skipped_when_none_passed and not self.counts["pass"] else 0
