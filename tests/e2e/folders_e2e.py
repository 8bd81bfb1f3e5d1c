"""End-to-end tests of where the clock keeps its files, on a private X desktop.

    folders_e2e.py BINARY CASE

A program folder that others may write, the leftovers of saves cut short, and
a program path longer than the system can tell.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from harness import run_case, SIGNALS, SETTINGS_KEYS, Clock, Desktop, check, read_ini, wait_for  # noqa: E402
from clock_e2e import hand_over_home, unwritable_program_folder  # noqa: E402

OTHER_USER = 4242  # a local user who is not the one running the clock
NOBODY = 65534


def clock_user():
    """The ordinary user to run the clock as: "nobody" under root, else this one."""
    return "nobody" if os.geteuid() == 0 else None


def private_file(desktop, user):
    """A file of the user's alone, 0600 in a 0700 folder of their home."""
    folder = os.path.join(desktop.home, "private")
    os.mkdir(folder, 0o700)
    path = os.path.join(folder, "notes.ini")
    with open(path, "w") as f:
        f.write("[Mine]\nsecret=1\n")
    os.chmod(path, 0o600)
    if user:
        os.chown(folder, NOBODY, NOBODY)
        os.chown(path, NOBODY, NOBODY)
    return path


def snapshot(path):
    info = os.stat(path)
    with open(path, "rb") as f:
        return f.read(), info.st_mtime_ns, info.st_mode


def run_until_saved(desktop, clock, config):
    """Starts the clock, waits until it has written its number file in the
    config folder, ends it with SIGTERM and checks that it saved."""
    with clock.start():
        clock.window()
        wait_for(lambda: os.path.exists(os.path.join(config, "Quivenly.ini")), what="the number file")
        check(not clock.boxes(), "the clock shows an error box")
        clock.signal(SIGNALS["SIGTERM"])
        check(clock.wait() == 0, "exit code is not 0: %s" % clock.output)
    check_saved_keys(config)


def check_saved_keys(config):
    settings = read_ini(os.path.join(config, "Brontal.ini")).get("Brontal", [])
    check(sorted(key for key, _ in settings) == sorted(SETTINGS_KEYS), "saved keys: %s" % settings)


def case_shared_program_folder(binary):
    """Run as an ordinary user from a mode-1777 folder of another user, who planted
    both files' names there as links to a private file of the user's: the settings
    land in ~/.config/brontal, the linked file is untouched and so are the links."""
    if os.geteuid() != 0:
        print("skipped: only root may plant a link of another user")
        return 77
    user = clock_user()
    folder = tempfile.mkdtemp(prefix="brontal-e2e-shared-")
    try:
        shutil.copy2(binary, os.path.join(folder, "brontal"))
        os.chown(folder, OTHER_USER, OTHER_USER)
        os.chmod(folder, 0o1777)
        with Desktop() as desktop:
            hand_over_home(desktop, user)
            target = private_file(desktop, user)
            before = snapshot(target)
            links = {}
            for name in ("Brontal.ini", "Quivenly.ini"):
                link = os.path.join(folder, name)
                os.symlink(target, link)
                os.lchown(link, OTHER_USER, OTHER_USER)
                links[link] = target
            config = os.path.join(desktop.home, ".config", "brontal")
            clock = Clock(desktop, binary, folder=folder, user=user, files=config)
            run_until_saved(desktop, clock, config)
            check(snapshot(target) == before, "the linked private file changed")
            for link, pointed in links.items():
                check(os.readlink(link) == pointed, "the link %s changed" % link)
            check(sorted(os.listdir(folder)) == ["Brontal.ini", "Quivenly.ini", "brontal"],
                  "the shared folder holds %s" % os.listdir(folder))
            check(sorted(os.listdir(config)) == ["Brontal.ini", "Quivenly.ini"],
                  "the config folder holds %s" % os.listdir(config))
            with open(os.path.join(config, "Brontal.ini")) as f:
                check("secret" not in f.read(), "the private file gave the starting values")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


def age(path, seconds):
    now = time.time()
    os.utime(path, (now, now - seconds), follow_symlinks=False)


def case_leftover_temporaries(binary):
    """At start the clock removes the leftovers of saves cut short that have not
    changed for two hours, and keeps fresh ones of a process it does not see."""
    folder = tempfile.mkdtemp(prefix="brontal-e2e-leftovers-")
    try:
        shutil.copy2(binary, os.path.join(folder, "brontal"))
        starting = "[Brontal]\nChara=5\nDigital=1\n"
        with open(os.path.join(folder, "Brontal.ini"), "w") as f:
            f.write(starting)
        # The config folder, where both kinds of leftover lie: of a rewrite,
        # named after its process, and of the first copy of the starting values.
        user = unwritable_program_folder(folder)
        with Desktop() as desktop:
            hand_over_home(desktop, user)
            config = os.path.join(desktop.home, ".config", "brontal")
            os.makedirs(config, 0o700)
            leftovers = {
                ".Brontal.ini.999999999-1.tmp": (0, True),  # a live save of a clock not seen here
                ".Brontal.ini.999999998-1.tmp": (2 * 3600, False),
                "Brontal.ini.d4E5f6": (0, True),
                "Brontal.ini.a1B2c3": (2 * 3600, False),
            }
            for name, (seconds, _) in leftovers.items():
                path = os.path.join(config, name)
                with open(path, "w") as f:
                    f.write(starting[:12])
                age(path, seconds)
            if user:
                for name in [""] + list(leftovers):
                    os.chown(os.path.join(config, name), NOBODY, NOBODY)
                os.chown(os.path.dirname(config), NOBODY, NOBODY)
            clock = Clock(desktop, binary, folder=folder, user=user, files=config)
            run_until_saved(desktop, clock, config)
            kept = sorted(name for name, (_, stays) in leftovers.items() if stays)
            check(sorted(os.listdir(config)) == sorted(kept + ["Brontal.ini", "Quivenly.ini"]),
                  "the config folder holds %s, not %s" % (sorted(os.listdir(config)), kept))
            check(dict(clock.settings()).get("Digital") == "1", "the starting values were not used")
    finally:
        os.chmod(folder, 0o755)
        shutil.rmtree(folder, ignore_errors=True)
    return 0


def deep_folder(base, longer_than):
    """Makes a chain of folders below base whose path is longer than the system
    can name at once, one step at a time; returns a descriptor of the deepest."""
    step = "d" * 200
    fd = os.open(base, os.O_RDONLY | os.O_DIRECTORY)
    length = len(base)
    try:
        while length <= longer_than:
            os.mkdir(step, 0o755, dir_fd=fd)
            deeper = os.open(step, os.O_RDONLY | os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = deeper
            length += len(step) + 1
        return fd
    except BaseException:
        os.close(fd)
        raise


def case_long_program_path(binary):
    """Started from a folder whose path is longer than PATH_MAX, the clock says so
    on standard error, runs, and keeps its settings in the config folder."""
    base = tempfile.mkdtemp(prefix="brontal-e2e-deep-")
    try:
        fd = deep_folder(base, os.pathconf("/", "PC_PATH_MAX") + 100)
        try:
            with open(binary, "rb") as source:
                program = os.open("brontal", os.O_WRONLY | os.O_CREAT | os.O_EXCL, 0o755, dir_fd=fd)
                with os.fdopen(program, "wb") as f:
                    shutil.copyfileobj(source, f)
            with Desktop() as desktop:
                config = os.path.join(desktop.home, ".config", "brontal")
                with Clock(desktop, binary, files=config) as clock:  # its own copy stays unused
                    # No path names the folder, so the child steps into it by its descriptor.
                    clock.process = subprocess.Popen(["./brontal"], env=clock.env, pass_fds=[fd],
                                                     preexec_fn=lambda: os.fchdir(fd),
                                                     stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
                    clock.window()
                    wait_for(lambda: os.path.exists(os.path.join(config, "Quivenly.ini")), what="the number file")
                    clock.signal(SIGNALS["SIGTERM"])
                    check(clock.wait() == 0, "exit code is not 0: %s" % clock.output)
                lines = clock.output.splitlines()
                expected = "brontal: 無法得知程式所在的資料夾（/proc/self/exe: File name too long），設定檔放在 %s/。" % config
                check(expected in lines, "standard error: %r" % clock.output)
                check_saved_keys(config)
        finally:
            os.close(fd)
    finally:
        shutil.rmtree(base, ignore_errors=True)
    return 0


CASES = {
    "shared_program_folder": case_shared_program_folder,
    "leftover_temporaries": case_leftover_temporaries,
    "long_program_path": case_long_program_path,
}



if __name__ == "__main__":
    sys.exit(run_case(sys.argv, CASES, __doc__))
