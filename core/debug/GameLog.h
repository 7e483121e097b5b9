#pragma once

// The game's text log "log.txt", collected in a 10000-byte block that goes to the file when the
// next line would overflow it and when the log is written out at shutdown. Both the main thread
// and the level-loading thread log, so every call takes the log's lock.

constexpr int kGameLogBlockSize = 10000;

// Opens the file for writing (replacing it); nothing is logged before. False when it cannot be
// created: the log then stays open and its writes do nothing.
bool LogOpen(const char* path = "log.txt");
bool LogIsOpen();
// One line: the formatted text and a line feed. Nothing unless the log is open.
void LogPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Writes the collected block to the file and empties it.
void LogFlush();
// Writes what remains and closes the file.
void LogClose();
// Bytes collected and not yet written.
int LogBufferedBytes();
