#pragma once

// The media facts scan: probes every listed file that has neither an audio nor a video codec.

#include <QString>

#include <functional>

class Store;

// The file's log with the probe's text at its start replaced by probeError; the auto-detection log that
// follows stays.
QString ReplaceProbeText(const QString& log, const QString& probeError);

// Probes, in list order, each file without codec facts and stores the seven facts (the probe's error
// text in place of the old one). progress(i, n) comes before row i (1-based) of n. Does nothing when
// FFprobe is missing. After RequestStop it ends before its next file, with the facts found so far
// committed. False when the store fails.
bool ScanMediaFacts(Store& store, const std::function<void(int index, int count)>& progress);
