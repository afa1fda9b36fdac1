"""The heap under an address-space limit too small for its bookkeeping (as
`ulimit -v 40000` leaves a program): no request gives a block, and the
figures say so (0), so that a program that asks how much it may have first is
not misled. Run by the optimised build only: a sanitizer's own reservations
need more address space than the limit leaves."""
import re
import resource
import subprocess
import unittest

from harness import base_env, program


def limited(kbytes):
    def set_limit():
        resource.setrlimit(resource.RLIMIT_AS, (kbytes * 1024, kbytes * 1024))
    return set_limit


class AddressSpaceLimit(unittest.TestCase):
    def test_figures_say_nothing_can_be_had_when_no_block_can(self):
        for kbytes in (40000, 48828):   # ulimit -v 40000; prlimit --as=50000000
            with self.subTest(kbytes=kbytes):
                run = subprocess.run([program("library_probe"), "request"], capture_output=True, timeout=60,
                                     env=base_env(), preexec_fn=limited(kbytes))
                self.assertEqual(run.returncode, 0, run.stderr)
                got = dict(re.findall(r"^(MemAvail|MaxAvail) (\d+)$", run.stdout.decode(), re.M))
                self.assertIn("no block", run.stdout.decode())
                self.assertEqual(got, {"MemAvail": "0", "MaxAvail": "0"})

    def test_without_the_limit_the_same_probe_is_given_its_block(self):
        run = subprocess.run([program("library_probe"), "request"], capture_output=True, timeout=60, env=base_env())
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("block given", run.stdout.decode())
        self.assertIn("MemAvail 1073741824\n", run.stdout.decode())


if __name__ == "__main__":
    unittest.main()
