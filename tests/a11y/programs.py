# SPDX-License-Identifier: GPL-3.0-or-later
"""One of the three programs, started from the build folder for an
accessibility test (atspi_test.py, orca_test.py) and stopped when the test
leaves its `with` block, also when the test fails on the way."""

import os
import subprocess


class Program:
    """The program `name` of the build folder `build`, started with the
    environment `env`. A subclass finds what it needs of the running program
    in `ready()`; when that fails, the program is stopped."""

    def __init__(self, build, name, env):
        self.name = name
        self.process = subprocess.Popen([os.path.join(build, name, name)], env=env)
        try:
            self.ready()
        except BaseException:
            self.stop()
            raise

    def ready(self):
        pass

    def stop(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()
