#pragma once
// The benchmarks' Game: one is made before any benchmark runs and ended after
// the last. A benchmark that must begin as a fresh start of the app does
// (its sound, its report, its dialogs) ends it and takes a new one.
void restartBenchGame();
