#pragma once
// One reset of the app's static state, shared by the test suites and the benchmarks.

/// Resets the static state of every subsystem: settings and data folder, chord table, profile,
/// tone bank, chord bar, string pool, chosen patterns, chord library tones, review manager and
/// the song game's review hooks. Called before an engine is made and after it is gone.
void resetAppStatics();
