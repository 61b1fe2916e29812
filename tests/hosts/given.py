"""What a host test is given after WORKDIR: the emulator's words (a
;-separated list, empty where programs run as they are), then HOST PROGRAM
MODULE for each host the target builds."""
import shutil


def emulator_words(emulator):
    return [part for part in emulator.split(";") if part]


def hosts_in_folders(work, listed):
    """Each host, its program and its module, with WORK/HOST made anew for its files."""
    for i in range(0, len(listed), 3):
        host, program, module = listed[i:i + 3]
        folder = work / host
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        yield host, program, module, folder
