"""The Debian package as ./setup.sh package makes it, and the checks of the
Debian tools on it.

    package_checks.py build CPACK BUILD_DIR OUT_DIR   make the package in OUT_DIR
    package_checks.py lintian OUT_DIR                 lintian: no error
    package_checks.py appstream OUT_DIR               appstreamcli validate on what it installs

A check whose tool is not installed ends with 77, which ctest counts as skipped.
"""

import glob
import os
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77


def package_in(folder):
    found = glob.glob(os.path.join(folder, "brontal_*.deb"))
    if len(found) != 1:
        raise SystemExit("expected one package in %s, found %s" % (folder, found))
    return found[0]


def run(command):
    print("+ " + " ".join(command), flush=True)
    return subprocess.run(command).returncode


def build(cpack, build_dir, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    code = run([cpack, "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out])
    if code == 0:
        print(package_in(out))
    return code


def lintian(out):
    if shutil.which("lintian") is None:
        print("lintian is not installed")
        return SKIPPED
    # Errors fail; warnings and informational tags are shown.
    return run(["lintian", "--fail-on", "error", "--display-info", package_in(out)])


def appstream(out):
    if shutil.which("appstreamcli") is None:
        print("appstreamcli is not installed")
        return SKIPPED
    root = tempfile.mkdtemp(prefix="brontal-appstream-")
    try:
        if run(["dpkg-deb", "-x", package_in(out), root]) != 0:
            return 1
        found = glob.glob(os.path.join(root, "usr", "share", "metainfo", "*.metainfo.xml"))
        if len(found) != 1:
            print("expected one metainfo file, found %s" % found)
            return 1
        # The file alone, then the tree: desktop entry and icons as the metainfo names them.
        return run(["appstreamcli", "validate", "--no-net", found[0]]) or \
            run(["appstreamcli", "validate-tree", "--no-net", root])
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main(argv):
    if len(argv) == 5 and argv[1] == "build":
        return build(*argv[2:])
    if len(argv) == 3 and argv[1] == "lintian":
        return lintian(argv[2])
    if len(argv) == 3 and argv[1] == "appstream":
        return appstream(argv[2])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
