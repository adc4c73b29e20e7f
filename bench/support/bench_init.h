#pragma once
// The defaults of every benchmark program: medians of five repetitions, interleaved at random so
// that a busy moment of a shared machine falls on all benchmarks alike, each repetition at least
// 0.1 s. A caller who names --benchmark_repetitions chooses all of this for himself.
//
// Usage, in a program's main, in place of benchmark::Initialize:
//   kvx_BenchInitialize(argc, argv);
//   if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
void kvx_BenchInitialize(int& argc, char** argv);
