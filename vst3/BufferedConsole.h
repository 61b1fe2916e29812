#pragma once

// Sends the audio path's standard-output lines through a fully buffered stream
// of the module's own on a duplicate of standard output, written out in whole
// lines and flushed when the module unloads. The 32-bit input binder prints two lines per channel on every
// block; the Windows C runtime would otherwise write each one through at once
// when standard output is a console or the null device. Idempotent; without a
// standard output the lines stay where they were.
void UseBufferedConsole();
