#!/usr/bin/env python3
"""Reads the macOS bundle as a Mac's loader would and checks what it must hold.

    mac-bundle-check.py BUNDLE --identifier ID --version V --executable NAME
                        --class-suffix S --images DIR
    mac-bundle-check.py --faults WORK BUNDLE ...   (the same options)

The first form prints one line per case (pass, FAIL, or skip where the bundle
holds nothing the case reads) and exits 1 on a failure. The second breaks
copies of the bundle in WORK, one fault each, and checks that the case meant to
see the fault fails on it and no other case does, but for the arm64 signature
after an edit of the bytes it signs. An edit of a slice's bytes is made to
each slice in turn, the other left whole. A fault whose edit finds nothing to
edit, or whose copy does not load, is an ERROR. The faults need both slices: on
a bundle of one architecture the second form says so and exits 77 (skipped).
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
FAT_MAGIC = 0xCAFEBABE
MH_MAGIC_64 = 0xFEEDFACF
MH_DYLIB = 6
MH_BUNDLE = 8
MH_TWOLEVEL = 0x80
LC_LOAD_DYLIB = 0xC
LC_CODE_SIGNATURE = 0x1D
LC_DYLD_INFO = 0x22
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
# Where each bind opcode stream lies in LC_DYLD_INFO(_ONLY).
BIND_STREAMS = (("bind", 16), ("weak bind", 24), ("lazy bind", 32))
BIND_SET_DYLIB_ORDINAL_IMM = 0x10
BIND_SET_DYLIB_SPECIAL_IMM = 0x30
SPECIAL_ORDINALS = {0: "the bundle itself", -1: "the main executable", -2: "flat lookup", -3: "weak lookup"}
WEAK_LOOKUP = -3
PLATFORM_MACOS = 1
SYSTEM_LIBRARY_FOLDERS = ("/System/Library/Frameworks/", "/usr/lib/")
WANTED_SLICES = {"x86_64": (10, 13), "arm64": (11, 0)}
EXPORTS = {"_GetPluginFactory", "_bundleEntry", "_bundleExit"}
# What a case may raise on bytes it cannot make sense of.
UNREADABLE = (ValueError, struct.error, IndexError, KeyError)
SKIPPED = 77


class DoesNotApply(Exception):
    """The bundle holds nothing the case reads."""


class NotPlaced(ValueError):
    """A fault's edit found nothing to edit."""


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


def cpu_name(cpu):
    return SLICE_NAMES.get(cpu, f"cpu {cpu:#x}")


def fat_slices(data):
    """(offset of the entry, cpu, offset, size, alignment power) of each slice; [] for a thin file."""
    if struct.unpack_from(">I", data)[0] != FAT_MAGIC:
        return []
    count = struct.unpack_from(">I", data, 4)[0]
    return [(8 + 20 * i, *struct.unpack_from(">I4xIII", data, 8 + 20 * i)) for i in range(count)]


class Slice:
    """One thin Mach-O image, read from its load commands."""

    def __init__(self, data):
        self.data = data
        magic, self.cpu, _, self.filetype, ncmds, _, self.flags, _ = struct.unpack_from("<8I", data)
        if magic != MH_MAGIC_64:
            raise ValueError(f"not a 64-bit Mach-O image (magic {magic:#x})")
        self.name = cpu_name(self.cpu)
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

    def dyld_info(self):
        found = self.command(LC_DYLD_INFO) + self.command(LC_DYLD_INFO_ONLY)
        return found[0] if found else None

    def min_macos(self):
        for at in self.command(LC_BUILD_VERSION):
            platform, minos = struct.unpack_from("<2I", self.data, at + 8)
            return platform, (minos >> 16, (minos >> 8) & 0xFF)
        for at in self.command(LC_VERSION_MIN_MACOSX):
            version = struct.unpack_from("<I", self.data, at + 8)[0]
            return PLATFORM_MACOS, (version >> 16, (version >> 8) & 0xFF)
        return None, None

    def trie(self):
        """(name, whether it is exported, offset of the edge label ending it) of each node of the export trie."""
        trie, info = None, self.dyld_info()
        if info is not None:
            trie = struct.unpack_from("<2I", self.data, info + 40)
        for at in self.command(LC_DYLD_EXPORTS_TRIE):
            trie = struct.unpack_from("<2I", self.data, at + 8)
        if not trie or not trie[1]:
            return
        pending = [(trie[0], "", None)]
        while pending:
            node, name, label_at = pending.pop()
            terminal, at = uleb(self.data, node)
            yield name, terminal > 0, label_at
            at += terminal
            children = self.data[at]
            at += 1
            for _ in range(children):
                label = cstring(self.data, at)
                child, after = uleb(self.data, at + len(label) + 1)
                pending.append((trie[0] + child, name + label, at))
                at = after

    def exports(self):
        return {name for name, exported, _ in self.trie() if exported}

    def binds(self):
        """(stream, symbol, library ordinal, offset of what set the ordinal) of each symbol dyld binds."""
        info = self.dyld_info()
        if info is not None:
            for stream, field in BIND_STREAMS:
                start, size = struct.unpack_from("<2I", self.data, info + field)
                yield from self.bind_opcodes(stream, start, start + size)
        for at in self.command(LC_DYLD_CHAINED_FIXUPS):
            yield from self.chained_imports(struct.unpack_from("<I", self.data, at + 8)[0])

    def bind_opcodes(self, stream, at, end):
        ordinal, ordinal_at, symbol = 0, None, "?"
        while at < end:
            opcode_at, byte = at, self.data[at]
            opcode, immediate = byte & 0xF0, byte & 0x0F
            at += 1
            if opcode == 0x00:  # done: the end of the stream, or of one entry of the lazy one
                if stream != "lazy bind":
                    return
                ordinal, ordinal_at, symbol = 0, None, "?"
            elif opcode == BIND_SET_DYLIB_ORDINAL_IMM:
                ordinal, ordinal_at = immediate, opcode_at
            elif opcode == 0x20:  # library ordinal, as a number
                ordinal, at = uleb(self.data, at)
                ordinal_at = opcode_at
            elif opcode == BIND_SET_DYLIB_SPECIAL_IMM:
                ordinal, ordinal_at = immediate - 16 if immediate else 0, opcode_at
            elif opcode == 0x40:  # symbol name
                symbol = cstring(self.data, at)
                at += len(symbol) + 1
            elif opcode in (0x60, 0x70, 0x80, 0xA0):  # addend, segment offset, address step; one number each
                _, at = uleb(self.data, at)
            elif opcode == 0xC0:  # bind a run: count and skip
                _, at = uleb(self.data, at)
                _, at = uleb(self.data, at)
            elif opcode not in (0x50, 0x90, 0xB0):  # type, bind, bind and step
                raise ValueError(f"{stream} opcode {byte:#x} at {opcode_at:#x}")
            if opcode >= 0x90:
                # dyld looks a weak bind up by its name in every image, whatever ordinal it names.
                yield stream, symbol, WEAK_LOOKUP if stream == "weak bind" else ordinal, ordinal_at

    def chained_imports(self, header):
        _, _, imports, symbols, count, form, compressed = struct.unpack_from("<7I", self.data, header)
        if form not in (1, 2, 3) or compressed:
            raise ValueError(f"chained imports of format {form}, symbols of format {compressed}")
        size, bits, name_shift = (16, 16, 32) if form == 3 else (4 * form, 8, 9)
        for i in range(count):
            at = header + imports + size * i
            value = struct.unpack_from("<Q" if form == 3 else "<I", self.data, at)[0]
            ordinal = value & ((1 << bits) - 1)
            if ordinal > (1 << bits) - 16:  # the top values are the special ordinals, negative
                ordinal -= 1 << bits
            name = (value >> name_shift) & 0xFFFFFFFF if form == 3 else value >> name_shift
            yield "chained import", cstring(self.data, header + symbols + name), ordinal, at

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

    def code_directory(self):
        """(offset of the code directory, offset of the signature); ValueError if there is none."""
        found = self.command(LC_CODE_SIGNATURE)
        if not found:
            raise ValueError("no LC_CODE_SIGNATURE")
        dataoff = struct.unpack_from("<I", self.data, found[0] + 8)[0]
        magic, _, count = struct.unpack_from(">3I", self.data, dataoff)
        if magic != 0xFADE0CC0:
            raise ValueError(f"signature magic {magic:#x}, not an embedded signature")
        for i in range(count):
            kind, at = struct.unpack_from(">2I", self.data, dataoff + 12 + 8 * i)
            if kind == 0:
                return dataoff + at, dataoff
        raise ValueError("no code directory")

    def signature_fault(self):
        """Why the slice's code signature would not load, or None."""
        try:
            directory, dataoff = self.code_directory()
        except ValueError as error:
            return str(error)
        (magic, _, _, flags, hash_at, _, _, slots, limit, hash_size, hash_type, _,
         page_shift) = struct.unpack_from(">9I4B", self.data, directory)
        if magic != 0xFADE0C02 or hash_type != 2:
            return "no SHA-256 code directory"
        if not flags & 0x2:
            return "signed, but not ad hoc"
        if limit != dataoff:
            return f"signs {limit} bytes of {dataoff}"
        page = 1 << page_shift
        pages = -(-limit // page)
        if slots != pages:
            return f"{slots} code slots for the {pages} pages of its {limit} bytes"
        for p in range(slots):
            code = self.data[p * page : min((p + 1) * page, limit)]
            stored = self.data[directory + hash_at + p * hash_size : directory + hash_at + (p + 1) * hash_size]
            if hashlib.sha256(code).digest()[:hash_size] != stored:
                return f"page {p} does not match its hash: the slice changed after signing"
        return None


class Bundle:
    def __init__(self, path, executable):
        self.path = path
        with open(os.path.join(path, "Contents", "MacOS", executable), "rb") as f:
            self.file = f.read()
        self.fat = fat_slices(self.file)
        if self.fat:
            self.slices = [Slice(self.file[offset : offset + size]) for _, _, offset, size, _ in self.fat]
        else:
            self.slices = [Slice(self.file)]

    def arm64(self):
        return next((s for s in self.slices if s.name == "arm64"), None)


# Each case: (name, function of (bundle, options) -> list of faults).
def check_slices(bundle, o):
    names = sorted(s.name for s in bundle.slices)
    faults = [] if names == sorted(WANTED_SLICES) else [f"slices {names}, not {sorted(WANTED_SLICES)}"]
    faults += [f"{s.name}: file type {s.filetype}, not a bundle" for s in bundle.slices if s.filetype != MH_BUNDLE]
    end = 8 + 20 * len(bundle.fat)
    for _, cpu, offset, size, align in sorted(bundle.fat, key=lambda entry: entry[2]):
        if align >= 32 or offset % (1 << align):
            faults.append(f"{cpu_name(cpu)}: at {offset}, which 2^{align} does not divide")
        if offset < end:
            faults.append(f"{cpu_name(cpu)}: at {offset}, inside what comes before it (up to {end})")
        if offset + size > len(bundle.file):
            faults.append(f"{cpu_name(cpu)}: ends at {offset + size}, past the file's {len(bundle.file)} bytes")
        end = max(end, offset + size)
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
        binds = list(s.binds())
        if not binds:
            faults.append(f"{s.name}: binds nothing (neither dyld info nor chained imports read)")
        stray = {}
        for stream, symbol, ordinal, _ in binds:
            if not 1 <= ordinal <= len(libraries):
                to = SPECIAL_ORDINALS.get(ordinal, f"library {ordinal} of {len(libraries)}")
                stray.setdefault(f"{stream} to {to}", set()).add(symbol)
        faults += [f"{s.name}: {how}: {some(symbols)}" for how, symbols in sorted(stray.items())]
        faults += [f"{s.name}: links {lib}" for lib in libraries if not lib.startswith(SYSTEM_LIBRARY_FOLDERS)]
        faults += [f"{s.name}: has a run path" for _ in s.command(LC_RPATH)]
    return faults


def check_signature(bundle, o):
    arm = bundle.arm64()
    if not arm:
        raise DoesNotApply("no arm64 slice, the one a Mac loads only signed")
    fault = arm.signature_fault()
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
    ("slices: x86_64 and arm64, each a Mach-O bundle, aligned, whole and apart in the file", check_slices),
    ("oldest macOS: 10.13 on x86_64, 11.0 on arm64", check_min_macos),
    ("exports: GetPluginFactory, bundleEntry, bundleExit alone", check_exports),
    ("binding: two-level, every bind to a system library, no run path", check_binding),
    ("signature: arm64 signed ad hoc over all its code", check_signature),
    ("Info.plist: identity, executable, type and version", check_info_plist),
    ("images: the six editor images in Contents/Resources", check_images),
    ("classes: every Objective-C class carries the bundle's suffix", check_class_names),
]


def run_cases(bundle, options, out=sys.stdout):
    """Prints a line per case; returns the short names of the cases that failed."""
    failed = []
    for name, check in CASES:
        try:
            faults = check(bundle, options)
        except DoesNotApply as reason:
            print(f"skip {name}\n     {reason}", file=out)
            continue
        except UNREADABLE as error:
            faults = [f"unreadable: {error}"]
        print(f"{'FAIL' if faults else 'pass'} {name}" + "".join(f"\n     {f}" for f in faults), file=out)
        if faults:
            failed.append(name.split(":")[0])
    return failed


# Faults to inject: (what, the case that must fail, function of (the copy's path, options)).
def executable_of(copy, o):
    return os.path.join(copy, "Contents", "MacOS", o.executable)


def patch(path, old, new):
    with open(path, "rb") as f:
        data = f.read()
    if old not in data or len(old) != len(new):
        raise NotPlaced(f"{old!r} is not in {os.path.basename(path)}")
    with open(path, "wb") as f:
        f.write(data.replace(old, new))


def thin_to_arm64(copy, o):
    arm = Bundle(copy, o.executable).arm64()
    if not arm:
        raise NotPlaced("no arm64 slice to keep")
    with open(executable_of(copy, o), "wb") as f:
        f.write(arm.data)


def slice_misaligned(copy, o):
    """Moves the last slice by half its alignment, into room made for it."""
    with open(executable_of(copy, o), "rb") as f:
        data = bytearray(f.read())
    slices = fat_slices(data)
    if not slices:
        raise NotPlaced("the executable is not universal")
    entry, _, offset, _, align = max(slices, key=lambda s: s[2])
    if not align:
        raise NotPlaced("the last slice asks no alignment")
    struct.pack_into(">I", data, entry + 8, offset + (1 << (align - 1)))
    data[offset:offset] = bytes(1 << (align - 1))
    with open(executable_of(copy, o), "wb") as f:
        f.write(data)


def in_slice(edit, name):
    """A fault that applies edit(bytearray, Slice, options) in place to the slice named, and to no other."""

    def inject(copy, o):
        path = executable_of(copy, o)
        with open(path, "rb") as f:
            data = bytearray(f.read())
        for _, _, offset, size, _ in fat_slices(data):
            s = Slice(bytes(data[offset : offset + size]))
            if s.name == name:
                view = bytearray(s.data)
                edit(view, s, o)
                data[offset : offset + size] = view
                with open(path, "wb") as f:
                    f.write(data)
                return
        raise NotPlaced(f"no {name} slice in a universal file to edit")

    return inject


def not_a_bundle(view, s, o):
    struct.pack_into("<I", view, 12, MH_DYLIB)


def older_macos(view, s, o):
    found = s.command(LC_BUILD_VERSION) + s.command(LC_VERSION_MIN_MACOSX)
    if not found:
        raise NotPlaced(f"{s.name}: no version command")
    for at in s.command(LC_BUILD_VERSION):
        struct.pack_into("<I", view, at + 12, 10 << 16 | 9 << 8)
    for at in s.command(LC_VERSION_MIN_MACOSX):
        struct.pack_into("<I", view, at + 8, 10 << 16 | 9 << 8)


def export_renamed(view, s, o):
    # A letter's case flipped at the end of an edge keeps the trie well formed.
    for name, exported, label_at in s.trie():
        label = cstring(s.data, label_at) if exported and label_at is not None else ""
        if len(label) > 1 and label[-1].isalpha():
            view[label_at + len(label) - 1] ^= 0x20
            return
    raise NotPlaced(f"{s.name}: no export ends in an edge label of two or more characters")


def bound_to(stream, special):
    """An edit that makes the first one-byte library opcode of the stream name a special ordinal."""

    def edit(view, s, o):
        for kind, _, _, at in s.binds():
            if kind == stream and at is not None and s.data[at] & 0xF0 == BIND_SET_DYLIB_ORDINAL_IMM:
                view[at] = BIND_SET_DYLIB_SPECIAL_IMM | special & 0x0F
                return
        raise NotPlaced(f"{s.name}: no {stream} names its library by a one-byte opcode")

    return edit


def homebrew_library(view, s, o):
    edited = False
    for cmd, at in s.commands:
        if cmd in DYLIB_COMMANDS:
            name_at = at + struct.unpack_from("<I", view, at + 8)[0]
            name = cstring(s.data, name_at).encode()
            if name.startswith(b"/usr/lib/libz"):
                view[name_at : name_at + len(name)] = b"/opt/hb/libz.dylib".ljust(len(name), b"\0")[: len(name)]
                edited = True
    if not edited:
        raise NotPlaced(f"{s.name}: links no /usr/lib/libz")


def code_changed(view, s, o):
    view[s.sections["__text"][2]] ^= 0xFF


def code_slot_dropped(view, s, o):
    directory, _ = s.code_directory()
    slots = struct.unpack_from(">I", view, directory + 28)[0]
    struct.pack_into(">I", view, directory + 28, slots - 1)


def code_identifier(view, s, o):
    needle = o.identifier.encode() + b"\0"
    at = s.data.find(needle)
    if at < 0:
        raise NotPlaced(f"{s.name}: the code names no bundle {o.identifier}")
    while at >= 0:
        view[at : at + len(needle)] = needle.swapcase()
        at = s.data.find(needle, at + 1)


def plist_identifier(copy, o):
    patch(os.path.join(copy, "Contents", "Info.plist"), o.identifier.encode(), o.identifier.upper().encode())


def image_missing(copy, o):
    os.remove(os.path.join(copy, "Contents", "Resources", sorted(os.listdir(o.images))[0]))


def class_unsuffixed(view, s, o):
    classes = s.objc_class_names()
    if not classes:
        raise NotPlaced(f"{s.name}: no Objective-C classes")
    for name, at in classes:
        view[at + len(name) - 1] = ord("X")


# Edits of one slice's bytes, each made to every slice in turn, that the case
# named must see whichever slice holds them.
SLICE_EDITS = [
    ("a library, not a bundle", "slices", not_a_bundle),
    ("an older macOS in the headers", "oldest macOS", older_macos),
    ("an export under another name", "exports", export_renamed),
    ("a bind to the main executable", "binding", bound_to("bind", -1)),
    ("a lazy bind to flat lookup", "binding", bound_to("lazy bind", -2)),
    ("a library outside the system", "binding", homebrew_library),
    ("the code naming another identifier", "Info.plist", code_identifier),
    ("a class without the suffix", "classes", class_unsuffixed),
]

FAULTS = [
    ("one slice alone", "slices", thin_to_arm64),
    ("a slice at an offset its alignment does not divide", "slices", slice_misaligned),
    *[(f"{what} ({name})", case, in_slice(edit, name)) for what, case, edit in SLICE_EDITS for name in WANTED_SLICES],
    ("code changed after signing (arm64)", "signature", in_slice(code_changed, "arm64")),
    ("a code page without a hash (arm64)", "signature", in_slice(code_slot_dropped, "arm64")),
    ("another identifier in Info.plist", "Info.plist", plist_identifier),
    ("an image missing", "images", image_missing),
]


def run_faults(work, good, options):
    """Prints a line per fault; returns the exit status."""
    with open(os.devnull, "w") as quiet:
        failed = run_cases(good, options, quiet)
    held = [s.name for s in good.slices]
    if failed == ["slices"] and len(held) == 1 and held[0] in WANTED_SLICES:
        print(f"SKIPPED the faults need a universal bundle (x86_64 and arm64); this one holds {held[0]} alone")
        return SKIPPED
    if failed:
        print(f"ERROR the bundle itself fails {', '.join(failed)}")
        return 1
    signed = good.arm64().code_directory()[1]
    status = 0
    for what, case, inject in FAULTS:
        copy = os.path.join(work, what.replace(" ", "-"))
        shutil.rmtree(copy, ignore_errors=True)
        shutil.copytree(good.path, copy)
        try:
            inject(copy, options)
        except (OSError, *UNREADABLE) as error:
            print(f"ERROR {what}: the edit did not land: {error}")
            status = 1
            continue
        try:
            broken = Bundle(copy, options.executable)
        except (OSError, *UNREADABLE) as error:
            print(f"ERROR {what}: the broken copy does not load: {error}")
            status = 1
            continue
        with open(os.devnull, "w") as quiet:
            failed = set(run_cases(broken, options, quiet))
        arm = broken.arm64()
        expected = {case}
        if arm and arm.data[:signed] != good.arm64().data[:signed]:
            expected.add("signature")
        problems = [f"the {c} case passes" for c in sorted(expected - failed)]
        if failed - expected:
            problems.append(f"also fails {', '.join(sorted(failed - expected))}")
        print(f"{'FAIL' if problems else 'pass'} {what}: "
              + ("; ".join(problems) if problems else f"fails {', '.join(sorted(expected))}"))
        if problems:
            status = 1
    return status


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
    try:
        bundle = Bundle(options.bundle, options.executable)
    except (OSError, *UNREADABLE) as error:
        print(f"FAIL {options.bundle}: {error}")
        return 1
    if options.faults:
        return run_faults(options.faults, bundle, options)
    return 1 if run_cases(bundle, options) else 0


if __name__ == "__main__":
    sys.exit(main())
