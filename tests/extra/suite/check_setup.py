"""./check installs what the suite needs before it runs it: the packages of
.ci/packages that dpkg does not know as installed, with apt-get as root;
otherwise it prints the one command that would install them and stops, and
off Debian it says so and stops. The real ./check runs with stand-ins for
dpkg-query, id, apt-get and cmake (the first step of the suite), on a PATH of
its own. The apt-get line of docs/tests.md names the same packages."""
import os
import re
import shutil
import subprocess
import tempfile
import unittest

SOURCE = os.environ["TEXTMODES_SOURCE"]
PACKAGES = [l.split("#")[0].strip() for l in open(os.path.join(SOURCE, ".ci", "packages"))]
PACKAGES = [p for p in PACKAGES if p]
MISSING = ["tmux", "strace"]


class CheckSetUp(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="textmodes-check-")
        self.bin = os.path.join(self.dir, "bin")
        self.log = os.path.join(self.dir, "calls")
        os.mkdir(self.bin)
        for tool in ("sh", "sed", "grep", "dirname", "nproc", "echo", "cat"):
            found = shutil.which(tool)
            if found is None:
                self.fail(f"{tool} is not on PATH: the test needs it")
            os.symlink(found, os.path.join(self.bin, tool))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def stand_in(self, name, body):
        path = os.path.join(self.bin, name)
        with open(path, "w") as f:
            f.write(f"#!{shutil.which('sh')}\n{body}\n")
        os.chmod(path, 0o755)

    def run_check(self, uid, missing, dpkg=True):
        if dpkg:
            # Installed unless named in MISSING.
            self.stand_in("dpkg-query", 'for p; do :; done\ncase " $MISSING " in *" $p "*) exit 1;; esac\n'
                                        'printf "install ok installed"')
        self.stand_in("id", f'echo {uid}')
        self.stand_in("apt-get", f'echo "apt-get $*" >> {self.log}')
        self.stand_in("cmake", f'echo "cmake $*" >> {self.log}\nexit 3')
        env = {"PATH": self.bin, "MISSING": " ".join(missing), "HOME": self.dir}
        r = subprocess.run([os.path.join(SOURCE, "check")], env=env, capture_output=True, text=True)
        calls = open(self.log).read().splitlines() if os.path.exists(self.log) else []
        return r, calls

    def test_as_root_installs_the_missing_packages_then_runs_the_suite(self):
        r, calls = self.run_check(0, MISSING)
        self.assertEqual(calls[:3], ["apt-get update -qq", "apt-get install -y -qq " + " ".join(MISSING),
                                     "cmake --preset default -DTEXTMODES_WERROR=ON"], r.stdout + r.stderr)
        self.assertEqual(r.returncode, 3)  # the stand-in cmake's failure stops the suite

    def test_nothing_missing_installs_nothing(self):
        r, calls = self.run_check(0, [])
        self.assertEqual(calls, ["cmake --preset default -DTEXTMODES_WERROR=ON"], r.stdout + r.stderr)

    def test_not_root_prints_the_one_command_and_stops(self):
        r, calls = self.run_check(1000, MISSING)
        self.assertNotEqual(r.returncode, 0)
        self.assertEqual(calls, [], "nothing installed, nothing built")
        self.assertIn("apt-get update && apt-get install -y " + " ".join(MISSING) + "\n", r.stderr)

    def test_off_debian_it_says_so_and_stops(self):
        r, calls = self.run_check(0, MISSING, dpkg=False)
        self.assertNotEqual(r.returncode, 0)
        self.assertEqual(calls, [])
        self.assertIn("not a Debian system", r.stderr)

    def test_the_docs_name_the_same_packages(self):
        text = open(os.path.join(SOURCE, "docs", "tests.md")).read()
        block = re.search(r"```sh\napt-get install (.*?)```", text, re.S)
        self.assertIsNotNone(block, "docs/tests.md has no apt-get install block")
        self.assertEqual(sorted(block.group(1).replace("\\", " ").split()), sorted(PACKAGES))


if __name__ == "__main__":
    unittest.main()
