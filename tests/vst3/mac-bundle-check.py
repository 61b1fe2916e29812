#!/usr/bin/env python3
"""Reads the macOS bundle as a Mac's loader would and checks what it must hold.

    mac-bundle-check.py BUNDLE --identifier ID --version V --executable NAME
                        --class-suffix S --images DIR
    mac-bundle-check.py --faults WORK BUNDLE ...   (the same options)

The first form prints one line per case (pass or FAIL) and exits 1 on a
failure. The second breaks copies of the bundle in WORK, one fault each, and
checks that the case meant to see the fault fails on it.
"""
import argparse
import hashlib
import os
import plistlib
import shutil
import struct
import sys

CPU_X86_64 = 0x01000007
CPU_ARM64 = 0x0100000C
SLICE_NAMES = {CPU_X86_64: "x86_64", CPU_ARM64: "arm64"}
MH_MAGIC_64 = 0xFEEDFACF
MH_BUNDLE = 8
MH_TWOLEVEL = 0x80
LC_SYMTAB = 0x2
LC_LOAD_DYLIB = 0xC
LC_CODE_SIGNATURE = 0x1D
LC_VERSION_MIN_MACOSX = 0x24
LC_BUILD_VERSION = 0x32
LC_LOAD_WEAK_DYLIB = 0x80000018
LC_RPATH = 0x8000001C
LC_REEXPORT_DYLIB = 0x8000001F
LC_DYLD_INFO_ONLY = 0x80000022
LC_LOAD_UPWARD_DYLIB = 0x80000023
LC_DYLD_EXPORTS_TRIE = 0x80000033
LC_DYLD_CHAINED_FIXUPS = 0x80000034
DYLIB_COMMANDS = (LC_LOAD_DYLIB, LC_LOAD_WEAK_DYLIB, LC_REEXPORT_DYLIB, LC_LOAD_UPWARD_DYLIB)
PLATFORM_MACOS = 1
SYSTEM_LIBRARY_FOLDERS = ("/System/Library/Frameworks/", "/usr/lib/")
WANTED_SLICES = {"x86_64": (10, 13), "arm64": (11, 0)}
EXPORTS = {"_GetPluginFactory", "_bundleEntry", "_bundleExit"}


def cstring(data, at):
    return data[at : data.index(b"\0", at)].decode()


def uleb(data, at):
    value, shift = 0, 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


class Slice:
    """One thin Mach-O image, read from its load commands."""

    def __init__(self, data):
        self.data = data
        magic, self.cpu, _, self.filetype, ncmds, _, self.flags, _ = struct.unpack_from("<8I", data)
        if magic != MH_MAGIC_64:
            raise ValueError(f"not a 64-bit Mach-O image (magic {magic:#x})")
        self.name = SLICE_NAMES.get(self.cpu, f"cpu {self.cpu:#x}")
        self.commands = []
        at = 32
        for _ in range(ncmds):
            cmd, size = struct.unpack_from("<2I", data, at)
            self.commands.append((cmd, at))
            at += size
        self.segments = []
        self.sections = {}
        for cmd, at in self.commands:
            if cmd == 0x19:  # LC_SEGMENT_64
                vmaddr, vmsize, fileoff, _ = struct.unpack_from("<4Q", data, at + 24)
                self.segments.append((vmaddr, vmsize, fileoff))
                nsects = struct.unpack_from("<I", data, at + 64)[0]
                for i in range(nsects):
                    s = at + 72 + 80 * i
                    name = data[s : s + 16].rstrip(b"\0").decode()
                    addr, size = struct.unpack_from("<2Q", data, s + 32)
                    offset = struct.unpack_from("<I", data, s + 48)[0]
                    self.sections[name] = (addr, size, offset)

    def command(self, kind):
        return [at for cmd, at in self.commands if cmd == kind]

    def dylibs(self):
        return [cstring(self.data, at + struct.unpack_from("<I", self.data, at + 8)[0])
                for cmd, at in self.commands if cmd in DYLIB_COMMANDS]

    def min_macos(self):
        for at in self.command(LC_BUILD_VERSION):
            platform, minos = struct.unpack_from("<2I", self.data, at + 8)
            return platform, (minos >> 16, (minos >> 8) & 0xFF)
        for at in self.command(LC_VERSION_MIN_MACOSX):
            version = struct.unpack_from("<I", self.data, at + 8)[0]
            return PLATFORM_MACOS, (version >> 16, (version >> 8) & 0xFF)
        return None, None

    def exports(self):
        trie = None
        for at in self.command(LC_DYLD_INFO_ONLY):
            trie = struct.unpack_from("<2I", self.data, at + 40)
        for at in self.command(LC_DYLD_EXPORTS_TRIE):
            trie = struct.unpack_from("<2I", self.data, at + 8)
        if not trie or not trie[1]:
            return set()
        names = set()
        pending = [(trie[0], "")]
        while pending:
            node, prefix = pending.pop()
            terminal, at = uleb(self.data, node)
            if terminal:
                names.add(prefix)
            at += terminal
            children = self.data[at]
            at += 1
            for _ in range(children):
                edge = cstring(self.data, at)
                at += len(edge) + 1
                child, at = uleb(self.data, at)
                pending.append((trie[0] + child, prefix + edge))
        return names

    def undefined_symbols(self):
        """(name, library ordinal) of every undefined external symbol."""
        symbols = []
        for at in self.command(LC_SYMTAB):
            symoff, nsyms, stroff, _ = struct.unpack_from("<4I", self.data, at + 8)
            for i in range(nsyms):
                strx, kind, _, desc, _ = struct.unpack_from("<IBBHQ", self.data, symoff + 16 * i)
                if kind & 0xE0 == 0 and kind & 0x0E == 0 and kind & 0x01:
                    symbols.append((cstring(self.data, stroff + strx), desc >> 8))
        return symbols

    def file_offset(self, address):
        for vmaddr, vmsize, fileoff in self.segments:
            if vmaddr <= address < vmaddr + vmsize:
                return fileoff + address - vmaddr
        raise ValueError(f"address {address:#x} is in no segment")

    def pointer(self, offset):
        value = struct.unpack_from("<Q", self.data, offset)[0]
        # A rebase in a chained-fixup image keeps its target in the low 36 bits.
        return value & ((1 << 36) - 1) if self.command(LC_DYLD_CHAINED_FIXUPS) else value

    def objc_class_names(self):
        """(name, file offset of the name) of every class the image defines."""
        if "__objc_classlist" not in self.sections:
            return []
        _, size, offset = self.sections["__objc_classlist"]
        names = []
        for i in range(size // 8):
            cls = self.file_offset(self.pointer(offset + 8 * i))
            readonly = self.file_offset(self.pointer(cls + 32) & ~7)
            at = self.file_offset(self.pointer(readonly + 24))
            names.append((cstring(self.data, at), at))
        return names

    def signature_fault(self):
        """Why the slice's code signature would not load, or None."""
        found = self.command(LC_CODE_SIGNATURE)
        if not found:
            return "no LC_CODE_SIGNATURE"
        dataoff, datasize = struct.unpack_from("<2I", self.data, found[0] + 8)
        blob = self.data[dataoff : dataoff + datasize]
        magic, _, count = struct.unpack_from(">3I", blob)
        if magic != 0xFADE0CC0:
            return f"signature magic {magic:#x}, not an embedded signature"
        for i in range(count):
            kind, at = struct.unpack_from(">2I", blob, 12 + 8 * i)
            if kind != 0:
                continue
            (magic, _, _, flags, hash_at, _, _, slots, limit, hash_size, hash_type, _,
             page_shift) = struct.unpack_from(">9I4B", blob, at)
            if magic != 0xFADE0C02 or hash_type != 2:
                return "no SHA-256 code directory"
            if not flags & 0x2:
                return "signed, but not ad hoc"
            if limit != dataoff:
                return f"signs {limit} bytes of {dataoff}"
            page = 1 << page_shift
            for p in range(slots):
                code = self.data[p * page : min((p + 1) * page, limit)]
                stored = blob[at + hash_at + p * hash_size : at + hash_at + (p + 1) * hash_size]
                if hashlib.sha256(code).digest()[:hash_size] != stored:
                    return f"page {p} does not match its hash: the slice changed after signing"
            return None
        return "no code directory"


def read_slices(path):
    with open(path, "rb") as f:
        data = f.read()
    if struct.unpack_from(">I", data)[0] != 0xCAFEBABE:
        return [Slice(data)]
    count = struct.unpack_from(">I", data, 4)[0]
    slices = []
    for i in range(count):
        _, _, offset, size, _ = struct.unpack_from(">5I", data, 8 + 20 * i)
        slices.append(Slice(data[offset : offset + size]))
    return slices


# Each case: (name, function of (bundle, options) -> list of faults).
def check_slices(bundle, o):
    names = sorted(s.name for s in bundle.slices)
    faults = [] if names == sorted(WANTED_SLICES) else [f"slices {names}, not {sorted(WANTED_SLICES)}"]
    faults += [f"{s.name}: file type {s.filetype}, not a bundle" for s in bundle.slices if s.filetype != MH_BUNDLE]
    return faults


def check_min_macos(bundle, o):
    faults = []
    for s in bundle.slices:
        platform, version = s.min_macos()
        wanted = WANTED_SLICES.get(s.name)
        if platform != PLATFORM_MACOS or version != wanted:
            faults.append(f"{s.name}: platform {platform}, macOS {version}, not {wanted}")
    return faults


def some(names, shown=6):
    names = sorted(names)
    return ", ".join(names[:shown]) + (f" and {len(names) - shown} more" if len(names) > shown else "")


def check_exports(bundle, o):
    faults = []
    for s in bundle.slices:
        held = s.exports()
        if held - EXPORTS:
            faults.append(f"{s.name}: also exports {some(held - EXPORTS)}")
        if EXPORTS - held:
            faults.append(f"{s.name}: does not export {some(EXPORTS - held)}")
    return faults


def check_binding(bundle, o):
    faults = []
    for s in bundle.slices:
        if not s.flags & MH_TWOLEVEL:
            faults.append(f"{s.name}: flat namespace")
        libraries = s.dylibs()
        unbound = [name for name, ordinal in s.undefined_symbols() if not 1 <= ordinal <= len(libraries)]
        if unbound:
            faults.append(f"{s.name}: bound to no library: {some(unbound)}")
        faults += [f"{s.name}: links {lib}" for lib in libraries if not lib.startswith(SYSTEM_LIBRARY_FOLDERS)]
        faults += [f"{s.name}: has a run path" for _ in s.command(LC_RPATH)]
    return faults


def check_signature(bundle, o):
    arm = [s for s in bundle.slices if s.name == "arm64"]
    fault = arm[0].signature_fault() if arm else "no arm64 slice"
    return [f"arm64: {fault}"] if fault else []


def check_info_plist(bundle, o):
    try:
        with open(os.path.join(bundle.path, "Contents", "Info.plist"), "rb") as f:
            info = plistlib.load(f)
    except (OSError, plistlib.InvalidFileException, ValueError) as error:
        return [f"Info.plist: {error}"]
    wanted = {"CFBundleIdentifier": o.identifier, "CFBundleExecutable": o.executable,
              "CFBundlePackageType": "BNDL", "CFBundleShortVersionString": o.version,
              "CFBundleVersion": o.version}
    faults = [f"{key} is {info.get(key)!r}, not {value!r}" for key, value in wanted.items() if info.get(key) != value]
    # The Cocoa code finds its images by this identifier.
    needle = info.get("CFBundleIdentifier", "").encode() + b"\0"
    faults += [f"{s.name}: the code names no bundle {needle[:-1]!r}" for s in bundle.slices if needle not in s.data]
    return faults


def check_images(bundle, o):
    wanted = sorted(f for f in os.listdir(o.images) if f.endswith(".png"))
    folder = os.path.join(bundle.path, "Contents", "Resources")
    held = sorted(os.listdir(folder)) if os.path.isdir(folder) else []
    faults = [] if held == wanted else [f"Resources holds {held}, not {wanted}"]
    for name in set(wanted) & set(held):
        with open(os.path.join(folder, name), "rb") as a, open(os.path.join(o.images, name), "rb") as b:
            if a.read() != b.read():
                faults.append(f"{name} differs from resources/img")
    return faults


def check_class_names(bundle, o):
    faults = []
    for s in bundle.slices:
        classes = [name for name, _ in s.objc_class_names()]
        if not classes:
            faults.append(f"{s.name}: no Objective-C classes")
        faults += [f"{s.name}: class {c} lacks {o.class_suffix}" for c in classes if not c.endswith(o.class_suffix)]
    return faults


CASES = [
    ("slices: x86_64 and arm64, each a Mach-O bundle", check_slices),
    ("oldest macOS: 10.13 on x86_64, 11.0 on arm64", check_min_macos),
    ("exports: GetPluginFactory, bundleEntry, bundleExit alone", check_exports),
    ("binding: two-level, every symbol to a system library, no run path", check_binding),
    ("signature: arm64 signed ad hoc over all its code", check_signature),
    ("Info.plist: identity, executable, type and version", check_info_plist),
    ("images: the six editor images in Contents/Resources", check_images),
    ("classes: every Objective-C class carries the bundle's suffix", check_class_names),
]


class Bundle:
    def __init__(self, path, executable):
        self.path = path
        self.slices = read_slices(os.path.join(path, "Contents", "MacOS", executable))


def run_cases(path, options, out=sys.stdout):
    """Prints a line per case; returns the names of the cases that failed."""
    try:
        bundle = Bundle(path, options.executable)
    except (OSError, ValueError, struct.error) as error:
        print(f"FAIL {path}: {error}", file=out)
        return [name for name, _ in CASES]
    failed = []
    for name, check in CASES:
        try:
            faults = check(bundle, options)
        except (ValueError, struct.error, IndexError, KeyError) as error:
            faults = [f"unreadable: {error}"]
        print(f"{'FAIL' if faults else 'pass'} {name}" + "".join(f"\n     {f}" for f in faults), file=out)
        if faults:
            failed.append(name)
    return failed


# Faults to inject: (what, the case that must fail, function of the copy's path).
def executable_of(copy, o):
    return os.path.join(copy, "Contents", "MacOS", o.executable)


def patch(path, old, new):
    with open(path, "rb") as f:
        data = f.read()
    assert old in data and len(old) == len(new), f"{old!r} not found"
    with open(path, "wb") as f:
        f.write(data.replace(old, new))


def thin_to_arm64(copy, o):
    path = executable_of(copy, o)
    arm = [s for s in read_slices(path) if s.name == "arm64"][0]
    with open(path, "wb") as f:
        f.write(arm.data)


def rewrite_slice(copy, o, edit):
    """Applies edit(bytearray, Slice) to every slice of the executable in place."""
    path = executable_of(copy, o)
    with open(path, "rb") as f:
        data = bytearray(f.read())
    count = struct.unpack_from(">I", data, 4)[0]
    for i in range(count):
        _, _, offset, size, _ = struct.unpack_from(">5I", data, 8 + 20 * i)
        view = bytearray(data[offset : offset + size])
        edit(view, Slice(bytes(view)))
        data[offset : offset + size] = view
    with open(path, "wb") as f:
        f.write(data)


def older_macos(view, s):
    for at in s.command(LC_BUILD_VERSION):
        struct.pack_into("<I", view, at + 12, 10 << 16 | 9 << 8)
    for at in s.command(LC_VERSION_MIN_MACOSX):
        struct.pack_into("<I", view, at + 8, 10 << 16 | 9 << 8)


def arm64_code_changed(view, s):
    if s.name == "arm64":
        view[s.sections["__text"][2]] ^= 0xFF


def dynamic_lookup(view, s):
    for at in s.command(LC_SYMTAB):
        symoff, nsyms, _, _ = struct.unpack_from("<4I", view, at + 8)
        for i in range(nsyms):
            kind, desc = view[symoff + 16 * i + 4], struct.unpack_from("<H", view, symoff + 16 * i + 6)[0]
            if kind == 0x01:
                struct.pack_into("<H", view, symoff + 16 * i + 6, (desc & 0xFF) | 0xFE00)
                return


def homebrew_library(view, s):
    for cmd, at in s.commands:
        if cmd in DYLIB_COMMANDS:
            name_at = at + struct.unpack_from("<I", view, at + 8)[0]
            name = cstring(bytes(view), name_at).encode()
            if name.startswith(b"/usr/lib/libz"):
                replacement = b"/opt/hb/libz.dylib".ljust(len(name), b"\0")
                view[name_at : name_at + len(name)] = replacement[: len(name)]


def unexported(view, s):
    # The trie spells names by shared edges: "_", "bundle", "Exit".
    for at in s.command(LC_DYLD_INFO_ONLY):
        start, size = struct.unpack_from("<2I", view, at + 40)
        edge = view.find(b"Exit\0", start, start + size)
        view[edge + 3] = ord("T")


def plist_identifier(copy, o):
    patch(os.path.join(copy, "Contents", "Info.plist"), o.identifier.encode(), o.identifier.upper().encode())


def image_missing(copy, o):
    os.remove(os.path.join(copy, "Contents", "Resources", sorted(os.listdir(o.images))[0]))


def class_unsuffixed(view, s):
    for name, at in s.objc_class_names():
        view[at + len(name) - 1] = ord("X")


FAULTS = [
    ("one slice alone", "slices", thin_to_arm64),
    ("an older macOS in the headers", "oldest macOS", lambda c, o: rewrite_slice(c, o, older_macos)),
    ("another export", "exports", lambda c, o: rewrite_slice(c, o, unexported)),
    ("a symbol left to dynamic lookup", "binding", lambda c, o: rewrite_slice(c, o, dynamic_lookup)),
    ("a library outside the system", "binding", lambda c, o: rewrite_slice(c, o, homebrew_library)),
    ("code changed after signing", "signature", lambda c, o: rewrite_slice(c, o, arm64_code_changed)),
    ("another identifier in Info.plist", "Info.plist", plist_identifier),
    ("an image missing", "images", image_missing),
    ("a class without the suffix", "classes", lambda c, o: rewrite_slice(c, o, class_unsuffixed)),
]


def run_faults(work, path, options):
    faults = []
    for what, case, inject in FAULTS:
        copy = os.path.join(work, what.replace(" ", "-"))
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(path, copy)
        inject(copy, options)
        with open(os.devnull, "w") as quiet:
            failed = run_cases(copy, options, quiet)
        caught = any(name.startswith(case) for name in failed)
        print(f"{'pass' if caught else 'FAIL'} {what}: the {case} case {'fails' if caught else 'passes'}")
        if not caught:
            faults.append(what)
    return faults


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("bundle")
    parser.add_argument("--identifier", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--executable", required=True)
    parser.add_argument("--class-suffix", required=True)
    parser.add_argument("--images", required=True)
    parser.add_argument("--faults", metavar="WORK")
    options = parser.parse_args()
    if options.faults:
        return 1 if run_faults(options.faults, options.bundle, options) else 0
    return 1 if run_cases(options.bundle, options) else 0


if __name__ == "__main__":
    sys.exit(main())
